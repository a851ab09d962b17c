// What a frame of the browser page costs in headless Chromium, against a page
// that only puts one 800 × 600 picture on a canvas of that size each frame
// (bench/picture_only.html): all of Chromium's processor time, user and
// system summed over its processes from /proc, per frame, over a played
// stretch of the autopilot's presses (the page's ?replay, one frame of 1/60 s
// an animation frame); and the page's own time for each frame's work, which
// it takes with performance.now() around it. The two pages take turns.
//
//   node bench/web_frame_cpu.mjs --site DIR --replay TOOL --module LIB
//        [--seed 1] [--warmup 300] [--frames 1800] [--repeats 3]
//
// TOOL is ravelmoor_trace_replay, which lets the autopilot play the native
// module LIB and writes its presses. Prints each run and the medians, the
// ratio page ÷ picture alone (the goal: at most 1.3), the page's mean time a
// frame (at most 2 ms) and its worst frame (at most 8 ms).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { parseArgs } from "node:util";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { createStaticServer, listen } from "../web/tools/static-server.js";

const HERE = path.dirname(fileURLToPath(import.meta.url));
const { values } = parseArgs({
  options: {
    site: { type: "string" },
    replay: { type: "string" },
    module: { type: "string" },
    seed: { type: "string", default: "1" },
    warmup: { type: "string", default: "300" },
    frames: { type: "string", default: "1800" },
    repeats: { type: "string", default: "3" },
  },
});
for (const required of ["site", "replay", "module"]) {
  if (!values[required]) {
    console.error(`web_frame_cpu: --${required} is required`);
    process.exit(2);
  }
}
const [seed, warmup, frames, repeats] = [
  "seed",
  "warmup",
  "frames",
  "repeats",
].map((k) => Number(values[k]));
if (
  ![seed, warmup, frames, repeats].every((n) => Number.isInteger(n) && n > 0)
) {
  console.error(
    "web_frame_cpu: --seed, --warmup, --frames and --repeats take positive whole numbers",
  );
  process.exit(2);
}

function findChromium() {
  if (process.env.RAVELMOOR_CHROMIUM) {
    return process.env.RAVELMOOR_CHROMIUM;
  }
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], {
        encoding: "utf8",
      }).trim();
    } catch {
      // try the next name
    }
  }
  throw new Error("chromium is not installed (Debian package chromium)");
}

// ---- Processor time of every process below this one (the browser's), from /proc ----
const TICKS = Number(
  execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }).trim(),
);
function cpuSeconds(root) {
  const parent = new Map();
  const ticks = new Map();
  for (const name of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) {
      continue;
    }
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${name}/stat`, "utf8");
    } catch {
      continue; // gone meanwhile
    }
    // The fields after the command's closing parenthesis: state, ppid, ...
    const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    parent.set(Number(name), Number(f[1]));
    ticks.set(Number(name), Number(f[11]) + Number(f[12])); // utime, stime
  }
  let total = 0;
  for (const [pid, t] of ticks) {
    for (let p = parent.get(pid) ?? 0; p > 1; p = parent.get(p) ?? 0) {
      if (p === root) {
        total += t;
        break;
      }
    }
  }
  return total / TICKS;
}

// ---- One measured stretch of a page ------------------------------------------------
// `count` reads the page's frames so far; the stretch starts after the warm-up.
async function measure(browser, url, count, timing) {
  const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
  await page.route("**/bench-*", (route) =>
    route.fulfill(served.get(new URL(route.request().url()).pathname)),
  );
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  page.on("console", (m) => m.type() === "error" && errors.push(m.text()));
  await page.goto(url);
  await page.waitForFunction(`(${count}) >= ${warmup}`, null, {
    timeout: 120000,
    polling: 50,
  });
  if (timing) {
    await page.evaluate(
      () => (window.ravelmoor.timing = { frames: 0, total: 0, worst: 0 }),
    );
  }
  const startFrames = await page.evaluate(count);
  const startCpu = cpuSeconds(process.pid);
  const startWall = performance.now();
  await page.waitForFunction(`(${count}) >= ${startFrames + frames}`, null, {
    timeout: 600000,
    polling: 100,
  });
  const cpu = cpuSeconds(process.pid) - startCpu;
  const wall = performance.now() - startWall;
  const shown = (await page.evaluate(count)) - startFrames;
  const own = timing
    ? await page.evaluate(() => window.ravelmoor.timing)
    : null;
  const still = timing
    ? await page.evaluate(
        () => window.ravelmoor.running && !window.ravelmoor.paused,
      )
    : true;
  await page.close();
  if (errors.length > 0 || !still) {
    throw new Error(`${url}: ${errors.join("; ") || "the game stopped"}`);
  }
  return {
    cpuMs: (cpu * 1000) / shown,
    fps: (shown * 1000) / wall,
    mainMs: own ? own.total / own.frames : null,
    worstMs: own ? own.worst : null,
  };
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (v) => v.toFixed(2);

const work = fs.mkdtempSync(path.join(os.tmpdir(), "ravelmoor-frame-cpu-"));
const server = createStaticServer(values.site);
const served = new Map();
let browser = null;
try {
  const presses = path.join(work, "presses.txt");
  const played = warmup + frames + 600;
  execFileSync(values.replay, [
    values.module,
    String(seed),
    String(played),
    String(1 / 60),
    presses,
    "/dev/null",
    "--autopilot",
  ]);
  const base = await listen(server);
  browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: [
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
  // The presses and the picture-only page are served beside the site's files.
  served.set("/bench-presses.txt", {
    contentType: "text/plain",
    body: fs.readFileSync(presses),
  });
  served.set("/bench-picture-only.html", {
    contentType: "text/html",
    body: fs.readFileSync(path.join(HERE, "picture_only.html")),
  });
  const pageUrl = `${base}?seed=${seed}&replay=bench-presses.txt`;
  const pictureUrl = `${base}bench-picture-only.html`;
  const game = [];
  const alone = [];
  for (let i = 0; i < repeats; ++i) {
    game.push(
      await measure(browser, pageUrl, "window.ravelmoor?.frames ?? 0", true),
    );
    alone.push(
      await measure(browser, pictureUrl, "window.bench?.frames ?? 0", false),
    );
    const g = game[i];
    const a = alone[i];
    console.log(
      `run ${i + 1}: the page ${ms(g.cpuMs)} ms of processor time a frame (${g.fps.toFixed(1)} frames/s; ` +
        `its own time ${ms(g.mainMs)} ms a frame, worst ${ms(g.worstMs)} ms), one picture alone ${ms(a.cpuMs)} ms ` +
        `(${a.fps.toFixed(1)} frames/s)`,
    );
  }
  const ratio =
    median(game.map((g) => g.cpuMs)) / median(alone.map((a) => a.cpuMs));
  const mainMs = median(game.map((g) => g.mainMs));
  const worstMs = Math.max(...game.map((g) => g.worstMs));
  console.log(
    `${frames} frames after ${warmup} (seed ${seed}, the autopilot's presses), medians of ${repeats}: ` +
      `the page ${ms(median(game.map((g) => g.cpuMs)))} ms a frame, one picture alone ` +
      `${ms(median(alone.map((a) => a.cpuMs)))} ms`,
  );
  const above = median(game.map((g, i) => g.cpuMs - alone[i].cpuMs));
  console.log(
    `the page above one picture alone: ${ms(above)} ms a frame (the median of the runs' differences)`,
  );
  const verdict = (ok) => (ok ? "met" : "MISSED");
  console.log(
    `page ÷ picture alone: ${ratio.toFixed(2)} (goal at most 1.3: ${verdict(ratio <= 1.3)})`,
  );
  console.log(
    `the page's own time a frame: ${ms(mainMs)} ms (goal at most 2 ms: ${verdict(mainMs <= 2)})`,
  );
  console.log(
    `its worst frame: ${ms(worstMs)} ms (goal at most 8 ms: ${verdict(worstMs <= 8)})`,
  );
} finally {
  await browser?.close();
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
}
