// The browser build's media folder (scripts/web-media.sh): an art pack's
// pictures and sounds are shipped as they are whatever the case of their
// names, stand-in sounds fill in for the sounds it lacks, and index.json
// lists what is shipped. Which picture a texture shows is the module's
// choice (module.test.js).

import test from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { spawnSync } from "node:child_process";
import { fileURLToPath } from "node:url";

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const SCRIPT = path.join(ROOT, "scripts/web-media.sh");

// A fresh pack folder, stand-in folder and output path, gone after the test.
function workFolders(t) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "ravelmoor-web-media-"));
  t.after(() => fs.rmSync(work, { recursive: true, force: true }));
  const folders = { pack: path.join(work, "pack"), standIns: path.join(work, "standins"), out: path.join(work, "out") };
  fs.mkdirSync(folders.pack);
  fs.mkdirSync(folders.standIns);
  return folders;
}

test("a pack's pictures and sounds are shipped as they are, in lower case, the first of two spellings", (t) => {
  const { pack, standIns, out } = workFolders(t);
  const put = (dir, name, text) => fs.writeFileSync(path.join(dir, name), text);

  // The pack: the spelling the README suggests, a DDS beside a PNG of one
  // name (the module chooses between them), a DDS alone, two spellings of
  // one PNG, a sound, and things that are not shipped.
  put(pack, "kv_tobrin.png", "the pack's hero");
  put(pack, "Heart.dds", "the pack's DDS heart");
  put(pack, "heart.PNG", "the pack's PNG heart");
  put(pack, "Ship01.DDS", "the pack's ship");
  put(pack, "spear.png", "spear, second in byte order");
  put(pack, "SPEAR.png", "SPEAR, first in byte order");
  put(pack, "Attack_Tobrin.WAV", "RIFF a sound");
  put(pack, "notes.txt", "not media");
  fs.mkdirSync(path.join(pack, "sub.png"));
  // The stand-in folder's pictures are never shipped: the module paints its own.
  put(standIns, "KV_Tobrin.png", "an old stand-in sheet");
  put(standIns, "Black.png", "an old stand-in sheet");
  // Something left over from an earlier build goes.
  fs.mkdirSync(out);
  put(out, "old.png", "stale");

  const run = spawnSync("bash", [SCRIPT, out, pack, standIns], { encoding: "utf8" });
  assert.equal(run.status, 0, run.stderr);

  const shipped = fs.readdirSync(out).sort();
  const listed = JSON.parse(fs.readFileSync(path.join(out, "index.json"), "utf8"));
  const expected = {
    "attack_tobrin.wav": "RIFF a sound",
    "heart.dds": "the pack's DDS heart",
    "heart.png": "the pack's PNG heart",
    "kv_tobrin.png": "the pack's hero",
    "ship01.dds": "the pack's ship",
    "spear.png": "SPEAR, first in byte order",
  };
  assert.deepEqual(listed, Object.keys(expected));
  assert.deepEqual(shipped, [...Object.keys(expected), "index.json"].sort());
  for (const [name, text] of Object.entries(expected)) {
    assert.equal(fs.readFileSync(path.join(out, name), "utf8"), text, name);
  }
});

test("with no pack, every stand-in sound is shipped in lower case; a missing pack folder is refused by name", (t) => {
  const { standIns, out } = workFolders(t);
  fs.writeFileSync(path.join(standIns, "Music_01.wav"), "a tune");
  fs.writeFileSync(path.join(standIns, "KV_Tobrin.png"), "a sheet");
  const run = spawnSync("bash", [SCRIPT, out, "", standIns], { encoding: "utf8" });
  assert.equal(run.status, 0, run.stderr);
  assert.deepEqual(JSON.parse(fs.readFileSync(path.join(out, "index.json"), "utf8")), ["music_01.wav"]);
  assert.equal(fs.readFileSync(path.join(out, "music_01.wav"), "utf8"), "a tune");

  const missing = path.join(path.dirname(out), "no-such-pack");
  const refused = spawnSync("bash", [SCRIPT, out, missing, standIns], { encoding: "utf8" });
  assert.equal(refused.status, 1);
  assert.ok(refused.stderr.includes(missing), refused.stderr);
});

test("stand-in sounds are shipped for the sounds a pack lacks, under either of a sound's extensions", (t) => {
  const { pack, standIns, out } = workFolders(t);
  // The pack has the game-over jingle as the MP3 the game names and a click;
  // the stand-ins are WAV, as the generator writes them.
  fs.writeFileSync(path.join(pack, "Game_Over.mp3"), "the pack's jingle");
  fs.writeFileSync(path.join(pack, "Click.wav"), "the pack's click");
  for (const name of ["Game_Over.wav", "Click.wav", "Heart_Gain.wav", "Music_01.wav"]) {
    fs.writeFileSync(path.join(standIns, name), `stand-in ${name}`);
  }
  const run = spawnSync("bash", [SCRIPT, out, pack, standIns], { encoding: "utf8" });
  assert.equal(run.status, 0, run.stderr);
  assert.deepEqual(JSON.parse(fs.readFileSync(path.join(out, "index.json"), "utf8")), [
    "click.wav",
    "game_over.mp3",
    "heart_gain.wav",
    "music_01.wav",
  ]);
  assert.equal(fs.readFileSync(path.join(out, "click.wav"), "utf8"), "the pack's click");
  assert.equal(fs.readFileSync(path.join(out, "music_01.wav"), "utf8"), "stand-in Music_01.wav");
});
