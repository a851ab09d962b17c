// The page's picture is the native one, byte for byte: frames drawn in
// headless Chromium by the module's host and put on the page's canvas, read
// back from the canvas, against the same frames' recorded host calls drawn
// by the native raster (the ravelmoor_scene_render tool). The frames: game
// frames from every level of a game the autopilot played (the fade into
// each level, with its opacity and scale, and a moment of play later in it,
// the HUD's texts and the view's clip in all), and the fixed scene of
// tests/web/host_scene.json (tints, opacity over half-transparent texels,
// flips, a turn, part of a frame, text placed every way, a clip that holds
// into the next frame). Every pixel's R, G, B must be equal and its alpha 255.

import test from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { ROOT, SITE, openPage, shotsFolder } from "./page-support.js";
import { parseInputs, runGame } from "../tools/run-game.js";
import { pngOf } from "./pictures.js";

const SCENE = JSON.parse(fs.readFileSync(path.join(ROOT, "tests/web/host_scene.json"), "utf8"));
const SEED = 5;
const DT = 1 / 60;
// A level is told by a texture only it draws.
const LEVEL_MARKS = ["KV_Background_Internal_Ship", "KV_Island01", "KV_Background_Beach", "Background06"];
// Frames after a level's first: the fade into it, and play a while later.
const INTO_LEVEL = [20, 600];

function tool(name) {
  const file = process.env[name];
  assert.ok(file, `${name} names a native tool (CTest sets it)`);
  return file;
}

// The autopilot's presses of a long game, played natively.
function autopilotPresses(work, frames) {
  const script = path.join(work, "presses.txt");
  execFileSync(tool("RAVELMOOR_TRACE_REPLAY"), [
    ...[tool("RAVELMOOR_MODULE"), String(SEED), String(frames), String(DT), script, "/dev/null", "--autopilot"],
  ]);
  return parseInputs(fs.readFileSync(script, "utf8"));
}

// The frames to draw, found in the game played in Node: for each level the
// frames INTO_LEVEL after its first, each with the state two frames before
// it (the page draws the frame before it too, so that nothing the host keeps
// from frame to frame is missed) and what it draws.
async function chooseFrames(inputs, frames) {
  const wanted = new Map(); // frame -> { level }
  const states = new Map(); // frame -> state after it
  let firstOfLevel = [];
  let drawn = new Set();
  const ids = new Map();
  const listener = (c) => {
    if (c.op === "LoadTexture") {
      ids.set(c.id, c.path);
    } else if (c.op === "DrawSprite") {
      drawn.add(ids.get(c.texture));
    }
  };
  await runGame({
    wasmPath: path.join(SITE, "ravelmoor.wasm"),
    seed: SEED,
    frames,
    dt: DT,
    inputs,
    keepCalls: false,
    listener,
    afterFrame: (frame, game) => {
      const level = LEVEL_MARKS.findIndex((mark) => [...drawn].some((p) => p.includes(`\\${mark}.`)));
      if (level >= 0 && firstOfLevel[level] === undefined) {
        firstOfLevel[level] = frame;
        for (const after of INTO_LEVEL) {
          wanted.set(frame + after, { level: level + 1 });
        }
      }
      if (wanted.has(frame + 2)) {
        states.set(frame + 2, game.saveState());
      }
      drawn = new Set();
    },
  });
  assert.equal(firstOfLevel.filter((f) => f !== undefined).length, 4, `the game reached every level: ${firstOfLevel}`);
  return [...wanted].map(([frame, { level }]) => ({
    frame,
    level,
    state: [...states.get(frame)],
    inputs: inputs.filter((e) => e.frame === frame - 1 || e.frame === frame),
  }));
}

// In the page: each shot drawn by a fresh instance of the module, with the
// page's own art, fonts and strings, its trace recorded; the picture put on
// the page's canvas as the page puts it, and read back.
function drawInPage(page, shots, scene) {
  return page.evaluate(
    async ({ shots, scene, dt }) => {
      const { compileGame, instantiateGame } = await import("./js/glue/game-module.js");
      const { RecordingHost } = await import("./js/glue/recording-host.js");
      const { MediaFolder } = await import("./js/media/media.js");
      const { loadArt, loadFonts } = await import("./js/media/assets.js");
      const module = await compileGame(await (await fetch("ravelmoor.wasm")).arrayBuffer());
      const fonts = await loadFonts();
      const strings = await (await fetch("strings.txt")).text();
      const art = await loadArt(new MediaFolder(await (await fetch("media/index.json")).json()));
      const context = document.getElementById("screen").getContext("2d", { alpha: false });
      const readBack = () => {
        const d = context.getImageData(0, 0, 800, 600).data;
        let s = "";
        for (let i = 0; i < d.length; i += 0x8000) {
          s += String.fromCharCode(...d.subarray(i, i + 0x8000));
        }
        return btoa(s);
      };
      const out = [];
      for (const shot of shots) {
        const recorder = new RecordingHost();
        const game = await instantiateGame(module, { recorder, media: art, fonts, strings });
        game.setSeed(shot.seed);
        game.initialize();
        const loads = recorder.callsOf("LoadTexture");
        recorder.clear();
        if (!game.loadState(Uint8Array.from(shot.state))) {
          throw new Error(`frame ${shot.frame}: the state was refused`);
        }
        const frames = [];
        for (const frame of [shot.frame - 1, shot.frame]) {
          for (const e of shot.inputs.filter((e) => e.frame === frame)) {
            if (e.kind === "key") {
              game.handleKey(e.message, e.key);
            } else {
              game.handleMouse(e.message, e.x, e.y);
            }
          }
          game.update(dt);
          const from = recorder.calls.length;
          game.renderFrame();
          frames.push(recorder.calls.slice(from));
        }
        game.showOn(context);
        out.push({ textures: loads, frames, shots: [2], pixels: [readBack()] });
      }
      // The fixed scene, through the host's calls made by the page.
      const media = scene.textures.map((t) => ({ name: t.name, bytes: Uint8Array.from(t.png) }));
      const recorder = new RecordingHost();
      const game = await instantiateGame(module, { recorder, media, fonts, strings: scene.strings.join("\n") });
      for (const t of scene.textures) {
        game.host.loadTexture(t.path, 0, ...t.grid);
      }
      const loads = recorder.callsOf("LoadTexture");
      const frames = [];
      const pixels = [];
      for (const frame of scene.frames) {
        recorder.clear();
        game.host.beginFrame();
        for (const [op, ...a] of frame) {
          const colour = (i) => parseInt(a[i], 16) >>> 0;
          if (op === "clip") {
            game.host.setClip(...a);
          } else if (op === "sprite") {
            const [angle = 0, u0 = 0, v0 = 0, u1 = 1, v1 = 1] = a.slice(7);
            game.host.drawSprite(a[0], a[1], a[2], a[3], angle, colour(4), a[5], a[6], u0, v0, u1, v1);
          } else if (op === "text") {
            game.host.drawText(a[0], a[1], a[2], a[3], a[4], a[5], colour(6));
          }
        }
        game.host.endFrame();
        frames.push(recorder.calls.filter((c) => c.op !== "LoadTexture"));
        game.showOn(context);
        pixels.push(readBack());
      }
      out.push({ textures: loads, frames, shots: scene.frames.map((_, i) => i + 1), pixels });
      return out;
    },
    { shots, scene, dt: DT },
  );
}

// The scene's textures: four frames of their own colours on the sheet, each
// opaque on its left, half transparent in the middle and clear on its right,
// with a light diagonal; the whole picture red, opaque on its left, half
// transparent bottom right, clear top right.
function sceneTexels(index, w, h) {
  const colours = [
    [230, 40, 40],
    [40, 200, 60],
    [50, 80, 220],
    [240, 200, 40],
  ];
  return pngOf(w, h, (x, y) => {
    if (index === 0) {
      const lx = x % 16;
      const diagonal = lx === y % 16;
      const c = diagonal ? [250, 250, 250] : colours[Math.floor(y / 16) * 2 + Math.floor(x / 16)];
      return [...c, diagonal || lx < 8 ? 255 : lx < 12 ? 128 : 0];
    }
    return [200, 30, 30, x < w / 2 ? 255 : y >= h / 2 ? 128 : 0];
  });
}

// The native pictures of a drawn set, from its recorded calls.
function renderNative(work, name, drawn, strings, media) {
  const dir = path.join(work, name);
  fs.mkdirSync(dir);
  const scene = path.join(dir, "scene.json");
  fs.writeFileSync(scene, JSON.stringify({ textures: drawn.textures, frames: drawn.frames, shots: drawn.shots }));
  const fonts = ["regular", "bold"].map((n) => path.join(SITE, `fonts/${n}.ttf`));
  execFileSync(tool("RAVELMOOR_SCENE_RENDER"), [scene, dir, ...fonts, strings, media]);
  return drawn.shots.map((n) => fs.readFileSync(path.join(dir, `shot-${n}.rgba`)));
}

// Where two pictures differ: how many pixels, and the first few.
function differences(native, browser) {
  const out = { pixels: 0, first: [] };
  for (let i = 0; i < native.length; i += 4) {
    const same = native[i] === browser[i] && native[i + 1] === browser[i + 1] && native[i + 2] === browser[i + 2];
    if (!same || browser[i + 3] !== 255) {
      out.pixels++;
      if (out.first.length < 5) {
        const at = [(i / 4) % 800, Math.floor(i / 4 / 800)];
        out.first.push({ at, native: [...native.subarray(i, i + 4)], browser: [...browser.subarray(i, i + 4)] });
      }
    }
  }
  return out;
}

test("the page's canvas shows the native picture of the same frames, byte for byte", async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "ravelmoor-scene-"));
  const lastFrame = 11600;
  const inputs = autopilotPresses(work, lastFrame);
  const chosen = await chooseFrames(inputs, lastFrame);
  const shots = chosen.map((c) => ({ ...c, seed: SEED }));

  const sceneMedia = path.join(work, "scene-media");
  fs.mkdirSync(sceneMedia);
  const scene = {
    strings: SCENE.strings,
    frames: SCENE.frames,
    textures: SCENE.textures.map((t, i) => {
      const png = sceneTexels(i, t.width, t.height);
      fs.writeFileSync(path.join(sceneMedia, t.name), png);
      return { ...t, png: [...png] };
    }),
  };
  const sceneStrings = path.join(work, "scene-strings.txt");
  fs.writeFileSync(sceneStrings, SCENE.strings.join("\n") + "\n");

  const { page, errors } = await openPage("?seed=5", async () => {}, { frames: 0, start: false });
  const drawn = await drawInPage(page, shots, scene);
  await page.close();

  const compared = [
    ...chosen.map((c, i) => ({
      name: `level-${c.level}-frame-${c.frame}`,
      drawn: drawn[i],
      strings: path.join(SITE, "strings.txt"),
      media: path.join(SITE, "media"),
    })),
    { name: "scene", drawn: drawn.at(-1), strings: sceneStrings, media: sceneMedia },
  ];
  const seen = { texts: 0, opacity: 0, tints: 0, flips: 0, turns: 0, clips: 0, scales: 0 };
  for (const { name, drawn: d, strings, media } of compared) {
    for (const c of d.frames.flat()) {
      seen.texts += c.op === "DrawText" ? 1 : 0;
      seen.clips += c.op === "SetClip" && (c.left > 0 || c.top > 0 || c.right < 800 || c.bottom < 600) ? 1 : 0;
      if (c.op === "DrawSprite") {
        seen.opacity += c.colour >>> 24 < 255 ? 1 : 0;
        seen.tints += (c.colour & 0xffffff) !== 0xffffff ? 1 : 0;
        seen.flips += c.sx < 0 || c.sy < 0 ? 1 : 0;
        seen.turns += c.angle !== 0 ? 1 : 0;
        seen.scales += Math.abs(c.sx) !== 1 || Math.abs(c.sy) !== 1 ? 1 : 0;
      }
    }
    const natives = renderNative(work, name, d, strings, media);
    natives.forEach((native, k) => {
      const browser = Buffer.from(d.pixels[k], "base64");
      const label = d.shots.length > 1 ? `${name}-${k + 1}` : name;
      fs.writeFileSync(path.join(shotsFolder, `${label}-native.png`), pngOf(800, 600, null, native));
      fs.writeFileSync(path.join(shotsFolder, `${label}-browser.png`), pngOf(800, 600, null, browser));
      assert.equal(browser.length, native.length, label);
      const diff = differences(native, browser);
      assert.equal(diff.pixels, 0, `${label}: ${JSON.stringify(diff)}`);
    });
  }
  for (const [what, n] of Object.entries(seen)) {
    assert.ok(n > 0, `the frames compared have ${what}: ${JSON.stringify(seen)}`);
  }
  assert.equal(compared.length, 4 * INTO_LEVEL.length + 1);
  assert.deepEqual(errors, []);
  fs.rmSync(work, { recursive: true, force: true });
});
