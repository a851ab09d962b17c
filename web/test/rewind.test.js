// The page's rewind ring: about ten seconds of game time at any frame rate,
// within a bound on the states kept, and never emptier than its oldest state.

import test from "node:test";
import assert from "node:assert/strict";
import { REWIND_MOST_STATES, REWIND_SECONDS, RewindRing } from "../src/glue/rewind.js";

const state = (n) => Uint8Array.of(n & 255, (n >> 8) & 255);
const number = (bytes) => bytes[0] | (bytes[1] << 8);

// Pushes the first state and `frames` frames of `step` seconds; returns how
// many steps back the ring then goes, and the state it ends on.
function fillAndRewind(ring, frames, step) {
  ring.push(state(0), 0);
  for (let i = 1; i <= frames; ++i) {
    ring.push(state(i), step);
  }
  let steps = 0;
  while (ring.stepBack()) {
    ++steps;
  }
  return { steps, oldest: number(ring.top()) };
}

test("the ring reaches back about ten seconds of game time, whatever the frame rate", () => {
  for (const { fps, seconds } of [
    { fps: 30, seconds: 60 },
    { fps: 60, seconds: 60 },
    { fps: 144, seconds: 30 },
  ]) {
    const frames = fps * seconds;
    const { steps, oldest } = fillAndRewind(new RewindRing(), frames, 1 / fps);
    const reach = steps / fps;
    assert.ok(reach >= REWIND_SECONDS - 1e-9 && reach < REWIND_SECONDS + 1 / fps + 1e-9, `${fps} fps: ${reach} s`);
    assert.equal(oldest, frames - steps, `${fps} fps: the oldest is the state that many frames back`);
  }
});

test("at a very high frame rate the ring keeps its most states, the newest", () => {
  const { steps, oldest } = fillAndRewind(new RewindRing(), 4000, 1 / 1000);
  assert.equal(steps, REWIND_MOST_STATES - 1);
  assert.equal(oldest, 4000 - steps);
});

test("a short game rewinds to its first state and stays there; clear starts afresh", () => {
  const ring = new RewindRing();
  const { steps, oldest } = fillAndRewind(ring, 30, 1 / 60);
  assert.deepEqual([steps, oldest, ring.size], [30, 0, 1]);
  assert.equal(ring.stepBack(), false, "the first state stays");
  assert.equal(number(ring.top()), 0);
  // Frames that took no time (or a nonsense time) take none of the reach.
  ring.push(state(1), 0);
  ring.push(state(2), Number.NaN);
  ring.push(state(3), -1);
  assert.equal(ring.span, 0);
  ring.clear();
  assert.deepEqual([ring.size, ring.top(), ring.stepBack()], [0, null, false]);
});

test("the ring copies each state into buffers of its own, which it reuses once it is full", () => {
  const most = 50;
  const ring = new RewindRing({ most });
  const source = new Uint8Array(2);
  const buffers = new Set();
  for (let i = 0; i < most * 4; ++i) {
    source.set(state(i));
    ring.push(source, 1 / 60);
    buffers.add(ring.top().buffer);
  }
  assert.equal(buffers.size, most, "one buffer a place");
  assert.equal(ring.size, most);
  // The states are copies: the caller's bytes changed under it after each push.
  for (let i = most * 4 - 1; ring.size > 1; --i) {
    assert.equal(number(ring.top()), i);
    ring.stepBack();
  }
});
