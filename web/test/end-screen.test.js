// The end screen in headless Chromium answers F9 and a held Backspace as
// play does: the quick slot's game or the last seconds of the finished one
// come back and play on, the finished game keeps the one place its first end
// gave it in the best scores, and a key that cannot act says why.

import test from "node:test";
import assert from "node:assert/strict";
import { near, openPage, shot } from "./page-support.js";

const HEART = [220, 20, 40]; // the first of the hearts under the view

test("F9 and a held Backspace take a finished game back into play; it keeps one place in the best scores", async () => {
  // Game time runs on the page's clock: the hero is left alone until his hearts are gone.
  const { page, errors } = await openPage("?seed=7&standins", (p) => p.clock.install(), { frames: 0 });
  const notice = async () =>
    (await page.locator("#notice").isVisible()) ? page.locator("#notice").textContent() : null;
  const endShown = () => page.locator("#end").isVisible();
  const now = () =>
    page.evaluate(() => {
      const { frames, running, endScore, endedByExit, scorePlace } = window.ravelmoor;
      return { frames, running, endScore, endedByExit, scorePlace };
    });
  const kept = () => page.evaluate(() => JSON.parse(localStorage.getItem("ravelmoor.scores")));
  const slot = () => page.evaluate(() => localStorage.getItem("ravelmoor.quick-state"));
  // Plays on until the game is over; the table then holds this game alone,
  // in first place, as its first end entered it.
  let table = null;
  const playToEnd = async (what) => {
    await page.clock.runFor(40000);
    assert.equal(await endShown(), true, `${what}: the end screen`);
    const end = await now();
    assert.equal(end.running, false, what);
    assert.equal(end.scorePlace, 0, `${what}: the place of the first end`);
    assert.equal(await page.locator("#best-list li").count(), 1, `${what}: one entry`);
    assert.equal(await page.locator("#best-list li.new").count(), 1, `${what}: marked`);
    table ??= await kept();
    assert.equal(table.length, 1);
    assert.deepEqual(await kept(), table, `${what}: the entry kept`);
    return end;
  };
  // Back in play: the end screen gone, frames again, and a heart left.
  const playsOn = async (what) => {
    assert.equal(await endShown(), false, what);
    const from = (await now()).frames;
    await page.clock.runFor(300);
    const after = await now();
    assert.equal(after.running, true, what);
    assert.ok(after.frames > from + 5, `${what}: ${after.frames} frames after ${from}`);
    const view = await shot(page, `end-${what.replace(/\W+/g, "-")}.png`);
    assert.ok(near(view.at(255, 565), HEART, 40), `${what}: a heart ${view.at(255, 565)}`);
  };

  const first = await playToEnd("the first end");
  assert.equal(first.endedByExit, false);
  const over = await shot(page, "end-over.png");
  assert.ok(!near(over.at(255, 565), HEART, 40), "no heart left at the end");

  // Nothing in the quick slot, and nothing to keep of a game that is over: each says why.
  await page.keyboard.press("F9");
  assert.equal(await notice(), "No state saved yet");
  assert.equal(await endShown(), true, "an empty slot leaves the end screen");
  await page.keyboard.press("F5");
  assert.equal(await notice(), "The state could not be saved: the game is over");
  assert.equal(await slot(), null, "F5 keeps nothing");
  assert.equal(await endShown(), true);

  // Backspace held goes back into the last seconds, before the last heart
  // was lost; letting go plays on from there.
  const frames = (await now()).frames;
  await page.keyboard.down("Backspace");
  await page.clock.runFor(4000);
  assert.equal(await notice(), "Rewinding");
  assert.equal((await now()).frames, frames, "no frame of the game while rewinding");
  await page.keyboard.up("Backspace");
  await playsOn("after the rewind");
  await page.keyboard.press("F5");
  assert.equal(await notice(), "State saved");
  assert.notEqual(await slot(), null);
  await playToEnd("the end after the rewind");

  // F9 brings back the game kept just after the rewind, and it plays on.
  await page.keyboard.press("F9");
  assert.equal(await notice(), "State loaded");
  await playsOn("after F9");

  // Left through the exit button now, it is still the game of that first end.
  await page.mouse.click(756, 567);
  assert.equal(await endShown(), true);
  const left = await now();
  assert.deepEqual([left.endScore, left.endedByExit, left.scorePlace], [0, true, 0]);
  assert.equal(await page.locator("#score-note").isVisible(), false, "no word of an unkept game");
  assert.equal(await page.locator("#best-list li.new").count(), 1);
  assert.deepEqual(await kept(), table);
  assert.equal(table[0].score, first.endScore);

  await page.evaluate(() => localStorage.clear());
  assert.deepEqual(errors, [], "no console errors");
  await page.close();
});
