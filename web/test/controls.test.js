// The page's controls: key names, what each key sends with the default keys
// and after changes, keys that cannot be taken, controllers, and the one
// input path that hands the game its key messages.

import test from "node:test";
import assert from "node:assert/strict";
import { KeyBindings, PadReader, acceptBindings, keyName, padActions, PAD } from "../src/input/controls.js";
import { InputPath } from "../src/input/input.js";

const DOWN = 256;
const UP = 257;

test("a key is named by its label when a letter or digit, else by its place", () => {
  const cases = [
    [{ key: "a", code: "KeyA" }, "A"],
    [{ key: "Q", code: "KeyA" }, "Q"], // the layout's label, not the place
    [{ key: "!", code: "Digit1" }, "1"], // under Shift: the place
    [{ key: "ф", code: "KeyA" }, "A"], // another alphabet: the place
    [{ key: " ", code: "Space" }, "Space"],
    [{ key: "ArrowLeft", code: "ArrowLeft" }, "ArrowLeft"],
    [{ key: "Shift", code: "ShiftRight" }, "ShiftRight"],
    [{ key: "4", code: "Numpad4" }, "4"],
    [{ key: "Unidentified", code: "" }, null],
  ];
  for (const [event, name] of cases) {
    assert.equal(keyName(event), name, JSON.stringify(event));
  }
});

test("what each key sends: the native player's codes by default, and after actions move", () => {
  const send = (b, name) => {
    const what = b.translate(name);
    return what === null ? null : (what.gameKey ?? what.action);
  };
  const b = new KeyBindings();
  const defaults = [
    ["ArrowLeft", 37],
    ["ArrowRight", 39],
    ["Space", 32],
    ["A", 65],
    ["S", 83],
    ["D", 68],
    ["P", "pause"],
    ["Pause", "pause"],
    ["M", "mute"],
    ["ArrowUp", 38],
    ["Enter", 13],
    ["Q", 81],
    ["7", 55],
    ["ShiftLeft", 16],
    ["F5", null],
    ["Escape", null],
  ];
  for (const [name, sent] of defaults) {
    assert.equal(send(b, name), sent, name);
  }

  assert.equal(b.bind("jump", "W"), null);
  assert.equal(send(b, "W"), 32);
  assert.equal(send(b, "Space"), null, "the old jump key sends nothing");
  // An action put on a key another action holds: they change places.
  assert.equal(b.bind("low", "ArrowLeft"), null);
  assert.equal(send(b, "ArrowLeft"), 68);
  assert.equal(send(b, "D"), 37);
  assert.equal(b.bind("pause", "Space"), null);
  assert.equal(send(b, "Space"), "pause");
  assert.equal(send(b, "P"), 80, "a letter no action holds sends its own code");

  // Kept and read back as they are.
  const again = new KeyBindings(JSON.parse(JSON.stringify(b)));
  for (const name of ["W", "ArrowLeft", "D", "Space", "P", "Pause"]) {
    assert.equal(send(again, name), send(b, name), name);
  }
  b.reset();
  for (const [name, sent] of defaults) {
    assert.equal(send(b, name), sent, `${name} after reset`);
  }
});

test("keys with a use of their own cannot be taken, and kept keys that cannot be used are left out", () => {
  const b = new KeyBindings();
  for (const name of ["Escape", "Tab", "Pause", "Backspace", "F11", "F1", "MetaLeft"]) {
    assert.match(b.bind("jump", name) ?? "", /keeps its own use/, name);
  }
  assert.notEqual(b.bind("fly", "W"), null);
  assert.equal(b.keyOf("jump"), "Space");

  const kept = new KeyBindings({ jump: "Escape", high: "Q", fly: "W" });
  assert.equal(kept.keyOf("jump"), "Space");
  assert.equal(kept.keyOf("high"), "Q");
  assert.equal(kept.actionOf("W"), null);
  for (const damaged of [[], "Space", null, { jump: 32 }]) {
    assert.equal(acceptBindings(damaged), null, JSON.stringify(damaged));
  }
});

// A controller as the Gamepad API shows it, with the given buttons held.
function pad(index, held = [], x = 0) {
  const buttons = Array.from({ length: 17 }, (_, i) => ({
    pressed: held.includes(i),
    value: held.includes(i) ? 1 : 0,
  }));
  return { index, connected: true, mapping: "standard", buttons, axes: [x, 0, 0, 0] };
}

test("a controller: the D-pad or left stick walks, A jumps, X, Y, B strike low, high, medium, Start pauses", () => {
  const cases = [
    [pad(0, [PAD.left]), ["left"]],
    [pad(0, [PAD.right]), ["right"]],
    [pad(0, [], -0.8), ["left"]],
    [pad(0, [], 0.8), ["right"]],
    [pad(0, [], 0.3), []], // inside the dead zone
    [pad(0, [0]), ["jump"]], // south
    [pad(0, [2]), ["low"]], // west
    [pad(0, [3]), ["high"]], // north
    [pad(0, [1]), ["medium"]], // east
    [pad(0, [9]), ["pause"]], // Start
    [pad(0, [8, 4, 5, 6, 7, 12, 13]), []], // Back, shoulders, triggers, up and down do nothing
  ];
  for (const [p, actions] of cases) {
    assert.deepEqual([...padActions(p)].sort(), actions.sort(), JSON.stringify(actions));
  }

  const reader = new PadReader();
  const changes = (pads) =>
    reader
      .poll(pads)
      .map((c) => `${c.down ? "+" : "-"}${c.source}`)
      .sort();
  assert.deepEqual(changes([pad(0, [0])]), ["+pad0:jump"]);
  assert.deepEqual(changes([pad(0, [0])]), [], "held is one press");
  const still = [pad(0, [0])];
  assert.equal(reader.poll(still), reader.poll(still), "a poll with nothing new makes no list of its own");
  assert.deepEqual(changes([pad(0, [0], 0.9), pad(1, [3])]), ["+pad0:right", "+pad1:high"]);
  assert.deepEqual(changes([null, pad(1, [3])]), ["-pad0:jump", "-pad0:right"], "unplugged: released");
  assert.deepEqual(changes([]), ["-pad1:high"]);
});

test("one input path: a key held on two sources is one press, and a pause lets go of everything once", () => {
  const sent = [];
  const input = new InputPath((message, key) => sent.push([message, key]));
  input.press("key:ArrowRight", 39);
  input.press("pad0:right", 39);
  input.press("key:ArrowRight", 39); // the same source again
  input.press("touch:jump", 32);
  assert.deepEqual(sent, [
    [DOWN, 39],
    [DOWN, 32],
  ]);
  input.release("key:ArrowRight");
  assert.equal(sent.length, 2, "the controller still holds it");
  input.release("touch:high"); // never pressed
  input.releaseAll();
  input.releaseAll();
  assert.deepEqual(sent.slice(2).sort(), [
    [UP, 32],
    [UP, 39],
  ]);
  assert.deepEqual(input.log, sent);
  // A new game starts with nothing held, and the old one hears nothing.
  input.press("key:KeyA", 65);
  input.forget();
  input.release("key:KeyA");
  assert.deepEqual(sent.at(-1), [DOWN, 65]);
});
