// Runs the WebAssembly game in Node with a trace into the recording host, as
// the native headless player runs the native module: an optional fixed seed,
// Initialize, then per frame the scripted inputs of that frame, Update(dt) and
// RenderFrame. Nothing is drawn unless asked for, as in a headless run.
//
// The input scripts are web/src/input-script.js's.

import fs from "node:fs";
import { compileGame, instantiateGame } from "../src/glue/game-module.js";
import { RecordingHost } from "../src/glue/recording-host.js";

export { formatInputs, parseInputs } from "../src/input/input-script.js";

const compiled = new Map();

export async function loadGameModule(wasmPath) {
  if (!compiled.has(wasmPath)) {
    if (!fs.existsSync(wasmPath)) {
      throw new Error(`${wasmPath} does not exist: build it with scripts/build-web.sh`);
    }
    compiled.set(wasmPath, await compileGame(fs.readFileSync(wasmPath)));
  }
  return compiled.get(wasmPath);
}

// Resolves to { host, game, frameEnds } after the run; `host.calls` holds
// every call unless keepCalls is false (then only `listener` sees them), and
// frameEnds[n] is the number of calls once frame n was rendered. `afterFrame(n,
// game)` is called once frame n was rendered; `drawing`, `media`, `fonts` and
// `strings` go to the instance (game-module.js).
export async function runGame({
  wasmPath,
  seed = null,
  frames = 0,
  dt = 1 / 60,
  inputs = [],
  keepCalls = true,
  listener = null,
  afterFrame = null,
  drawing = false,
  media = [],
  fonts = null,
  strings = "",
}) {
  const module = await loadGameModule(wasmPath);
  const host = new RecordingHost({ keepCalls, listener });
  const game = await instantiateGame(module, {
    recorder: host,
    drawing,
    media,
    fonts,
    strings,
    log: (line) => process.stderr.write(`ravelmoor: ${line}\n`),
  });
  if (seed !== null) {
    game.setSeed(seed);
  }
  game.initialize();
  const sorted = inputs.map((e, i) => ({ ...e, order: i })).sort((a, b) => a.frame - b.frame || a.order - b.order);
  let next = 0;
  const frameEnds = [];
  for (let frame = 0; frame < frames; ++frame) {
    for (; next < sorted.length && sorted[next].frame === frame; ++next) {
      const e = sorted[next];
      if (e.kind === "key") {
        game.handleKey(e.message, e.key);
      } else {
        game.handleMouse(e.message, e.x, e.y);
      }
    }
    game.update(dt);
    game.renderFrame();
    frameEnds.push(host.calls.length);
    afterFrame?.(frame, game);
  }
  return { host, game, frameEnds };
}
