// An hour of game time in the browser build, driven from Node with its host
// drawing nothing, held against the native module on the same presses
// (bench/hour_bench.cpp). The runs are interleaved, native then browser, and
// the medians are compared.
//
//   node bench/web_hour.mjs --wasm ravelmoor.wasm --bench ravelmoor_hour_bench
//        --module libravelmoor.so [--seed 1] [--frames 216000] [--repeats 3]
//
// Prints each run's time and the ratio browser ÷ native (the goal: at most 3).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { parseArgs } from "node:util";
import { compileGame, instantiateGame } from "../web/src/glue/game-module.js";

const { values } = parseArgs({
  options: {
    wasm: { type: "string" },
    bench: { type: "string" },
    module: { type: "string" },
    seed: { type: "string", default: "1" },
    frames: { type: "string", default: "216000" },
    repeats: { type: "string", default: "3" },
  },
});
for (const required of ["wasm", "bench", "module"]) {
  if (!values[required]) {
    console.error(`web_hour: --${required} is required`);
    process.exit(2);
  }
}
const seed = Number(values.seed);
const frames = Number(values.frames);
const repeats = Number(values.repeats);
if (![seed, frames, repeats].every((n) => Number.isInteger(n) && n > 0)) {
  console.error("web_hour: --seed, --frames and --repeats take positive whole numbers");
  process.exit(2);
}

function readPresses(file) {
  return fs
    .readFileSync(file, "utf8")
    .split("\n")
    .filter((line) => line !== "" && !line.startsWith("#"))
    .map((line) => {
      const [frame, , message, key] = line.split(" ").map(Number);
      return { frame, message, key };
    });
}

async function browserRun(module, presses) {
  const start = process.hrtime.bigint();
  // The module's own host with its drawing off, as a null host draws nothing
  // (it still makes each texture's picture at Initialize, once a run).
  const game = await instantiateGame(module, { drawing: false });
  game.setSeed(seed);
  game.initialize();
  let next = 0;
  for (let f = 0; f < frames; ++f) {
    for (; next < presses.length && presses[next].frame === f; ++next) {
      game.handleKey(presses[next].message, presses[next].key);
    }
    game.update(1 / 60);
    game.renderFrame();
  }
  return Number(process.hrtime.bigint() - start);
}

function nativeRun(script) {
  const out = execFileSync(values.bench, ["play", values.module, String(seed), String(frames), script], {
    encoding: "utf8",
  });
  const m = /^ns (\d+)$/m.exec(out);
  if (!m) {
    throw new Error(`${values.bench} printed no time: ${out}`);
  }
  return Number(m[1]);
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const seconds = (ns) => (ns / 1e9).toFixed(3);

const dir = fs.mkdtempSync(path.join(os.tmpdir(), "ravelmoor-hour-"));
try {
  const script = path.join(dir, "presses.txt");
  execFileSync(values.bench, ["presses", values.module, String(seed), String(frames), script]);
  const presses = readPresses(script);
  const module = await compileGame(fs.readFileSync(values.wasm));
  const native = [];
  const browser = [];
  for (let i = 0; i < repeats; ++i) {
    native.push(nativeRun(script));
    browser.push(await browserRun(module, presses));
    console.log(`run ${i + 1}: native ${seconds(native[i])} s, browser ${seconds(browser[i])} s`);
  }
  const ratio = median(browser) / median(native);
  console.log(
    `${frames} frames (seed ${seed}, ${presses.length} presses): native ${seconds(median(native))} s, ` +
      `browser ${seconds(median(browser))} s (medians of ${repeats})`,
  );
  console.log(`browser ÷ native: ${ratio.toFixed(2)} (goal at most 3.0: ${ratio <= 3 ? "met" : "MISSED"})`);
} finally {
  fs.rmSync(dir, { recursive: true, force: true });
}
