// The two players' hosts draw alike: the native renderer (through the
// ravelmoor_scene_render tool) and the browser's canvas host (in headless
// Chromium) draw the fixed scene of tests/web/host_scene.json, and their
// pictures agree: every pixel outside the texts to within the rounding of
// blending, and each text's lit rows and columns within a pixel.

import test from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { ROOT, openPage, shotsFolder } from "./page-support.js";

const SCENE = path.join(ROOT, "tests/web/host_scene.json");
// Blending rounds differently in SDL and in the canvas: a channel may differ by this much.
const BLEND_ROUNDING = 2;

function renderNative() {
  const tool = process.env.RAVELMOOR_SCENE_RENDER;
  assert.ok(tool, "RAVELMOOR_SCENE_RENDER names the native scene tool (CTest sets it)");
  const out = fs.mkdtempSync(path.join(os.tmpdir(), "ravelmoor-scene-"));
  execFileSync(tool, [SCENE, out, process.env.RAVELMOOR_FONT, process.env.RAVELMOOR_BOLD_FONT]);
  return out;
}

// Draws the scene with the canvas host in the page and compares it there,
// frame by frame, with the native pictures.
function drawAndCompare(page, scene) {
  return page.evaluate(async (scene) => {
    const { CanvasHost, SCREEN_WIDTH, SCREEN_HEIGHT } = await import("./js/canvas-host.js");
    const { parseStrings } = await import("./js/strings.js");
    const picture = async (url) => {
      const img = new Image();
      img.src = url;
      await img.decode();
      return img;
    };
    const createCanvas = (w, h) => Object.assign(document.createElement("canvas"), { width: w, height: h });
    const pixelsOf = (source) => {
      const c = createCanvas(SCREEN_WIDTH, SCREEN_HEIGHT).getContext("2d");
      c.drawImage(source, 0, 0);
      return c.getImageData(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT).data;
    };
    const images = new Map();
    for (const t of scene.textures) {
      images.set(t.name, await picture(`scene/${t.name}`));
    }
    const screen = createCanvas(SCREEN_WIDTH, SCREEN_HEIGHT);
    const ctx = screen.getContext("2d");
    const host = new CanvasHost({ context: ctx, images, strings: parseStrings(scene.strings.join("\n")), createCanvas });
    for (const t of scene.textures) {
      host.loadTexture(t.path, 0, ...t.grid);
    }
    // A text's lit part: the rows and columns of its box with any letter in them.
    const litBox = (data, [x0, y0, x1, y1]) => {
      let box = null;
      for (let y = y0; y < y1; ++y) {
        for (let x = x0; x < x1; ++x) {
          const i = (y * SCREEN_WIDTH + x) * 4;
          if (Math.max(data[i], data[i + 1], data[i + 2]) > 60) {
            box = box ? [Math.min(box[0], x), Math.min(box[1], y), Math.max(box[2], x), Math.max(box[3], y)] : [x, y, x, y];
          }
        }
      }
      return box;
    };
    const frames = [];
    let clip = [0, 0, SCREEN_WIDTH, SCREEN_HEIGHT];
    for (const [n, frame] of scene.frames.entries()) {
      const texts = [];
      host.beginFrame();
      for (const [op, ...a] of frame) {
        if (op === "clip") {
          host.setClip(...a);
          clip = a;
        } else if (op === "sprite") {
          host.drawSprite(a[0], a[1], a[2], a[3], 0, parseInt(a[4], 16) >>> 0, a[5], a[6], 0, 0, 1, 1);
        } else if (op === "text") {
          host.drawText(a[0], a[1], a[2], a[3], a[4], a[5], parseInt(a[6], 16) >>> 0);
          const [x, y, w, h] = a.slice(1, 5);
          const box = [Math.floor(x), Math.floor(y), Math.ceil(x + w), Math.ceil(y + h)];
          const shown = [Math.max(box[0], clip[0]), Math.max(box[1], clip[1]), Math.min(box[2], clip[2]), Math.min(box[3], clip[3])];
          texts.push({ key: a[0], box: shown });
        }
      }
      const browser = pixelsOf(screen);
      const native = pixelsOf(await picture(`scene/native-${n + 1}.png`));
      const inText = (x, y) => texts.some(({ box }) => x >= box[0] && x < box[2] && y >= box[1] && y < box[3]);
      let worst = { diff: 0, at: null, native: null, browser: null };
      let drawn = 0;
      for (let y = 0; y < SCREEN_HEIGHT; ++y) {
        for (let x = 0; x < SCREEN_WIDTH; ++x) {
          if (inText(x, y)) {
            continue;
          }
          const i = (y * SCREEN_WIDTH + x) * 4;
          drawn += native[i] + native[i + 1] + native[i + 2] > 0 ? 1 : 0;
          for (let c = 0; c < 3; ++c) {
            const diff = Math.abs(native[i + c] - browser[i + c]);
            if (diff > worst.diff) {
              worst = { diff, at: [x, y], native: [...native.slice(i, i + 3)], browser: [...browser.slice(i, i + 3)] };
            }
          }
        }
      }
      frames.push({
        worst,
        drawn,
        texts: texts.map(({ key, box }) => ({ key, native: litBox(native, box), browser: litBox(browser, box) })),
        png: screen.toDataURL("image/png"),
      });
    }
    return frames;
  }, scene);
}

test("the native renderer and the canvas host draw the same scene alike", async () => {
  const out = renderNative();
  const scene = JSON.parse(fs.readFileSync(SCENE, "utf8"));
  const { page, errors } = await openPage(
    "?standins",
    (p) =>
      p.route("**/scene/*", (route) =>
        route.fulfill({ contentType: "image/png", body: fs.readFileSync(path.join(out, path.basename(route.request().url()))) }),
      ),
    { frames: 0, start: false },
  );
  const frames = await drawAndCompare(page, scene);
  for (const [n, frame] of frames.entries()) {
    const name = `frame ${n + 1}`;
    fs.copyFileSync(path.join(out, `native-${n + 1}.png`), path.join(shotsFolder, `scene-${n + 1}-native.png`));
    fs.writeFileSync(path.join(shotsFolder, `scene-${n + 1}-browser.png`), Buffer.from(frame.png.split(",")[1], "base64"));
    assert.ok(frame.drawn > 1000, `${name} draws something: ${frame.drawn} pixels`);
    assert.ok(frame.worst.diff <= BLEND_ROUNDING, `${name}, outside the texts: ${JSON.stringify(frame.worst)}`);
    for (const { key, native, browser } of frame.texts) {
      assert.ok(native && browser, `${name}: ${key} is drawn in both: ${native} ${browser}`);
      assert.ok(
        native.every((v, i) => Math.abs(v - browser[i]) <= 1),
        `${name}: ${key}: the native letters in ${native}, the browser's in ${browser}`,
      );
    }
  }
  assert.deepEqual(errors, []);
  await page.close();
  fs.rmSync(out, { recursive: true, force: true });
});
