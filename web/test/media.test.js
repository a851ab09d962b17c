// Media paths of the game to files in the page's media folder.

import test from "node:test";
import assert from "node:assert/strict";
import { mediaName, MediaFolder } from "../src/media/media.js";

test("a game path names a file under media/, in lower case, art as PNG", () => {
  const cases = [
    ["Media\\KV_Tobrin.dds", ".png", "kv_tobrin.png"],
    ["Media/Game_Over.mp3", null, "game_over.mp3"],
    ["Media\\Jump_Tobrin_01.wav", null, "jump_tobrin_01.wav"],
    ["MEDIA\\Sub\\X.DDS", ".png", "sub/x.png"],
    ["Heart.dds", ".png", "heart.png"],
    ["Media\\.\\Black.dds", ".png", "black.png"],
    ["Media\\NoExtension", ".png", "noextension.png"],
    ["Media\\..\\secret.dds", ".png", null],
    ["\\Media\\X.dds", ".png", null],
    ["C:\\Media\\X.dds", ".png", null],
    ["Media\\", ".png", null],
    ["", null, null],
  ];
  for (const [path, extension, name] of cases) {
    assert.equal(mediaName(path, extension), name, path);
  }
});

test("the folder finds files without regard to letter case, and only those it lists", () => {
  const folder = new MediaFolder(["kv_tobrin.png", "Music_01.MP3", "b.png", "B.png"]);
  assert.equal(folder.find("Media\\KV_Tobrin.dds", ".png"), "media/kv_tobrin.png");
  assert.equal(folder.find("Media\\music_01.mp3"), "media/Music_01.MP3");
  assert.equal(folder.find("Media\\Heart.dds", ".png"), null);
  // Two names that differ only in case: the first in byte order is used.
  assert.equal(folder.find("Media\\b.dds", ".png"), "media/B.png");
});

test("a sound is found under its own name first, then as WAV or MP3 of the same name", () => {
  const folder = new MediaFolder(["game_over.wav", "click.wav", "click.mp3", "music_01.mp3"]);
  assert.equal(folder.findSound("Media/Game_Over.mp3"), "media/game_over.wav");
  assert.equal(folder.findSound("Media\\Click.wav"), "media/click.wav");
  assert.equal(folder.findSound("Media\\Click.mp3"), "media/click.mp3");
  assert.equal(folder.findSound("Media\\Music_01.wav"), "media/music_01.mp3");
  assert.equal(folder.findSound("Media\\Heart_Gain.wav"), null);
  assert.equal(folder.findSound("Media\\..\\click.wav"), null);
});
