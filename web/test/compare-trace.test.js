// The trace comparison itself: what counts as the same host call.

import test from "node:test";
import assert from "node:assert/strict";
import { callDifference, compareTraces } from "../tools/trace-diff.js";

const sprite = (x, extra = {}) => ({ op: "DrawSprite", texture: 9, x, y: 395, frame: 0, colour: 4294967295, ...extra });

test("calls agree when operations, strings and ids match and numbers lie within 0.001", () => {
  const cases = [
    ["identical", sprite(180), sprite(180), true],
    ["a float a little off", sprite(180.0004), sprite(180), true],
    ["a float too far off", sprite(180.002), sprite(180), false],
    ["another texture", sprite(180, { texture: 10 }), sprite(180), false],
    ["another frame", sprite(180, { frame: 1 }), sprite(180), false],
    ["another operation", { op: "PlaySound", path: "a" }, { op: "PlayMusic", path: "a" }, false],
    ["another path", { op: "PlaySound", path: "Media\\a.wav" }, { op: "PlaySound", path: "Media/a.wav" }, false],
    ["a field missing", { op: "EndGame", score: 0 }, { op: "EndGame" }, false],
    ["another answer", { op: "GetFrameSize", result: true }, { op: "GetFrameSize", result: false }, false],
  ];
  for (const [name, a, b, same] of cases) {
    assert.equal(callDifference(a, b) === null, same, name);
  }
});

test("traces agree only call for call, in order and in number", () => {
  const a = [sprite(1), sprite(2), sprite(3)];
  assert.equal(compareTraces(a, [sprite(1), sprite(2), sprite(3)]).same, true);
  const swapped = compareTraces(a, [sprite(1), sprite(3), sprite(2)]);
  assert.deepEqual([swapped.same, swapped.compared], [false, 1]);
  const short = compareTraces(a, a.slice(0, 2));
  assert.deepEqual([short.same, short.compared], [false, 2]);
  assert.match(short.message, /3 calls.*2/);
});
