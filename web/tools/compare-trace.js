// Holds the browser build against the native module: for the same seed, the
// same frames and the same inputs, both must make the same host calls — the
// same operations, strings, ids and order, numbers equal within 0.001.
//
//   node compare-trace.js --wasm FILE --seed N --frames F [--dt S]
//        (--player PLAYER | --replay TOOL --module LIB (--inputs | --autopilot) SCRIPT)
//        [--keep DIR]
//
// With --player, the native side is `PLAYER --headless --seed N --frames F
// --dt S --trace FILE` (no inputs). With --replay, the native trace comes from
// the replay tool, which plays the input script into the module LIB (or,
// with --autopilot, lets the autopilot play and writes its presses to the
// script); the WebAssembly side plays the same script. Exit status 0 when the traces
// agree, 1 with the first difference otherwise, 2 for a usage error.

import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { parseInputs, runGame } from "./run-game.js";
import { compareTraces, readTrace } from "./trace-diff.js";

function parseArgs(argv) {
  const o = { dt: String(1 / 60) };
  for (let i = 0; i < argv.length; ++i) {
    const name = argv[i].replace(/^--/, "");
    if (!["wasm", "seed", "frames", "dt", "player", "replay", "module", "inputs", "autopilot", "keep"].includes(name)) {
      throw new Error(`unknown option ${argv[i]}`);
    }
    if (i + 1 >= argv.length) {
      throw new Error(`option ${argv[i]} needs a value`);
    }
    o[name] = argv[++i];
  }
  if (!o.wasm || o.seed === undefined || o.frames === undefined) {
    throw new Error("--wasm, --seed and --frames are needed");
  }
  if (!o.player === !o.replay) {
    throw new Error("give either --player or --replay");
  }
  if (o.replay && (!o.module || !o.inputs === !o.autopilot)) {
    throw new Error("--replay needs --module and either --inputs or --autopilot");
  }
  if (o.autopilot) {
    o.inputs = o.autopilot;
  }
  return o;
}

async function main() {
  let o;
  try {
    o = parseArgs(process.argv.slice(2));
  } catch (error) {
    console.error(`compare-trace: ${error.message}`);
    process.exit(2);
  }
  const dir = o.keep ?? fs.mkdtempSync(path.join(os.tmpdir(), "ravelmoor-trace-"));
  fs.mkdirSync(dir, { recursive: true });
  const nativeFile = path.join(dir, "native.jsonl");
  const webFile = path.join(dir, "wasm.jsonl");
  try {
    if (o.player) {
      execFileSync(
        o.player,
        ["--headless", "--seed", o.seed, "--frames", o.frames, "--dt", o.dt, "--trace", nativeFile],
        { stdio: ["ignore", "ignore", "inherit"] },
      );
    } else {
      const mode = o.autopilot ? ["--autopilot"] : [];
      execFileSync(o.replay, [o.module, o.seed, o.frames, o.dt, o.inputs, nativeFile, ...mode], {
        stdio: ["ignore", "ignore", "inherit"],
      });
    }
    const inputs = o.inputs ? parseInputs(fs.readFileSync(o.inputs, "utf8")) : [];
    const { host } = await runGame({
      wasmPath: o.wasm,
      seed: Number(o.seed),
      frames: Number(o.frames),
      dt: Number(o.dt),
      inputs,
    });
    const native = readTrace(nativeFile);
    const result = compareTraces(native, host.calls);
    if (!result.same || o.keep) {
      const out = fs.openSync(webFile, "w");
      for (const c of host.calls) {
        fs.writeSync(out, JSON.stringify(c) + "\n");
      }
      fs.closeSync(out);
    }
    const what =
      `seed ${o.seed}, ${o.frames} frames` +
      (o.autopilot
        ? `, the autopilot's ${inputs.length} presses`
        : o.inputs
          ? `, inputs ${path.basename(o.inputs)}`
          : "");
    if (!result.same) {
      console.error(`compare-trace: ${what}: ${result.message}`);
      console.error(`compare-trace: traces kept in ${dir}`);
      process.exit(1);
    }
    const ops = {};
    for (const c of native) {
      ops[c.op] = (ops[c.op] ?? 0) + 1;
    }
    console.log(`compare-trace: ${what}: ${result.message}`);
    console.log(
      `  ${Object.entries(ops)
        .map(([op, n]) => `${op} ${n}`)
        .join(", ")}`,
    );
    if (!o.keep) {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  } catch (error) {
    console.error(`compare-trace: ${error.message}`);
    console.error(`compare-trace: files in ${dir}`);
    process.exit(1);
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === new URL(import.meta.url).pathname) {
  await main();
}
