// The page's sound board: StopSound matches paths as the native player does
// (the table both players' tests share), and no audio is made before the
// player's first gesture; music the game starts before then begins with it.

import test from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { SoundBoard, soundKey } from "../src/sound/audio.js";
import { MediaFolder } from "../src/media/media.js";

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const SHARED_CASES = path.join(ROOT, "tests/host/sound_path_cases.json");

// A stand-in for Web Audio that tells which sources started and stopped.
function fakeAudio() {
  const made = [];
  const node = () => ({ connect: (next) => next ?? node(), gain: { value: 1 } });
  class FakeContext {
    constructor() {
      this.state = "running";
      this.destination = node();
      made.push(this);
      this.sources = [];
    }
    createGain() {
      return node();
    }
    createBufferSource() {
      const source = { ...node(), started: false, stopped: false, loop: false };
      source.start = () => (source.started = true);
      source.stop = () => (source.stopped = true);
      this.sources.push(source);
      return source;
    }
    decodeAudioData() {
      return Promise.resolve({ duration: 1 });
    }
  }
  return { made, FakeContext };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
const board = (files, options) =>
  new SoundBoard(new MediaFolder(files), {
    fetchFn: async () => ({ ok: true, arrayBuffer: async () => new ArrayBuffer(4) }),
    ...options,
  });

test("StopSound matches paths as the shared table says", async () => {
  const { cases } = JSON.parse(fs.readFileSync(SHARED_CASES, "utf8"));
  assert.ok(cases.length > 0);
  for (const c of cases) {
    assert.equal(soundKey(c.played) === soundKey(c.stopped), c.same, c.name);
  }
  // And on the board itself: a sound started under one spelling stops under another.
  const { FakeContext } = fakeAudio();
  const sounds = board(["jump_01.wav"], { AudioContextClass: FakeContext, gesture: () => true });
  sounds.resume();
  sounds.playSound("Media\\Jump_01.wav", 1000);
  await settle();
  const [source] = sounds.context.sources;
  assert.equal(source.started, true);
  sounds.stopSound("media/JUMP_01.wav");
  assert.equal(source.stopped, true);
});

test("no audio before the first gesture; the music the game started plays from it", async () => {
  const { made, FakeContext } = fakeAudio();
  let gesture = false;
  const sounds = board(["music_01.mp3", "jump_01.wav"], { AudioContextClass: FakeContext, gesture: () => gesture });
  sounds.playMusic("Media\\Music_01.mp3", 1000);
  sounds.playSound("Media\\Jump_01.wav", 1000);
  sounds.resume(); // not a gesture the browser counts
  await settle();
  assert.equal(made.length, 0, "nothing made before a gesture");
  gesture = true;
  sounds.resume();
  sounds.resume();
  await settle();
  assert.equal(made.length, 1, "one context, made at the gesture");
  const started = made[0].sources.filter((s) => s.started);
  assert.deepEqual(
    started.map((s) => s.loop),
    [true],
    "the music, looping; the sound before the gesture is not heard late",
  );

  // Music stopped before the gesture does not start with it.
  const again = fakeAudio();
  const quiet = board(["music_01.mp3"], { AudioContextClass: again.FakeContext, gesture: () => gesture });
  gesture = false;
  quiet.playMusic("Media\\Music_01.mp3", 1000);
  quiet.stopSound("media/music_01.mp3");
  gesture = true;
  quiet.resume();
  await settle();
  assert.deepEqual(again.made[0].sources, []);
});
