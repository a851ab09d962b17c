// The built page in headless Chromium: it plays without console errors, the
// hero walks and strikes on the keyboard, the screenshots show the scenery
// moving, the HUD and the hero at x 180; shipped PNG art is used; the exit
// button ends the game on a scaled screen and a new game can be started; F5
// and F9 keep the game in localStorage and bring it back.

import test from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { HERO_COLOUR } from "../src/standins.js";
import { parseStrings, resolveText } from "../src/strings.js";
import { SITE, countIn, framesNow, near, openPage, shot, waitFrames } from "./page-support.js";

// ---- A small PNG writer, for art the test ships to the page ----------------------
const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) {
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) {
    c = CRC_TABLE[(c ^ b) & 255] ^ (c >>> 8);
  }
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const out = Buffer.alloc(12 + data.length);
  out.writeUInt32BE(data.length, 0);
  out.write(type, 4, "latin1");
  data.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + data.length)), 8 + data.length);
  return out;
}
function solidPng(width, height, [r, g, b]) {
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8); // 8-bit RGBA
  const rows = Buffer.alloc((width * 4 + 1) * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      rows.set([r, g, b, 255], y * (width * 4 + 1) + 1 + x * 4);
    }
  }
  return Buffer.concat([
    Buffer.from([137, 80, 78, 71, 13, 10, 26, 10]),
    chunk("IHDR", header),
    chunk("IDAT", zlib.deflateSync(rows)),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

// A short tone as a 16-bit mono WAV file.
function toneWav(seconds = 0.2, rate = 8000) {
  const samples = Math.round(seconds * rate);
  const out = Buffer.alloc(44 + samples * 2);
  out.write("RIFF", 0, "latin1");
  out.writeUInt32LE(36 + samples * 2, 4);
  out.write("WAVEfmt ", 8, "latin1");
  out.writeUInt32LE(16, 16);
  out.writeUInt16LE(1, 20); // PCM
  out.writeUInt16LE(1, 22); // mono
  out.writeUInt32LE(rate, 24);
  out.writeUInt32LE(rate * 2, 28);
  out.writeUInt16LE(2, 32);
  out.writeUInt16LE(16, 34);
  out.write("data", 36, "latin1");
  out.writeUInt32LE(samples * 2, 40);
  for (let i = 0; i < samples; ++i) {
    out.writeInt16LE(Math.round(8000 * Math.sin((2 * Math.PI * 440 * i) / rate)), 44 + i * 2);
  }
  return out;
}

test("the page plays: the hero walks and strikes, the scenery moves, the HUD is drawn", async () => {
  const { page, errors } = await openPage("?seed=7&standins");
  const before = await shot(page, "standing.png");
  await page.keyboard.down("ArrowRight");
  await waitFrames(page, 60);
  await page.keyboard.press("a");
  await waitFrames(page, 3);
  const after = await shot(page, "walked.png");
  await page.keyboard.up("ArrowRight");
  assert.equal(before.width, 800);
  assert.equal(before.height, 600);

  // The hold's wall and rows behind it have slid past.
  const view = [96, 80, 706, 260];
  const changed = countIn(after, view, (p, x, y) => !near(p, before.at(x, y), 8));
  assert.ok(changed > 0.1 * 610 * 180, `only ${changed} pixels of the scenery changed`);

  // The hero stands with his frame's left edge on x 180, his feet on the ground line.
  const hero = (p) => near(p, HERO_COLOUR, 30);
  for (const img of [before, after]) {
    const onEdge = countIn(img, [180, 280, 182, 394], hero);
    const leftOfIt = countIn(img, [170, 280, 180, 394], hero);
    assert.ok(onEdge > 150, `the hero's edge at x 180: ${onEdge} pixels`);
    assert.equal(leftOfIt, 0, "nothing of the hero left of x 180");
    assert.equal(countIn(img, [180, 396, 380, 400], hero), 0, "nothing of the hero below the ground line");
  }

  // The HUD: three red hearts, dark title and score lettering on the frame.
  for (const x of [255, 285, 315]) {
    assert.ok(near(after.at(x, 565), [220, 20, 40], 40), `a heart at ${x}: ${after.at(x, 565)}`);
  }
  const dark = (p) => p.every((v) => v < 70);
  assert.ok(countIn(after, [264, 4, 533, 38], dark) > 80, "the title is drawn");
  assert.ok(countIn(after, [480, 546, 700, 580], dark) > 60, "the score line is drawn");
  assert.ok(countIn(after, [164, 546, 250, 580], dark) > 40, "the hearts label is drawn");

  assert.deepEqual(errors, [], "no console errors");
  await page.close();
});

test("shipped PNG art is drawn in place of the stand-in, found without regard to case", async () => {
  const green = [0, 200, 0];
  const { page, errors } = await openPage("?seed=7", async (p) => {
    await p.route("**/media/index.json", (route) => route.fulfill({ json: ["Heart.PNG"] }));
    await p.route("**/media/Heart.PNG", (route) =>
      route.fulfill({ contentType: "image/png", body: solidPng(24, 24, green) }),
    );
  });
  const img = await shot(page, "png-heart.png");
  for (const x of [255, 285, 315]) {
    // The heart's origin is its centre: the 24 x 24 square spans x - 12 to x + 11.
    assert.ok(near(img.at(x - 12, 551), green, 2) && near(img.at(x + 11, 574), green, 2), `heart at ${x}`);
    assert.ok(!near(img.at(x - 13, 563), green, 40), `nothing left of the heart at ${x}`);
  }
  assert.equal(await page.evaluate(() => window.ravelmoor.stats.artLoaded), 1);
  assert.deepEqual(errors, []);
  await page.close();
});

test("a shipped sound plays through Web Audio when the game asks; a missing one is not even fetched", async () => {
  const requested = [];
  const { page, errors } = await openPage("?seed=7&standins", async (p) => {
    // Count the sounds that really start.
    await p.addInitScript(() => {
      window.soundsStarted = 0;
      const start = AudioBufferSourceNode.prototype.start;
      AudioBufferSourceNode.prototype.start = function (...args) {
        window.soundsStarted++;
        return start.apply(this, args);
      };
    });
    p.on("request", (r) => requested.push(new URL(r.url()).pathname));
    await p.route("**/media/index.json", (route) => route.fulfill({ json: ["Attack_Tobrin.WAV"] }));
    await p.route("**/media/Attack_Tobrin.WAV", (route) =>
      route.fulfill({ contentType: "audio/wav", body: toneWav() }),
    );
  });
  assert.equal(await page.evaluate(() => window.soundsStarted), 0, "the music is not shipped: nothing plays");
  await page.keyboard.press("a");
  await page.waitForFunction(() => window.soundsStarted === 1);
  await page.keyboard.press("Space"); // a jump sound, not shipped
  await waitFrames(page, 10);
  assert.equal(await page.evaluate(() => window.soundsStarted), 1);
  assert.deepEqual(
    requested.filter((p) => p.startsWith("/media/")),
    ["/media/index.json", "/media/Attack_Tobrin.WAV"],
  );
  assert.deepEqual(errors, []);
  await page.close();
});

test("with no media of its own the page plays the stand-in sounds: the music loops from the first key", async () => {
  const { page, errors } = await openPage(
    "?seed=7&standins",
    async (p) => {
      await p.addInitScript(() => {
        window.started = { music: 0, sounds: 0 };
        const start = AudioBufferSourceNode.prototype.start;
        AudioBufferSourceNode.prototype.start = function (...args) {
          window.started[this.loop ? "music" : "sounds"]++;
          return start.apply(this, args);
        };
      });
    },
    { frames: 0, start: false },
  );
  const shipped = await page.evaluate(async () => (await (await fetch("media/index.json")).json()).filter((n) => n.endsWith(".wav")));
  assert.ok(shipped.includes("music_01.wav") && shipped.some((n) => n.startsWith("jump_")), `${shipped}`);
  await page.waitForTimeout(300);
  assert.deepEqual(await page.evaluate(() => window.started), { music: 0, sounds: 0 }, "nothing before a gesture");
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => window.started.music === 1);
  await page.keyboard.press("Space");
  await page.waitForFunction(() => window.started.sounds >= 1);
  assert.deepEqual(errors, []);
  await page.close();
});

test("the canvas host draws frames by the game's rules: origin, scale, tint, opacity and clip", async () => {
  const { page, errors } = await openPage("?standins");
  const result = await page.evaluate(async () => {
    const { CanvasHost } = await import("./js/canvas-host.js");
    const createCanvas = (w, h) => Object.assign(document.createElement("canvas"), { width: w, height: h });
    // A sheet of two 2 x 2 frames, red then blue, and a white 4 x 4 picture.
    const sheet = createCanvas(4, 2);
    const s = sheet.getContext("2d");
    s.fillStyle = "#f00";
    s.fillRect(0, 0, 2, 2);
    s.fillStyle = "#00f";
    s.fillRect(2, 0, 2, 2);
    const white = createCanvas(4, 4);
    white.getContext("2d").fillStyle = "#fff";
    white.getContext("2d").fillRect(0, 0, 4, 4);
    const screen = createCanvas(800, 600);
    const ctx = screen.getContext("2d");
    const host = new CanvasHost({
      context: ctx,
      images: new Map([
        ["sheet.png", sheet],
        ["white.png", white],
      ]),
      createCanvas,
    });
    const two = host.loadTexture("Media\\Sheet.dds", 0, 2, 2, 1, 1, 0, 0, 1, 1, 2, 1);
    const whole = host.loadTexture("Media\\WHITE.dds", 0, -1, -1, 0, 0, 0, 0, 1, 1, 1, 1);
    const at = (x, y) => [...ctx.getImageData(x, y, 1, 1).data.slice(0, 3)];
    const out = { sizes: [host.getFrameSize(two), host.getFrameSize(whole), host.getFrameSize(99)] };
    host.beginFrame();
    host.drawSprite(two, 10, 10, 1, 0, 0xffffffff, 1, 1, 0, 0, 1, 1); // blue, 9..10
    host.drawSprite(two, 30, 10, 0, 0, 0xffffffff, 3, 3, 0, 0, 1, 1); // red, 27..32
    host.drawSprite(two, 50, 10, 2, 0, 0xffffffff, 1, 1, 0, 0, 1, 1); // no such frame
    host.drawSprite(whole, 60, 10, 0, 0, 0xff00ff00, 1, 1, 0, 0, 1, 1); // tinted green
    host.drawSprite(whole, 70, 10, 0, 0, 0x80ffffff, 1, 1, 0, 0, 1, 1); // half opaque
    host.setClip(80, 0, 82, 12);
    host.drawSprite(whole, 80, 10, 0, 0, 0xffffffff, 1, 1, 0, 0, 1, 1); // clipped to 80..81 x 10..11
    out.blue = [at(9, 9), at(10, 10), at(8, 10), at(11, 10)];
    out.red = [at(27, 27 - 20), at(32, 12), at(26, 10), at(33, 10)];
    out.none = at(50, 10);
    out.green = at(61, 11);
    out.half = at(71, 11);
    out.clip = [at(81, 11), at(82, 11), at(81, 12)];
    return out;
  });
  assert.deepEqual(result.sizes, [{ width: 2, height: 2 }, { width: 4, height: 4 }, null]);
  assert.deepEqual(result.blue, [
    [0, 0, 255],
    [0, 0, 255],
    [0, 0, 0],
    [0, 0, 0],
  ]);
  assert.deepEqual(result.red, [
    [255, 0, 0],
    [255, 0, 0],
    [0, 0, 0],
    [0, 0, 0],
  ]);
  assert.deepEqual(result.none, [0, 0, 0]);
  assert.deepEqual(result.green, [0, 255, 0]);
  assert.ok(Math.abs(result.half[0] - 128) <= 2 && result.half.every((v) => v === result.half[0]), `${result.half}`);
  assert.deepEqual(result.clip, [
    [255, 255, 255],
    [0, 0, 0],
    [0, 0, 0],
  ]);
  assert.deepEqual(errors, []);
  await page.close();
});

test("on a scaled screen the exit button ends the game with score 0, and Play again starts afresh", async () => {
  const { page, errors } = await openPage("?standins", async (p) => p.setViewportSize({ width: 1200, height: 750 }));
  // The screen is 1000 x 750 in the middle of the window: the button (733, 544, 47 x 47) lands scaled by 1.25.
  const box = await page.locator("#screen").boundingBox();
  assert.deepEqual([box.x, box.y, box.width, box.height], [100, 0, 1000, 750]);
  await page.mouse.move(box.x + 20 * 1.25, box.y + 300 * 1.25);
  await page.mouse.click(box.x + 756 * 1.25, box.y + 567 * 1.25);
  await page.waitForSelector("#end", { state: "visible" });
  // The end panel speaks with the player's strings table.
  const strings = parseStrings(fs.readFileSync(path.join(SITE, "strings.txt"), "utf8"));
  assert.equal(await page.locator("#score").textContent(), resolveText(strings, "Player_FinalScore|0"));
  assert.equal(await page.locator("#again").textContent(), resolveText(strings, "Player_PlayAgain"));
  const ended = await framesNow(page);
  await page.waitForTimeout(200);
  assert.equal(await framesNow(page), ended, "no frames run after the end");

  await page.click("#again");
  await page.waitForFunction(() => window.ravelmoor.games === 2 && window.ravelmoor.running);
  await page.keyboard.press("Enter"); // the new game's first screen waits for a key
  await page.waitForFunction(() => window.ravelmoor.frames > 10);
  assert.equal(await page.locator("#end").isVisible(), false);
  assert.equal(await page.evaluate(() => window.ravelmoor.endScore), null);

  // Enter on the end panel plays again as well, once.
  await page.mouse.click(box.x + 756 * 1.25, box.y + 567 * 1.25);
  await page.waitForSelector("#end", { state: "visible" });
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => window.ravelmoor.games === 3 && window.ravelmoor.running);
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => window.ravelmoor.frames > 10);
  assert.equal(await page.evaluate(() => window.ravelmoor.games), 3);
  assert.deepEqual(errors, []);
  await page.close();
});

test("F5 keeps the game in localStorage and F9 brings it back; a damaged one says so and the game goes on", async () => {
  const { page, errors } = await openPage("?seed=4&standins");
  const status = () =>
    page.evaluate(() => {
      const line = document.getElementById("notice");
      return { shown: !line.hidden, text: line.textContent };
    });
  await page.keyboard.press("F9");
  assert.deepEqual(await status(), { shown: true, text: "No state saved yet" });
  await page.keyboard.press("F5");
  assert.deepEqual(await status(), { shown: true, text: "State saved" });
  const kept = await page.evaluate(() => localStorage.getItem("ravelmoor.quick-state"));
  assert.equal(Buffer.from(kept, "base64").subarray(0, 4).toString("latin1"), "RMST");
  await page.keyboard.down("ArrowRight");
  await waitFrames(page, 30);
  await page.keyboard.up("ArrowRight");
  await page.keyboard.press("F9");
  assert.deepEqual(await status(), { shown: true, text: "State loaded" });
  await page.evaluate(() => localStorage.setItem("ravelmoor.quick-state", btoa("not a state")));
  await page.keyboard.press("F9");
  assert.deepEqual(await status(), {
    shown: true,
    text: "Not a state this game can load: ravelmoor.quick-state",
  });
  const frames = await framesNow(page);
  await waitFrames(page, 10);
  assert.ok((await framesNow(page)) > frames, "the game goes on");
  assert.equal(await page.evaluate(() => location.search), "?seed=4&standins", "F5 did not reload the page");
  assert.deepEqual(errors, [], "no console errors");
  await page.close();
});
