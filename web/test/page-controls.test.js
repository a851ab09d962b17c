// The page's own controls in headless Chromium: a pause sends no frames and
// lets go of held keys; keys changed in the Keys panel reach the game and are
// kept; the on-screen buttons of a touch screen and a game controller reach
// the game; the volumes are kept; a finished game enters the best scores and
// the exit button's 0 does not; the controls hint goes at the first key.

import test from "node:test";
import assert from "node:assert/strict";
import { countIn, near, openPage, shot, waitFrames } from "./page-support.js";

const DOWN = 256;
const UP = 257;
const sent = (page) => page.evaluate(() => window.ravelmoor.sent.map(([m, k]) => [m, k]));
const sounds = (page) => page.evaluate(() => [...window.ravelmoor.stats.sounds]);
const state = (page) =>
  page.evaluate(() => ({ frames: window.ravelmoor.frames, paused: window.ravelmoor.paused }));
// The animation frames the page has run, the game's or not.
const ticks = (page) => page.evaluate(() => window.ravelmoor.timing.frames);
// The page's account of the game that ended, or of the last frame.
const told = (page) =>
  page.evaluate(() => {
    const { endScore, endedByExit, scorePlace, paused, lastElapsed } = window.ravelmoor;
    return { endScore, endedByExit, scorePlace, paused, lastElapsed };
  });

// The key messages the game received after the first `from`.
async function sentSince(page, from) {
  return (await sent(page)).slice(from);
}

async function closeClean(page, errors) {
  await page.evaluate(() => localStorage.clear());
  assert.deepEqual(errors, [], "no console errors");
  await page.close();
}

test("the first screen waits for the first key press, click or touch; the game hears nothing before it", async () => {
  let cdp;
  const touchScreen = async (p) => {
    cdp = await p.context().newCDPSession(p);
    await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  };
  const tap = async (page, selector) => {
    const b = await page.locator(selector).boundingBox();
    const at = { x: b.x + b.width / 2, y: b.y + b.height / 2, id: 1 };
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [at] });
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  };
  const starts = [
    { how: "a key", prepare: async () => {}, act: (page) => page.keyboard.press("ArrowRight"), heard: [DOWN, 39] },
    { how: "a click", prepare: async () => {}, act: (page) => page.mouse.click(400, 300), heard: undefined },
    { how: "a touch", prepare: touchScreen, act: (page) => tap(page, '#touch button[data-action="jump"]'), heard: [DOWN, 32] },
  ];
  for (const { how, prepare, act, heard } of starts) {
    const { page, errors } = await openPage("?seed=7&standins", prepare, { frames: 0, start: false });
    await page.mouse.move(300, 200); // moving the mouse is no press
    await page.waitForTimeout(400);
    const before = await page.evaluate(() => ({
      frames: window.ravelmoor.frames,
      waiting: window.ravelmoor.waiting,
      sounds: window.ravelmoor.stats.sounds.length,
      sent: window.ravelmoor.sent.length,
    }));
    assert.deepEqual(before, { frames: 0, waiting: true, sounds: 0, sent: 0 }, `${how}: nothing before it`);
    assert.equal(await page.locator("#hint").isVisible(), true);
    // The first frame is on the screen under the hint: the sand frame and the hearts.
    const first = await shot(page, `first-screen-${how.replace(" ", "-")}.png`);
    assert.ok(near(first.at(40, 300), [214, 196, 150], 30), `${how}: the frame ${first.at(40, 300)}`);
    assert.ok(near(first.at(255, 565), [220, 20, 40], 40), `${how}: a heart ${first.at(255, 565)}`);
    await act(page);
    await waitFrames(page, 3);
    assert.equal(await page.evaluate(() => window.ravelmoor.waiting), false, how);
    assert.equal(await page.locator("#hint").isVisible(), false, `${how} takes the hint away`);
    assert.deepEqual((await sent(page))[0], heard, `${how} reaches the game`);
    await closeClean(page, errors);
  }
});

test("a pause sends no frames, lets go of held keys, lets no time pass; P, Pause, a click, a hidden page", async () => {
  const { page, errors } = await openPage("?seed=7&standins");
  assert.equal(await page.locator('#touch button[data-action="jump"]').isVisible(), false, "no touch screen here");
  await page.keyboard.down("ArrowRight");
  await waitFrames(page, 5);
  const before = await shot(page, "before-pause.png");
  const from = (await sent(page)).length;
  await page.keyboard.press("p");
  assert.equal((await state(page)).paused, true);
  assert.deepEqual(await sentSince(page, from), [[UP, 39]], "the held arrow is let go");

  // Paused: no frames, the same dimmed picture, no keys or mouse for the game,
  // and no animation frames asked of the browser.
  const paused = await state(page);
  const dimmed = await shot(page, "paused.png");
  const ticked = await ticks(page);
  await page.keyboard.press("a");
  await page.keyboard.up("ArrowRight");
  await page.mouse.move(400, 300);
  await page.waitForTimeout(400);
  assert.equal((await state(page)).frames, paused.frames, "no Update, no RenderFrame");
  assert.equal(await ticks(page), ticked, "no animation frames");
  const later = await shot(page, "paused-later.png");
  assert.equal(countIn(later, [0, 0, 800, 600], (p, x, y) => !near(p, dimmed.at(x, y), 0)), 0, "nothing drawn");
  assert.deepEqual(await sentSince(page, from), [[UP, 39]], "nothing reaches the game");
  // The frame's sand-coloured border, dimmed, under "Paused" and how to go on.
  const sand = before.at(40, 300);
  assert.ok(near(sand, [214, 196, 150], 30), `${sand}`);
  assert.ok(
    dimmed.at(40, 300).every((v, i) => v < sand[i] * 0.6),
    `dimmed: ${dimmed.at(40, 300)} from ${sand}`,
  );
  assert.equal(await page.locator("#paused h1").textContent(), "Paused");
  assert.match(await page.locator("#paused-how").textContent(), /Press P or Pause/);

  // P goes on; the first frame after is one frame's time, not the pause's.
  await page.keyboard.press("p");
  await waitFrames(page, 3);
  const goneOn = await told(page);
  assert.equal(goneOn.paused, false);
  assert.ok(goneOn.lastElapsed < 0.05, `elapsed ${goneOn.lastElapsed} s after a pause of 0.4 s`);

  // The Pause key, then a click on the dimmed screen.
  await page.keyboard.press("Pause");
  assert.equal((await state(page)).paused, true);
  await page.click("#paused");
  await waitFrames(page, 2);
  assert.equal((await state(page)).paused, false);

  // A hidden page pauses, and stays paused when it shows again.
  const hide = (value) =>
    page.evaluate((v) => {
      Object.defineProperty(document, "visibilityState", { value: v, configurable: true });
      document.dispatchEvent(new Event("visibilitychange"));
    }, value);
  await hide("hidden");
  assert.equal((await state(page)).paused, true);
  await hide("visible");
  const hidden = await state(page);
  await page.waitForTimeout(200);
  assert.deepEqual(await state(page), hidden);
  await closeClean(page, errors);
});

test("holding Backspace rewinds to the first screen at most, with a notice; letting go plays on", async () => {
  const { page, errors } = await openPage("?seed=7&standins", async () => {}, { frames: 0, start: false });
  const first = await shot(page, "rewind-first.png");
  await page.keyboard.down("ArrowRight");
  await waitFrames(page, 60);
  await page.keyboard.up("ArrowRight");
  const walked = await shot(page, "rewind-walked.png");
  const view = [96, 130, 706, 400]; // below the notice bar, above the hint
  const differ = (a, b) => countIn(a, view, (p, x, y) => !near(p, b.at(x, y), 0));
  assert.ok(differ(walked, first) > 10000, "the hero walked");

  // Held for longer than he walked: back to where the game began, and no further.
  const keys = (await sent(page)).length;
  await page.keyboard.down("Backspace");
  await page.waitForFunction(() => document.getElementById("notice").textContent === "Rewinding");
  const frames = (await state(page)).frames;
  await page.waitForTimeout(1500);
  assert.equal((await state(page)).frames, frames, "no frame of the game while rewinding");
  assert.equal(await page.locator("#notice").textContent(), "Rewinding");
  assert.equal(await page.locator("#notice").isVisible(), true);
  const back = await shot(page, "rewind-back.png");
  assert.equal(differ(back, first), 0, "the first screen again");
  await page.keyboard.up("Backspace");
  assert.equal((await sent(page)).length, keys, "Backspace is not the game's");

  // Playing on from there walks the same way again.
  await page.keyboard.down("ArrowRight");
  await waitFrames(page, 60);
  await page.keyboard.up("ArrowRight");
  assert.ok((await state(page)).frames > frames);

  // A game brought back by F9 rewinds no further than where it was kept.
  await page.keyboard.press("F5");
  await page.keyboard.down("ArrowRight");
  await waitFrames(page, 30);
  await page.keyboard.up("ArrowRight");
  await page.keyboard.press("F9");
  await page.keyboard.down("Backspace");
  await page.waitForTimeout(600);
  const held = await shot(page, "rewind-after-load.png");
  await page.waitForTimeout(600);
  assert.equal(differ(await shot(page, "rewind-after-load-later.png"), held), 0, "it stays where the game was kept");
  assert.ok(differ(held, first) > 10000, "which is not the first screen");
  await page.keyboard.up("Backspace");
  await closeClean(page, errors);
});

test("keys changed in the Keys panel reach the game, their old keys send nothing, and they are kept", async () => {
  const { page, errors } = await openPage("?seed=7&standins");
  await page.click("#keys-button");
  assert.equal(await page.locator("#keys-panel").isVisible(), true);
  assert.equal((await state(page)).paused, true, "the panel pauses the game");
  await page.click('#key-table button[data-action="jump"]');
  await page.keyboard.press("w");
  assert.equal(await page.locator('#key-table button[data-action="jump"]').textContent(), "W");
  // Strikes change places: medium on D, and low takes S.
  await page.click('#key-table button[data-action="medium"]');
  await page.keyboard.press("d");
  assert.equal(await page.locator('#key-table button[data-action="low"]').textContent(), "S");
  // Keys with their own use are refused.
  await page.click('#key-table button[data-action="high"]');
  await page.keyboard.press("Tab");
  assert.match(await page.locator("#keys-message").textContent(), /Tab keeps its own use/);
  await page.keyboard.press("Escape"); // stops waiting for a key
  await page.keyboard.press("Escape"); // closes the panel
  assert.equal(await page.locator("#keys-panel").isVisible(), false);
  await page.keyboard.press("p");
  assert.equal((await state(page)).paused, false);

  const from = (await sent(page)).length;
  await page.keyboard.press("Space");
  await page.keyboard.press("w");
  await page.keyboard.press("d");
  await page.keyboard.press("s");
  assert.deepEqual(await sentSince(page, from), [
    [DOWN, 32],
    [UP, 32],
    [DOWN, 83],
    [UP, 83],
    [DOWN, 68],
    [UP, 68],
  ]);
  // The game heard them: W jumped.
  await page.waitForFunction(() => window.ravelmoor.stats.sounds.some((s) => /jump/i.test(s)));

  // Kept: after a reload W still jumps, and the hint names it.
  await page.reload();
  await page.waitForFunction(() => window.ravelmoor?.running);
  assert.match(await page.locator("#hint").textContent(), /W\s*jump/);
  await page.keyboard.press("w");
  assert.deepEqual((await sent(page)).slice(-2), [
    [DOWN, 32],
    [UP, 32],
  ]);
  // Default keys again.
  await page.click("#keys-button");
  await page.click("#keys-reset");
  await page.keyboard.press("Escape");
  await page.keyboard.press("p");
  await page.keyboard.press("Space");
  assert.deepEqual((await sent(page)).slice(-2), [
    [DOWN, 32],
    [UP, 32],
  ]);
  assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem("ravelmoor.keys")).jump), "Space");
  await closeClean(page, errors);
});

test("on a touch screen the on-screen buttons walk, jump and strike", async () => {
  let cdp;
  const { page, errors } = await openPage("?seed=7&standins", async (p) => {
    cdp = await p.context().newCDPSession(p);
    await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  });
  for (const action of ["left", "right", "jump", "high", "medium", "low"]) {
    assert.equal(await page.locator(`#touch button[data-action="${action}"]`).isVisible(), true, action);
  }
  assert.match(await page.locator("#hint").textContent(), /buttons beside the picture/);
  const centre = async (action) => {
    const b = await page.locator(`#touch button[data-action="${action}"]`).boundingBox();
    return { x: b.x + b.width / 2, y: b.y + b.height / 2 };
  };
  const touch = async (action, id = 1) => {
    const at = await centre(action);
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ ...at, id }] });
  };
  const lift = () => cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });

  // Holding walk right moves the scenery past.
  const before = await shot(page, "touch-standing.png");
  let from = (await sent(page)).length;
  await touch("right");
  await waitFrames(page, 60);
  const walked = await shot(page, "touch-walked.png");
  await lift();
  assert.deepEqual(await sentSince(page, from), [
    [DOWN, 39],
    [UP, 39],
  ]);
  const changed = countIn(walked, [96, 80, 706, 260], (p, x, y) => !near(p, before.at(x, y), 8));
  assert.ok(changed > 0.1 * 610 * 180, `only ${changed} pixels of the scenery changed`);

  from = (await sent(page)).length;
  for (const action of ["jump", "high", "medium", "low", "left"]) {
    await touch(action);
    await waitFrames(page, 2);
    await lift();
    await waitFrames(page, 30);
  }
  assert.deepEqual(await sentSince(page, from), [
    [DOWN, 32],
    [UP, 32],
    [DOWN, 65],
    [UP, 65],
    [DOWN, 83],
    [UP, 83],
    [DOWN, 68],
    [UP, 68],
    [DOWN, 37],
    [UP, 37],
  ]);
  const heard = await sounds(page);
  assert.ok(heard.some((s) => /jump/i.test(s)), `a jump sound: ${heard}`);
  assert.ok(heard.some((s) => /attack_tobrin/i.test(s)), `a strike sound: ${heard}`);

  // Holding the Rewind button goes back through the game's last frames.
  const rewindAt = await page.locator("#rewind-button").boundingBox();
  await cdp.send("Input.dispatchTouchEvent", {
    type: "touchStart",
    touchPoints: [{ x: rewindAt.x + rewindAt.width / 2, y: rewindAt.y + rewindAt.height / 2, id: 1 }],
  });
  await page.waitForFunction(() => document.getElementById("notice").textContent === "Rewinding");
  const held = (await state(page)).frames;
  await page.waitForTimeout(600);
  assert.equal((await state(page)).frames, held, "no frame of the game while the button is held");
  assert.equal(await page.locator("#notice").textContent(), "Rewinding");
  await lift();
  await waitFrames(page, 3);
  await closeClean(page, errors);
});

test("a game controller walks, jumps, strikes and pauses with Start", async () => {
  const { page, errors } = await openPage("?seed=7&standins", async (p) => {
    await p.addInitScript(() => {
      // One controller of the standard layout whose buttons and stick the test sets.
      const pad = {
        id: "test pad",
        index: 0,
        connected: true,
        mapping: "standard",
        axes: [0, 0, 0, 0],
        buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
      };
      window.testPad = (held, x = 0) => {
        pad.buttons.forEach((b, i) => {
          b.pressed = held.includes(i);
          b.value = b.pressed ? 1 : 0;
        });
        pad.axes[0] = x;
      };
      Object.defineProperty(navigator, "getGamepads", { value: () => [pad] });
      // The browser tells of a controller once it is used.
      addEventListener("DOMContentLoaded", () => dispatchEvent(new Event("gamepadconnected")));
    });
  });
  // Sets the controller and lets a few animation frames go by, in which the
  // page reads it (a paused page reads it too, without frames for the game).
  const hold = async (held, x = 0) => {
    await page.evaluate(([h, v]) => window.testPad(h, v), [held, x]);
    await page.evaluate(async () => {
      for (let i = 0; i < 3; ++i) {
        await new Promise((resolve) => requestAnimationFrame(resolve));
      }
    });
  };
  const from = (await sent(page)).length;
  await hold([15]); // D-pad right
  await hold([]);
  await hold([], -0.9); // left stick left
  await hold([]);
  for (const button of [0, 2, 3, 1]) {
    // south, west, north, east
    await hold([button]);
    await hold([]);
    await waitFrames(page, 30);
  }
  assert.deepEqual(await sentSince(page, from), [
    [DOWN, 39],
    [UP, 39],
    [DOWN, 37],
    [UP, 37],
    [DOWN, 32],
    [UP, 32],
    [DOWN, 68],
    [UP, 68],
    [DOWN, 65],
    [UP, 65],
    [DOWN, 83],
    [UP, 83],
  ]);
  await page.waitForFunction(() => window.ravelmoor.stats.sounds.some((s) => /jump/i.test(s)));

  // Start pauses, and lets go of the stick held meanwhile; Start again goes on.
  await hold([], 0.9);
  await hold([9], 0.9);
  assert.equal((await state(page)).paused, true);
  assert.deepEqual((await sent(page)).slice(-2), [
    [DOWN, 39],
    [UP, 39],
  ]);
  await hold([], 0.9);
  const paused = (await state(page)).frames;
  await page.waitForTimeout(200);
  assert.equal((await state(page)).frames, paused);
  await page.evaluate(() => window.testPad([9]));
  await page.waitForFunction(() => !window.ravelmoor.paused && window.ravelmoor.frames > 0);
  await closeClean(page, errors);
});

test("the Sound panel and M set the volumes, which are kept; full screen comes and goes", async () => {
  const { page, errors } = await openPage("?seed=7&standins");
  const gains = () =>
    page.evaluate(() => {
      const { buses } = window.ravelmoor.sound;
      return [buses.music.gain.value, buses.sound.gain.value].map((v) => Math.round(v * 100));
    });
  assert.deepEqual(await gains(), [100, 100]);
  await page.keyboard.press("m");
  assert.deepEqual(await gains(), [0, 0], "M mutes");
  assert.equal(await page.locator("#sound-button").textContent(), "Sound off");
  await page.click("#sound-button");
  assert.equal(await page.locator("#mute").isChecked(), true);
  await page.locator("#mute").uncheck();
  await page.locator("#music-volume").fill("30");
  await page.locator("#sound-volume").fill("70");
  assert.deepEqual(await gains(), [30, 70]);
  await page.click("#sound-panel .close");
  await page.reload();
  await page.waitForFunction(() => window.ravelmoor?.running);
  assert.equal(await page.evaluate(() => window.ravelmoor.sound.context), null, "no audio before a gesture");
  await page.keyboard.press("Enter");
  assert.deepEqual(await gains(), [30, 70], "kept");
  assert.equal(await page.locator("#music-volume").inputValue(), "30");

  await page.click("#full-button");
  // The button's label follows the fullscreenchange event, which comes after the element.
  await page.waitForFunction(() => document.fullscreenElement !== null);
  await page.waitForFunction(() => document.getElementById("full-button").textContent === "Leave full screen");
  await page.click("#full-button");
  await page.waitForFunction(() => document.fullscreenElement === null);
  await page.waitForFunction(() => document.getElementById("full-button").textContent === "Full screen");
  await closeClean(page, errors);
});

test("a finished game enters the best scores, marked; a game left by the exit button does not", async () => {
  const earlier = [
    { score: 40, date: "2025-03-01T10:00:00.000Z" },
    { score: 5, date: "2025-03-02T10:00:00.000Z" },
  ];
  const { page, errors } = await openPage(
    "?seed=7&standins",
    async (p) => {
      await p.clock.install();
      await p.addInitScript((kept) => {
        if (!sessionStorage.getItem("seeded")) {
          sessionStorage.setItem("seeded", "1");
          localStorage.setItem("ravelmoor.scores", JSON.stringify(kept));
        }
      }, earlier);
    },
    { frames: 0 },
  );
  // The hero is left alone until his hearts are gone: game time runs on the page's clock.
  await page.clock.runFor(40000);
  await page.waitForSelector("#end", { state: "visible" });
  const end = await told(page);
  assert.equal(end.endedByExit, false);
  assert.ok(end.endScore > 5 && end.endScore < 40, `score ${end.endScore}`);
  assert.equal(end.scorePlace, 1);
  const rows = await page.locator("#best-list li").allTextContents();
  assert.equal(rows.length, 3);
  assert.match(rows[0], /^40/);
  assert.match(rows[1], new RegExp(`^${end.endScore}.*new$`));
  assert.match(rows[2], /^5/);
  assert.equal(await page.locator("#best-list li.new").count(), 1);
  assert.equal(await page.locator("#score-note").isVisible(), false);
  const kept = await page.evaluate(() => JSON.parse(localStorage.getItem("ravelmoor.scores")));
  assert.deepEqual(
    kept.map((e) => e.score),
    [40, end.endScore, 5],
  );

  // Play again, and leave through the exit button: 0, and the table stays as it is.
  await page.click("#again");
  await page.waitForFunction(() => window.ravelmoor.games === 2 && window.ravelmoor.running);
  await page.keyboard.press("Enter");
  await page.waitForFunction(() => window.ravelmoor.frames > 2);
  await page.mouse.click(756, 567);
  await page.waitForSelector("#end", { state: "visible" });
  const left = await told(page);
  assert.deepEqual([left.endScore, left.endedByExit, left.scorePlace], [0, true, -1]);
  assert.match(await page.locator("#score-note").textContent(), /exit button/);
  assert.equal(await page.locator("#best-list li").count(), 3);
  assert.equal(await page.locator("#best-list li.new").count(), 0);
  assert.deepEqual(await page.evaluate(() => JSON.parse(localStorage.getItem("ravelmoor.scores"))), kept);
  await closeClean(page, errors);
});
