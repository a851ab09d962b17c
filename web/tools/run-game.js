// Runs the WebAssembly game in Node with the recording host, as the native
// headless player runs the native module: an optional fixed seed, Initialize,
// then per frame the scripted inputs of that frame, Update(dt) and
// RenderFrame.
//
// An input script has one event a line ("#" starts a comment):
//   FRAME key MESSAGE KEY          e.g. "30 key 256 39" presses the right arrow
//   FRAME mouse MESSAGE X Y        e.g. "90 mouse 513 750 560" clicks there
// Events are sent, in file order, before the Update of their frame.

import fs from "node:fs";
import { compileGame, instantiateGame } from "../src/game-module.js";
import { RecordingHost } from "../src/recording-host.js";

export function parseInputs(text) {
  const events = [];
  text.split("\n").forEach((raw, i) => {
    const line = raw.replace(/#.*/, "").trim();
    if (line === "") {
      return;
    }
    const f = line.split(/\s+/);
    const nums = f.filter((_, j) => j !== 1).map(Number);
    const whole = nums.every(Number.isInteger) && nums[0] >= 0;
    if (f[1] === "key" && f.length === 4 && whole) {
      events.push({ frame: nums[0], kind: "key", message: nums[1], key: nums[2] });
    } else if (f[1] === "mouse" && f.length === 5 && whole) {
      events.push({ frame: nums[0], kind: "mouse", message: nums[1], x: nums[2], y: nums[3] });
    } else {
      throw new Error(
        `input script line ${i + 1}: "${raw.trim()}" is not "FRAME key MSG KEY" or "FRAME mouse MSG X Y"`,
      );
    }
  });
  return events;
}

export function formatInputs(events) {
  return events
    .map((e) =>
      e.kind === "key" ? `${e.frame} key ${e.message} ${e.key}` : `${e.frame} mouse ${e.message} ${e.x} ${e.y}`,
    )
    .join("\n")
    .concat(events.length > 0 ? "\n" : "");
}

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
// frameEnds[n] is the number of calls once frame n was rendered.
export async function runGame({
  wasmPath,
  seed = null,
  frames = 0,
  dt = 1 / 60,
  inputs = [],
  keepCalls = true,
  listener = null,
}) {
  const module = await loadGameModule(wasmPath);
  const host = new RecordingHost({ keepCalls, listener });
  const game = await instantiateGame(module, host, { log: (line) => process.stderr.write(`ravelmoor: ${line}\n`) });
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
  }
  return { host, game, frameEnds };
}
