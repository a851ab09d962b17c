// The built page in headless Chromium: it plays without console errors, the
// hero walks and strikes on the keyboard, the screenshots show the scenery
// moving, the HUD and the hero at x 180; shipped PNG art is used; the exit
// button ends the game on a scaled screen and a new game can be started; F5
// and F9 keep the game in localStorage and bring it back. That the page's
// picture is the native one, byte for byte, is host-scene.test.js's.

import test from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { parseStrings, resolveText } from "../src/media/strings.js";
import { SITE, countIn, framesNow, near, openPage, shot, waitFrames } from "./page-support.js";
import { solidPng } from "./pictures.js";

// The stand-in hero's coat (host/standin/stand_in_art.cpp), which the test finds him by.
const HERO_COLOUR = [47, 111, 224];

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

  // The hero stands in his frame, its left edge on x 180 and its foot on the
  // ground line at 395, wherever the scenery has gone.
  const hero = (p) => near(p, HERO_COLOUR, 30);
  for (const img of [before, after]) {
    const inFrame = countIn(img, [180, 267, 380, 395], hero);
    assert.ok(inFrame > 150, `the hero in his frame: ${inFrame} pixels`);
    assert.equal(countIn(img, [96, 267, 180, 395], hero), 0, "nothing of the hero left of x 180");
    assert.equal(countIn(img, [180, 396, 380, 400], hero), 0, "nothing of the hero below the ground line");
  }

  // The HUD: three red hearts, dark title and score lettering on the frame.
  for (const x of [255, 285, 315]) {
    assert.ok(near(after.at(x, 565), [224, 24, 47], 40), `a heart at ${x}: ${after.at(x, 565)}`);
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
  const shipped = await page.evaluate(async () =>
    (await (await fetch("media/index.json")).json()).filter((n) => n.endsWith(".wav")),
  );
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
