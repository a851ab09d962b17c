// The canvas host's texts within bounds: a drawn text is cut at 1 KB between
// whole characters, and a text that failed to draw is not tried again.

import test from "node:test";
import assert from "node:assert/strict";
import { CanvasHost, TEXT_LIMIT, capText } from "../src/canvas-host.js";

// Just enough of a 2D context to draw texts, counting what reaches it.
function fakeContext({ failOn = null } = {}) {
  const ctx = {
    drawn: [],
    depth: 0,
    measureText: (s) => ({ width: s.length * 8 }),
    fillText(s) {
      if (failOn !== null && s.includes(failOn)) {
        throw new Error("no glyphs");
      }
      ctx.drawn.push(s);
    },
    save: () => ctx.depth++,
    restore: () => ctx.depth--,
  };
  for (const name of ["beginPath", "rect", "clip", "fillRect"]) {
    ctx[name] = () => {};
  }
  return ctx;
}

const utf8Length = (s) => Buffer.byteLength(s, "utf8");
const quietly = (fn) => {
  const warn = console.warn;
  const warnings = [];
  console.warn = (line) => warnings.push(line);
  try {
    fn();
  } finally {
    console.warn = warn;
  }
  return warnings;
};

test("a text is cut to 1 KB of UTF-8 between whole characters", () => {
  const cases = [
    ["short", "short"],
    ["a".repeat(TEXT_LIMIT), "a".repeat(TEXT_LIMIT)],
    ["a".repeat(TEXT_LIMIT + 1), "a".repeat(TEXT_LIMIT)],
    ["é".repeat(600), "é".repeat(512)], // two bytes each
    ["a" + "€".repeat(400), "a" + "€".repeat(341)], // three bytes each: 1 + 1023
    ["😀".repeat(300), "😀".repeat(256)], // four bytes, two UTF-16 units each
    ["ab" + "😀".repeat(300), "ab" + "😀".repeat(255)], // no half of a pair is left at the end
  ];
  for (const [text, cut] of cases) {
    const out = capText(text);
    assert.equal(out, cut, `${text.slice(0, 8)}… (${text.length})`);
    assert.ok(utf8Length(out) <= TEXT_LIMIT);
  }
});

test("a long line from the game is drawn cut to 1 KB, with one warning however often it comes", () => {
  const ctx = fakeContext();
  const host = new CanvasHost({ context: ctx });
  const line = "x".repeat(1 << 20);
  const warnings = quietly(() => {
    for (let frame = 0; frame < 3; ++frame) {
      host.drawText(line, 0, 0, 800, 30, 0, 0xffffffff);
    }
  });
  assert.equal(ctx.drawn.length, 3);
  assert.ok(ctx.drawn.every((s) => s === "x".repeat(TEXT_LIMIT)));
  assert.equal(warnings.length, 1);
  assert.equal(ctx.depth, 1, "the context's saved states are balanced");
});

test("a text that failed to draw is left out from then on, and the other texts are still drawn", () => {
  const ctx = fakeContext({ failOn: "broken" });
  const host = new CanvasHost({ context: ctx });
  let thrown = null;
  const warnings = quietly(() => {
    try {
      for (let frame = 0; frame < 5; ++frame) {
        host.beginFrame();
        host.drawText("a broken text", 0, 0, 800, 30, 0, 0xffffffff);
        host.drawText("fine", 0, 40, 800, 30, 0, 0xffffffff);
      }
    } catch (error) {
      thrown = error;
    }
  });
  assert.equal(thrown, null, "a failing text never reaches the game");
  assert.deepEqual(ctx.drawn, ["fine", "fine", "fine", "fine", "fine"]);
  assert.equal(warnings.length, 1, "tried once, warned once");
  assert.equal(ctx.depth, 1, "the failed text's saved state is restored");
});
