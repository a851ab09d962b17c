// The page on phones and tablets, in headless Chromium with a touch screen:
// held sideways the on-screen buttons sit beside the picture, upright below
// it, and neither they nor the page's own buttons ever lie over it; every
// button is at least 40 px tall; the controls hint says where the buttons
// are; the quick slot's notice is a bar over the view, large enough to read.
// On the end screen, with the best scores full, Play again, Rewind and the
// page's buttons that still act there are on screen and uncovered.
// The screenshots are kept (see page-support.js) for people to look at.

import test from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { openPage, shotsFolder } from "./page-support.js";

// Small and large phones held both ways, and tablets.
const VIEWPORTS = [
  { width: 640, height: 360, sideways: true },
  { width: 667, height: 375, sideways: true },
  { width: 844, height: 390, sideways: true },
  { width: 915, height: 412, sideways: true },
  { width: 360, height: 640, sideways: false },
  { width: 390, height: 844, sideways: false },
  { width: 1024, height: 768, sideways: true },
  { width: 768, height: 1024, sideways: false },
];

// The buttons that act on the end screen: playing again, the rewind into
// the game's last seconds, and the page's Sound, Keys and Full screen.
const END_BUTTONS = ["again", "rewind-button", "sound-button", "keys-button", "full-button"];

// A page at this size with a touch screen.
const openTouchPage = (width, height, query, options, prepare = async () => {}) =>
  openPage(
    query,
    async (p) => {
      await p.setViewportSize({ width, height });
      const cdp = await p.context().newCDPSession(p);
      await cdp.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
      await prepare(p);
    },
    options,
  );

const overlap = (a, b) =>
  Math.max(0, Math.min(a.x + a.width, b.x + b.width) - Math.max(a.x, b.x)) *
  Math.max(0, Math.min(a.y + a.height, b.y + b.height) - Math.max(a.y, b.y));

// The rectangles of the canvas and of every button shown, as the page lays them out.
const layout = (page) =>
  page.evaluate(() => {
    const rect = (e) => {
      const r = e.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    };
    const buttons = [...document.querySelectorAll("button")]
      .filter((b) => b.offsetParent !== null && b.getClientRects().length > 0)
      .map((b) => ({ name: b.getAttribute("aria-label") ?? b.textContent.trim(), ...rect(b) }));
    return { canvas: rect(document.getElementById("screen")), buttons };
  });

for (const { width, height, sideways } of VIEWPORTS) {
  test(`${width} x ${height} with touch: buttons beside or below the picture, never over it`, async () => {
    const { page, errors } = await openTouchPage(width, height, "?seed=7&standins", { frames: 0, start: false });
    const hint = await page.locator("#hint").textContent();
    assert.match(hint, sideways ? /buttons beside the picture/ : /buttons below the picture/);

    const { canvas, buttons } = await layout(page);
    assert.ok(buttons.length >= 11, `the touch and page buttons show: ${buttons.map((b) => b.name)}`);
    // The picture keeps its proportions and as much of the screen as the buttons leave.
    assert.ok(Math.abs(canvas.width / canvas.height - 4 / 3) < 0.01, `${canvas.width} x ${canvas.height}`);
    if (sideways) {
      assert.ok(canvas.height >= 0.8 * height, `the picture is ${canvas.height} of ${height} px tall`);
    } else {
      assert.ok(canvas.width >= 0.95 * width, `the picture is ${canvas.width} of ${width} px wide`);
    }
    for (const b of buttons) {
      assert.equal(overlap(b, canvas), 0, `${b.name} (${JSON.stringify(b)}) lies over the picture ${JSON.stringify(canvas)}`);
      assert.ok(b.height >= 40, `${b.name} is ${b.height} px tall`);
      assert.ok(b.x >= 0 && b.y >= 0 && b.x + b.width <= width && b.y + b.height <= height, `${b.name} is on screen`);
      if (sideways) {
        assert.ok(b.x + b.width <= canvas.x || b.x >= canvas.x + canvas.width, `${b.name} is beside the picture`);
      }
      for (const other of buttons) {
        if (other !== b) {
          assert.equal(overlap(b, other), 0, `${b.name} and ${other.name} overlap`);
        }
      }
    }
    const name = `phone-${width}x${height}`;
    fs.writeFileSync(path.join(shotsFolder, `${name}.png`), await page.screenshot());

    // The quick slot's notice: a dark bar over the top of the view, in letters 14 px tall or more.
    await page.keyboard.press("F5");
    const bar = await page.evaluate(() => {
      const e = document.getElementById("notice");
      const r = e.getBoundingClientRect();
      const style = getComputedStyle(e);
      return { shown: !e.hidden, text: e.textContent, x: r.x, y: r.y, width: r.width, height: r.height,
        size: parseFloat(style.fontSize), background: style.backgroundColor };
    });
    assert.equal(bar.shown, true);
    assert.equal(bar.text, "State saved");
    assert.ok(bar.size >= 14, `the notice's letters are ${bar.size} px`);
    assert.ok(overlap(bar, canvas) === bar.width * bar.height, "the bar lies wholly over the picture");
    assert.ok(bar.y < canvas.y + canvas.height / 4, "in its top quarter");
    assert.match(bar.background, /rgba\(0, 0, 0, 0\.[5-9]/);
    fs.writeFileSync(path.join(shotsFolder, `${name}-notice.png`), await page.screenshot());

    // The panels' buttons are as tall on a touch screen.
    await page.click("#keys-button");
    const inPanel = (await layout(page)).buttons.filter((b) => b.height < 40);
    assert.deepEqual(inPanel.map((b) => `${b.name}: ${b.height}`), []);
    fs.writeFileSync(path.join(shotsFolder, `${name}-keys.png`), await page.screenshot());
    assert.deepEqual(errors, []);
    await page.close();
  });
}

for (const { width, height } of VIEWPORTS) {
  test(`${width} x ${height} with touch: the end screen leaves its buttons and Rewind uncovered`, async () => {
    // A full table of best scores and a game left by the exit button: the
    // tallest panel, with the note that the game was not entered.
    const best = Array.from({ length: 10 }, (_, i) => ({ score: 900 - 50 * i, date: "2024-05-01T12:00:00Z" }));
    const { page, errors } = await openTouchPage(width, height, "?seed=7&standins", { frames: 5 }, (p) =>
      p.addInitScript((table) => localStorage.setItem("ravelmoor.scores", table), JSON.stringify(best)),
    );
    // The exit button (733, 544, 47 x 47 on the 800 x 600 screen), wherever the picture is.
    const screen = await page.locator("#screen").boundingBox();
    await page.mouse.click(screen.x + (756 * screen.width) / 800, screen.y + (567 * screen.height) / 600);
    await page.waitForSelector("#end", { state: "visible" });
    assert.equal(await page.locator("#best-list li").count(), 10);
    assert.match(await page.locator("#score-note").textContent(), /exit button/);
    // Kept before the checks, to be looked at when one fails.
    fs.writeFileSync(path.join(shotsFolder, `phone-${width}x${height}-end.png`), await page.screenshot());

    // Each button whole on screen, at least 40 px tall, and the one hit at its
    // centre; the score too, not scrolled away for the button below it.
    const found = await page.evaluate(
      (ids) =>
        ids.map((id) => {
          const e = document.getElementById(id);
          const r = e.getBoundingClientRect();
          const hit = document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2);
          const what = hit ? `${hit.tagName.toLowerCase()}${hit.id ? `#${hit.id}` : ""}` : "nothing";
          return { id, x: r.x, y: r.y, width: r.width, height: r.height, hit: e.contains(hit), what };
        }),
      [...END_BUTTONS, "score"],
    );
    for (const b of found) {
      const where = `${b.id} at ${b.x}, ${b.y} (${b.width} x ${b.height})`;
      assert.ok(b.id === "score" || b.height >= 40, `${where} is 40 px tall`);
      assert.ok(b.x >= 0 && b.y >= 0 && b.x + b.width <= width && b.y + b.height <= height, `${where} is on screen`);
      assert.ok(b.hit, `${where} is covered by ${b.what}`);
    }
    assert.deepEqual(errors, []);
    await page.close();
  });
}
