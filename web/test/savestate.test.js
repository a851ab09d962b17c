// Savestates in the WebAssembly game: a state goes on exactly in a second
// instance whose host handed out other textures, it is the native module's
// state byte for byte, a damaged one is refused and the game goes on, and
// the page's quick slot keeps states in localStorage.

import test from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { loadGameModule, runGame } from "../tools/run-game.js";
import { instantiateGame, Key, Message } from "../src/glue/game-module.js";
import { RecordingHost } from "../src/glue/recording-host.js";
import { QUICK_SLOT_STORAGE_KEY, decodeState, encodeState, loadFromSlot, saveToSlot } from "../src/glue/quick-slot.js";

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const WASM = path.join(process.env.RAVELMOOR_WEB_OUT ?? path.join(ROOT, "out/web"), "ravelmoor.wasm");

async function startGame(seed, otherTextures = 0) {
  const host = new RecordingHost({ keepCalls: false });
  const game = await instantiateGame(await loadGameModule(WASM), {
    recorder: host,
    drawing: false,
    firstTextureId: 1 + otherTextures,
  });
  game.setSeed(seed);
  game.initialize();
  return { host, game };
}

// The same keys on the same frames: walk, strike at every height, jump.
const STRIKES = [Key.A, Key.S, Key.D, Key.Space];
function play({ host, game }, frames) {
  const lines = [];
  host.listener = (call) => {
    const named = { ...call };
    if (typeof call.texture === "number" && host.textures.has(call.texture)) {
      named.texture = host.textures.get(call.texture).path;
    }
    lines.push(JSON.stringify(named));
  };
  for (let f = 0; f < frames; ++f) {
    if (f === 0) {
      game.handleKey(Message.KeyDown, Key.Right);
    }
    if (f % 15 === 0) {
      const key = STRIKES[(f / 15) % 4];
      game.handleKey(Message.KeyDown, key);
      game.handleKey(Message.KeyUp, key);
    }
    game.update(1 / 60);
    game.renderFrame();
  }
  host.listener = null;
  return lines;
}

test("a state saved in one instance goes on exactly in another whose host handed out other textures", async () => {
  const fresh = await instantiateGame(await loadGameModule(WASM), { drawing: false });
  assert.equal(fresh.saveState(), null, "nothing to save before initialize");
  const first = await startGame(5);
  assert.equal(fresh.loadState(first.game.saveState()), false, "nor to load into");
  play(first, 900);
  const state = first.game.saveState();
  assert.deepEqual([...state.subarray(0, 4)], [0x52, 0x4d, 0x53, 0x54], "the magic RMST");
  const after = play(first, 600);

  const second = await startGame(11, 7);
  play(second, 200);
  assert.equal(second.game.loadState(state), true);
  assert.deepEqual(play(second, 600), after);
});

test("a damaged state is refused and the game goes on as if it had never been offered", async () => {
  const a = await startGame(3);
  const b = await startGame(3);
  play(a, 300);
  play(b, 300);
  const damaged = a.game.saveState();
  damaged[damaged.length >> 1] ^= 0x40;
  assert.equal(b.game.loadState(damaged), false);
  assert.equal(b.game.loadState(damaged.subarray(0, 100)), false);
  assert.equal(b.game.loadState(new Uint8Array(0)), false);
  assert.deepEqual(play(b, 300), play(a, 300));
});

test("the quick slot keeps the state in localStorage as base64 and brings it back", async () => {
  const storage = new Map();
  const store = { getItem: (k) => (storage.has(k) ? storage.get(k) : null), setItem: (k, v) => storage.set(k, v) };
  const said = [];
  const say = (key, part) => said.push(part === undefined ? key : `${key}|${part}`);
  const run = await startGame(8);
  play(run, 400);

  assert.equal(loadFromSlot(run.game, store, say), false);
  assert.equal(saveToSlot(run.game, store, say), true);
  const kept = decodeState(storage.get(QUICK_SLOT_STORAGE_KEY));
  assert.deepEqual(kept, run.game.saveState());
  assert.equal(encodeState(kept), storage.get(QUICK_SLOT_STORAGE_KEY));
  const after = play(run, 300);
  assert.equal(loadFromSlot(run.game, store, say), true);
  assert.deepEqual(play(run, 300), after);

  storage.set(QUICK_SLOT_STORAGE_KEY, "not base64 at all!");
  assert.equal(loadFromSlot(run.game, store, say), false);
  const full = {
    getItem: () => null,
    setItem: () => {
      throw new DOMException("full", "QuotaExceededError");
    },
  };
  assert.equal(saveToSlot(run.game, full, say), false);
  assert.deepEqual(said, [
    "Player_StateMissing",
    "Player_StateSaved",
    "Player_StateLoaded",
    `Player_StateRefused|${QUICK_SLOT_STORAGE_KEY}`,
    "Player_StateNotSaved|QuotaExceededError",
  ]);
});

const PLAYER = process.env.RAVELMOOR_PLAYER;
test(
  "the browser build's state is the native module's, byte for byte",
  { skip: PLAYER ? false : "RAVELMOOR_PLAYER names no native player" },
  async () => {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "ravelmoor-state-"));
    try {
      const file = path.join(dir, "native.state");
      execFileSync(PLAYER, ["--headless", "--seed", "5", "--frames", "300", "--save-state", `300:${file}`]);
      const { game } = await runGame({ wasmPath: WASM, seed: 5, frames: 300, keepCalls: false });
      assert.deepEqual(game.saveState(), new Uint8Array(fs.readFileSync(file)));
    } finally {
      fs.rmSync(dir, { recursive: true, force: true });
    }
  },
);
