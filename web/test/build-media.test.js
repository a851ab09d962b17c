// The browser build's media folder (scripts/web-media.sh): an art pack's files
// win over the exported stand-ins whatever the case of their names, a DDS wins
// over a PNG of the same name as in the native player, and index.json lists
// what is shipped.

import test from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync, spawnSync } from "node:child_process";
import { fileURLToPath } from "node:url";

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const SCRIPT = path.join(ROOT, "scripts/web-media.sh");

// An uncompressed 32-bit DDS picture of one colour, as the native reader takes it.
function solidDds(width, height, [r, g, b]) {
  const header = Buffer.alloc(128);
  header.write("DDS ", 0, "latin1");
  header.writeUInt32LE(124, 4);
  header.writeUInt32LE(0x100f, 8); // caps, height, width, pitch, pixel format
  header.writeUInt32LE(height, 12);
  header.writeUInt32LE(width, 16);
  header.writeUInt32LE(width * 4, 20);
  header.writeUInt32LE(32, 76); // pixel format size
  header.writeUInt32LE(0x41, 80); // RGB with alpha
  header.writeUInt32LE(32, 88);
  header.writeUInt32LE(0x00ff0000, 92);
  header.writeUInt32LE(0x0000ff00, 96);
  header.writeUInt32LE(0x000000ff, 100);
  header.writeUInt32LE(0xff000000, 104);
  header.writeUInt32LE(0x1000, 108); // a texture
  const pixels = Buffer.alloc(width * height * 4);
  for (let i = 0; i < width * height; ++i) {
    pixels.set([b, g, r, 255], i * 4);
  }
  return Buffer.concat([header, pixels]);
}

// A PNG of one colour, made with the same ImageMagick the script uses.
function solidPng(file, [r, g, b]) {
  execFileSync("convert", ["-size", "4x4", `xc:rgb(${r},${g},${b})`, `png:${file}`]);
}

// The colour of a shipped picture's first pixel.
function firstPixel(file) {
  return [...execFileSync("convert", [file, "-depth", "8", "rgb:-"]).subarray(0, 3)];
}

function haveConvert() {
  return spawnSync("sh", ["-c", "command -v convert"]).status === 0;
}

// A fresh pack folder, stand-in folder and output path, gone after the test.
function workFolders(t) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "ravelmoor-web-media-"));
  t.after(() => fs.rmSync(work, { recursive: true, force: true }));
  const folders = { pack: path.join(work, "pack"), standIns: path.join(work, "standins"), out: path.join(work, "out") };
  fs.mkdirSync(folders.pack);
  fs.mkdirSync(folders.standIns);
  return folders;
}

const RED = [200, 0, 0];
const GREEN = [0, 200, 0];
const BLUE = [0, 0, 200];
const GREY = [90, 90, 90];

test("pack files win over stand-ins, a DDS over its PNG, the first of two spellings as natively", (t) => {
  assert.ok(haveConvert(), "ImageMagick's convert is not installed (Debian package imagemagick)");
  const { pack, standIns, out } = workFolders(t);
  const put = (dir, name, bytes) => fs.writeFileSync(path.join(dir, name), bytes);

  // The pack: the spelling the README suggests, a DDS beside a PNG of one
  // name, a DDS alone, a broken DDS beside its PNG, two spellings of one PNG,
  // a sound, and things that are not shipped.
  solidPng(path.join(pack, "kv_tobrin.png"), RED);
  put(pack, "Heart.dds", solidDds(4, 4, GREEN));
  solidPng(path.join(pack, "heart.PNG"), RED);
  put(pack, "Ship01.DDS", solidDds(8, 4, BLUE));
  put(pack, "Bottle.dds", Buffer.from("DDS not really"));
  solidPng(path.join(pack, "bottle.png"), RED);
  solidPng(path.join(pack, "spear.png"), RED);
  solidPng(path.join(pack, "SPEAR.png"), GREEN); // "SPEAR" comes first in byte order
  put(pack, "Attack_Tobrin.WAV", Buffer.from("RIFF a sound"));
  put(pack, "notes.txt", "not media");
  fs.mkdirSync(path.join(pack, "sub.png"));
  // The stand-ins the native player exports, named as the game names its art.
  for (const name of ["KV_Tobrin.png", "Heart.png", "Ship01.png", "Bottle.png", "Spear.png", "Black.png"]) {
    solidPng(path.join(standIns, name), GREY);
  }
  // Something left over from an earlier build goes.
  fs.mkdirSync(out);
  put(out, "old.png", "stale");

  const run = spawnSync("bash", [SCRIPT, out, pack, standIns], { encoding: "utf8" });
  assert.equal(run.status, 0, run.stderr);
  assert.match(run.stderr, /Bottle\.dds could not be converted/);

  const shipped = fs.readdirSync(out).sort();
  const listed = JSON.parse(fs.readFileSync(path.join(out, "index.json"), "utf8"));
  const expected = [
    "attack_tobrin.wav",
    "black.png",
    "bottle.png",
    "heart.png",
    "kv_tobrin.png",
    "ship01.png",
    "spear.png",
  ];
  assert.deepEqual(listed, expected);
  assert.deepEqual(shipped, [...expected, "index.json"].sort());

  const colours = Object.fromEntries(
    expected.filter((n) => n.endsWith(".png")).map((n) => [n, firstPixel(path.join(out, n))]),
  );
  assert.deepEqual(colours, {
    "black.png": GREY, // no pack file: the stand-in
    "bottle.png": RED, // the DDS cannot be read: its PNG
    "heart.png": GREEN, // the DDS, not the PNG beside it
    "kv_tobrin.png": RED, // the pack's own spelling, not the stand-in
    "ship01.png": BLUE, // a DDS alone, converted
    "spear.png": GREEN, // of two spellings, the first in byte order
  });
  assert.deepEqual(
    fs.readFileSync(path.join(out, "attack_tobrin.wav")),
    fs.readFileSync(path.join(pack, "Attack_Tobrin.WAV")),
  );
});

test("with no pack, every stand-in is shipped in lower case; a missing pack folder is refused by name", (t) => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), "ravelmoor-web-media-"));
  t.after(() => fs.rmSync(work, { recursive: true, force: true }));
  const standIns = path.join(work, "standins");
  fs.mkdirSync(standIns);
  fs.writeFileSync(path.join(standIns, "KV_Tobrin.png"), "a sheet");
  const out = path.join(work, "out");
  const run = spawnSync("bash", [SCRIPT, out, "", standIns], { encoding: "utf8" });
  assert.equal(run.status, 0, run.stderr);
  assert.deepEqual(JSON.parse(fs.readFileSync(path.join(out, "index.json"), "utf8")), ["kv_tobrin.png"]);
  assert.equal(fs.readFileSync(path.join(out, "kv_tobrin.png"), "utf8"), "a sheet");

  const missing = path.join(work, "no-such-pack");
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
