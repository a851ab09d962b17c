// The WebAssembly game in Node, its calls traced into a recording host:
// start-up, the calls of a frame, input, the end of the game, fresh
// instances; the art its host chooses, the picture it draws, and no heap
// allocation while a game plays.

import test from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { runGame, loadGameModule, parseInputs } from "../tools/run-game.js";
import { commandPlayer, instantiateGame, Key, Message, SCREEN_WIDTH } from "../src/glue/game-module.js";
import { RecordingHost } from "../src/glue/recording-host.js";
import { solidDds, solidDxt1, solidPng } from "./pictures.js";

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const SITE = process.env.RAVELMOOR_WEB_OUT ?? path.join(ROOT, "out/web");
const WASM = path.join(SITE, "ravelmoor.wasm");
const FONTS = {
  regular: fs.readFileSync(path.join(SITE, "fonts/regular.ttf")),
  bold: fs.readFileSync(path.join(SITE, "fonts/bold.ttf")),
};
const STRINGS = fs.readFileSync(path.join(SITE, "strings.txt"), "utf8");
const F = Math.fround;

// path, mode, frame w, h, origin x, y, region left, top, right, bottom, columns, rows
const CATALOGUE = [
  ["Media\\Mouse_Pointer.dds", 0, -1, -1, 0, 0, 0, 0, 1, 1, 1, 1],
  ["Media\\Button_Exit2.dds", 0, 47, 47, 0, 0, 0, 0, 1, 1, 1, 2],
  ["Media\\KV_Background03.dds", 2, 192, 192, 0, 0, 0, 0, 1, 1, 1, 1],
  ["Media\\KV_Background02.dds", 0, 128, 128, 0, 0, 0, 0, 1, 1, 1, 1],
  ["Media\\KV_Background01.dds", 0, 256, 256, 0, 0, 0, 0, 1, 1, 1, 1],
  ["Media\\KV_Foreground01.dds", 0, 256, 128, 0, 0, 0, 0, 1, 1, 1, 1],
  ["Media\\KV_Island01.dds", 0, 128, 128, 0, 0, 0, 0, 1, 1, 1, 1],
  ["Media\\Ship01.dds", 0, 256, 256, 0, 0, 0, 0, 1, 1, 1, 1],
  ["Media\\KV_Tobrin.dds", 0, 200, 128, 0, 128, 0, 0, F(0.9766), 1, 5, 8],
  ["Media\\Malvek.dds", 0, 200, 128, 0, 128, 0, 0, F(0.9766), 1, 5, 8],
  ["Media\\KV_Ghoul.dds", 0, 128, 128, 0, 128, 0, 0, 1, 1, 4, 4],
  ["Media\\KV_Background_Scroll_Ravelmoor.dds", 0, 800, 600, 0, 0, 0, 0, 1, 1, 1, 1],
  ["Media\\KV_Fire_Elf.dds", 0, 64, 64, 0, 64, 0, 0, 1, 1, 4, 4],
  ["Media\\KV_Gobbler.dds", 0, 128, 128, 0, 128, 0, 0, 1, 1, 4, 4],
  ["Media\\Gobbler_Pirate.dds", 0, 160, 160, 0, 160, 0, 0, 0.9375, 0.9375, 6, 3],
  ["Media\\KV_Gobbler_Shield_Low.dds", 0, 128, 128, 0, 128, 0, 0, 1, 1, 4, 4],
  ["Media\\KV_Gobbler_Shield_High.dds", 0, 128, 128, 0, 128, 0, 0, 1, 1, 4, 4],
  ["Media\\KV_Arrow.dds", 0, 48, 16, 5, 8, 0, 0, 1, 1, 1, 1],
  ["Media\\Spear.dds", 0, 128, 32, 10, 16, 0, 0, 1, 1, 1, 1],
  ["Media\\KV_Snake.dds", 0, 64, 64, 0, 64, 0, 0, 1, 1, 2, 2],
  ["Media\\KV_Hit.dds", 0, 80, 80, 40, 40, 0, 0, 0.9375, 0.9375, 3, 3],
  ["Media\\KV_Bloodbat.dds", 0, 64, 64, 0, 48, 0, 0, 1, 1, 2, 2],
  ["Media\\KV_Barrel01.dds", 0, 64, 64, 7, 59, 0, 0, 1, 1, 2, 2],
  ["Media\\Black.dds", 0, 64, 64, 0, 0, 0, 0, 1, 1, 1, 1],
  ["Media\\KV_Background_Internal_Ship.dds", 0, 256, 512, 0, 0, 0, 0, 1, 1, 1, 1],
  ["Media\\KV_Foreground_Internal_Ship.dds", 0, 256, 128, 0, 0, 0, 0, 1, 1, 1, 1],
  ["Media\\KV_Background_Beach.dds", 0, 256, 256, 0, 0, 0, 0, 1, 1, 1, 1],
  ["Media\\KV_Foreground_Beach.dds", 0, 256, 128, 0, 0, 0, 0, 1, 1, 1, 1],
  ["Media\\Skull_Cave_Entrance.dds", 0, 256, 512, 0, 0, 0, 0, 1, 1, 1, 1],
  ["Media\\Background06.dds", 2, 256, 512, 0, 0, 0, 0, 1, 1, 1, 1],
  ["Media\\Background07.dds", 2, 512, 512, 0, 0, 0, 0, 1, 1, 1, 1],
  ["Media\\Isolene.dds", 0, 128, 128, 0, 128, 0, 0, 1, 1, 4, 2],
  ["Media\\Skeleton.dds", 0, 128, 128, 0, 128, 0, 0, 1, 1, 4, 4],
  ["Media\\Nose_Goblin.dds", 0, 128, 128, 0, 128, 0, 0, 1, 1, 4, 4],
  ["Media\\Nose_Goblin_Shaman.dds", 0, 128, 128, 0, 128, 0, 0, 1, 1, 4, 4],
  ["Media\\Foreground05.dds", 0, 256, 128, 0, 0, 0, 0, 1, 1, 1, 1],
  ["Media\\Foreground04.dds", 0, 256, 64, 0, 0, 0, 0, 1, 1, 1, 1],
  ["Media\\Bottle.dds", 0, 64, 64, 32, 32, 0, 0, 1, 1, 2, 2],
  ["Media\\KV_Critter_Die.dds", 0, 64, 64, 32, 32, 0, 0, 1, 1, 2, 2],
  ["Media\\Stalactite.dds", 0, 64, 64, 0, 0, 0, 0, 1, 1, 4, 4],
  ["Media\\Heart.dds", 0, 24, 24, 12, 12, 0, 0, 1, 1, 1, 1],
];
const HERO = 9;
const HEART = 41;
const POINTER = 1;

const TITLE = "MinigamesCommon_SmallTitle|GUI_00000676";
const HEARTS_LABEL = "GUI_00000123";
const BLACK = 0xff000000;
const WHITE = 0xffffffff;

// The calls of frame `n` of a run (input, Update and RenderFrame).
function frameCalls(run, n) {
  return run.host.calls.slice(n === 0 ? 0 : run.frameEnds[n - 1], run.frameEnds[n]);
}

test("start-up loads the 41 catalogue textures in order, each its own handle, before anything else", async () => {
  const { host } = await runGame({ wasmPath: WASM, seed: 1 });
  const loads = host.calls.slice(0, CATALOGUE.length);
  assert.equal(host.callsOf("LoadTexture").length, 41);
  loads.forEach((c, i) => {
    const [p, mode, fw, fh, ox, oy, l, t, r, b, columns, rows] = CATALOGUE[i];
    assert.deepEqual(
      c,
      {
        op: "LoadTexture",
        path: p,
        mode,
        frame_w: fw,
        frame_h: fh,
        origin_x: ox,
        origin_y: oy,
        left: l,
        top: t,
        right: r,
        bottom: b,
        columns,
        rows,
        id: i + 1,
      },
      `catalogue row ${i + 1}`,
    );
  });
});

test("a frame draws the world in the view clip, then the HUD and the pointer on the whole screen", async () => {
  const run = await runGame({ wasmPath: WASM, seed: 1, frames: 2 });
  const frame = frameCalls(run, 1);
  const sprites = frame.filter((c) => c.op === "DrawSprite");
  assert.ok(sprites.length > 20, `only ${sprites.length} sprites in a frame`);

  const hero = sprites.find((c) => c.texture === HERO);
  assert.ok(hero, "the hero is drawn");
  assert.equal(hero.x, 180);
  assert.equal(hero.y, 395);

  const texts = frame.filter((c) => c.op === "DrawText");
  assert.deepEqual(
    texts.map((c) => [c.key, c.x, c.y, c.w, c.h, c.format, c.colour]),
    [
      [TITLE, 264, 4, 269, 34, 5, BLACK],
      ["MinigamesCommon_Ravelmoor_Score|0", 480, 546, 500, 200, 0, BLACK],
      [HEARTS_LABEL, 164, 546, 100, 200, 0, BLACK],
    ],
  );
  // The HUD is not clipped: the whole screen is the clip again before it.
  const firstText = frame.indexOf(texts[0]);
  const lastClip = frame.slice(0, firstText).findLast((c) => c.op === "SetClip");
  assert.deepEqual([lastClip.left, lastClip.top, lastClip.right, lastClip.bottom], [0, 0, 800, 600]);

  const hearts = sprites.filter((c) => c.texture === HEART);
  assert.deepEqual(
    hearts.map((c) => [c.x, c.y, c.frame, c.colour]),
    [
      [255, 563, 0, WHITE],
      [285, 563, 0, WHITE],
      [315, 563, 0, WHITE],
    ],
  );
  const last = frame.at(-1);
  assert.deepEqual([last.op, last.texture, last.x, last.y], ["DrawSprite", POINTER, 0, 0], "the pointer comes last");
});

test("holding the right arrow walks the hero: the scenery slides while he stays at x 180", async () => {
  const inputs = [{ frame: 1, kind: "key", message: Message.KeyDown, key: Key.Right }];
  const still = await runGame({ wasmPath: WASM, seed: 2, frames: 60 });
  const walking = await runGame({ wasmPath: WASM, seed: 2, frames: 60, inputs });
  const hero = frameCalls(walking, 59).find((c) => c.op === "DrawSprite" && c.texture === HERO);
  assert.equal(hero.x, 180);
  // The hold's wall (row 25) slides as he walks, and only then.
  const wall = (run, n) =>
    frameCalls(run, n)
      .filter((c) => c.op === "DrawSprite" && c.texture === 25)
      .map((c) => c.x);
  assert.deepEqual(wall(still, 59), wall(still, 0));
  assert.notDeepEqual(wall(walking, 59), wall(still, 59));
});

test("the jump key plays one of the four jump sounds, path intact", async () => {
  const inputs = [{ frame: 5, kind: "key", message: Message.KeyDown, key: Key.Space }];
  const { host } = await runGame({ wasmPath: WASM, seed: 4, frames: 10, inputs });
  const sounds = host.callsOf("PlaySound");
  assert.equal(sounds.length, 1);
  assert.match(sounds[0].path, /^Media\\Jump_Tobrin_0[1-4]\.wav$/);
  assert.equal(sounds[0].volume, 1000);
});

test("a left click on the exit button hands the host score 0; a click beside it does not", async () => {
  const click = (x, y) => [
    { frame: 3, kind: "mouse", message: Message.MouseMove, x, y },
    { frame: 3, kind: "mouse", message: Message.LeftDown, x, y },
  ];
  const beside = await runGame({ wasmPath: WASM, seed: 5, frames: 5, inputs: click(720, 560) });
  assert.equal(beside.host.callsOf("EndGame").length, 0);
  const on = await runGame({ wasmPath: WASM, seed: 5, frames: 5, inputs: click(750, 560) });
  assert.deepEqual(
    on.host.callsOf("EndGame").map((c) => c.score),
    [0],
  );
  // The button's hit test asks the host for its frame size.
  assert.ok(on.host.callsOf("GetFrameSize").some((c) => c.texture === 2 && c.w === 47 && c.h === 47));
});

test("a hero left alone loses his hearts, and the game hands its score over every frame after", async () => {
  const frames = 12000;
  const run = await runGame({ wasmPath: WASM, seed: 7, frames });
  const endsIn = (n) => frameCalls(run, n).filter((c) => c.op === "EndGame");
  let first = 0;
  while (first < frames && endsIn(first).length === 0) {
    ++first;
  }
  assert.ok(first < frames - 1, "the game ended");
  const score = endsIn(first)[0].score;
  for (let n = first; n < frames; ++n) {
    assert.deepEqual(
      endsIn(n).map((c) => c.score),
      [score],
      `frame ${n}`,
    );
  }
  const lastFrame = frameCalls(run, frames - 1);
  assert.equal(lastFrame.filter((c) => c.op === "DrawSprite" && c.texture === HEART).length, 0, "no hearts left");
  const gameOver = run.host.calls.filter((c) => c.op === "PlaySound" && c.path === "Media/Game_Over.mp3");
  assert.equal(gameOver.length, 1, "the game-over sound plays once");
});

test("the same seed and inputs give the same calls; each instance starts afresh", async () => {
  const inputs = [
    { frame: 2, kind: "key", message: Message.KeyDown, key: Key.Right },
    { frame: 40, kind: "key", message: Message.KeyDown, key: Key.A },
    { frame: 44, kind: "key", message: Message.KeyUp, key: Key.A },
  ];
  const first = await runGame({ wasmPath: WASM, seed: 9, frames: 300, inputs });
  const second = await runGame({ wasmPath: WASM, seed: 9, frames: 300, inputs });
  assert.deepEqual(second.host.calls, first.host.calls);
  const other = await runGame({ wasmPath: WASM, seed: 10, frames: 300, inputs });
  assert.notDeepEqual(other.host.calls, first.host.calls, "another seed, another game");

  // A new instance after a long game: module-load state again, not the old game's.
  const module = await loadGameModule(WASM);
  const host = new RecordingHost();
  const game = await instantiateGame(module, { recorder: host, drawing: false });
  game.setSeed(9);
  game.initialize();
  game.update(1 / 60);
  game.renderFrame();
  const fresh = await runGame({ wasmPath: WASM, seed: 9, frames: 1 });
  assert.deepEqual(host.calls, fresh.host.calls);
});

test("every slot answers true, also before Initialize", async () => {
  const module = await loadGameModule(WASM);
  const host = new RecordingHost();
  const game = await instantiateGame(module, { recorder: host });
  assert.equal(game.update(0.016), true);
  assert.equal(game.renderFrame(), true);
  assert.equal(game.handleKey(Message.KeyDown, Key.Right), true);
  assert.equal(game.handleMouse(Message.LeftDown, 10, 10), true);
  assert.equal(game.queryFlag(), true);
  assert.equal(host.calls.length, 0, "no host yet, so no calls");
  assert.equal(game.initialize(), true);
  assert.equal(host.callsOf("LoadTexture").length, 41);
});

// The command buffer's reader, on words written as the module writes them:
// every command reaches the host with its arguments exactly, in order, a
// plain sprite gets its angle and whole frame filled in, and a string that
// fills its last word exactly or leaves padding reads back whole.
test("the command buffer plays every call into the host in order, with its arguments exactly", () => {
  const buffer = new ArrayBuffer(512);
  const u = new Uint32Array(buffer);
  const f = new Float32Array(buffer);
  const bytes = new Uint8Array(buffer);
  let at = 2; // the commands start past a word or two of other memory
  const word = (w) => (u[at++] = w >>> 0);
  const float = (x) => (f[at++] = x);
  const string = (s) => {
    word(s.length);
    bytes.set(new TextEncoder().encode(s), at * 4);
    at += (s.length + 3) >>> 2;
  };
  (word(1), word(2), float(200), float(128), float(0), float(128), float(0), float(0), float(0.9766), float(1));
  (word(5), word(8), word(9), string("Media\\KV_Tobrin.dds"));
  (word(2), word(2), word(1), float(47), float(47));
  (word(17), word(3), float(180.5), float(-2.25), word(7), word(0x80ffffff), float(1), float(-1));
  (word(4), word(-1), float(0), float(600), word(39), float(0.5), word(0xffffffff), float(2), float(3));
  (float(0.25), float(0), float(0.75), float(1));
  (word(10), word(96), word(70), word(706), word(527));
  (word(11), float(10), float(20), float(300), float(40), word(5), word(0xff000000), string("Score|1234"));
  (word(12), float(1000), string("Media\\Hit.wav"));
  (word(13), float(1000), string("Media\\Music_01.mp3"));
  (word(15), string("Media\\Music_01.mp3"));
  (word(0), word(14));
  (word(16), word(-5));
  const start = 8;
  const count = at - 2;

  const host = new RecordingHost();
  commandPlayer()(host, { buffer }, start, count);
  const F = Math.fround;
  assert.deepEqual(
    host.calls.map((c) => c.op),
    [
      ...["LoadTexture", "GetFrameSize", "DrawSprite", "DrawSprite", "SetClip", "DrawText"],
      ...["PlaySound", "PlayMusic", "StopSound", "Reserved", "EndGame"],
    ],
  );
  const [load, size, plain, full, clip, text, sound, music, stop, reserved, end] = host.calls;
  assert.deepEqual(load, {
    op: "LoadTexture",
    path: "Media\\KV_Tobrin.dds",
    mode: 2,
    frame_w: 200,
    frame_h: 128,
    origin_x: 0,
    origin_y: 128,
    left: 0,
    top: 0,
    right: F(0.9766),
    bottom: 1,
    columns: 5,
    rows: 8,
    id: 9,
  });
  assert.deepEqual(size, { op: "GetFrameSize", texture: 2, result: true, w: 47, h: 47 });
  assert.deepEqual(
    [plain.texture, plain.x, plain.y, plain.frame, plain.angle, plain.colour, plain.sx, plain.sy],
    [3, 180.5, -2.25, 7, 0, 0x80ffffff, 1, -1],
  );
  assert.deepEqual([plain.u0, plain.v0, plain.u1, plain.v1], [0, 0, 1, 1]);
  assert.deepEqual(
    [full.texture, full.frame, full.angle, full.colour, full.u0, full.v0, full.u1, full.v1],
    [-1, 39, 0.5, 0xffffffff, F(0.25), 0, F(0.75), 1],
  );
  assert.deepEqual([clip.left, clip.top, clip.right, clip.bottom], [96, 70, 706, 527]);
  assert.deepEqual(
    [text.key, text.x, text.y, text.w, text.h, text.format, text.colour],
    ["Score|1234", 10, 20, 300, 40, 5, 0xff000000],
  );
  assert.deepEqual([sound.path, sound.volume], ["Media\\Hit.wav", 1000]);
  assert.equal(music.path, "Media\\Music_01.mp3");
  assert.equal(stop.path, "Media\\Music_01.mp3");
  assert.equal(reserved.position, 14);
  assert.equal(end.score, -5);
});

test("a command the reader does not know stops it with a message", () => {
  const buffer = new ArrayBuffer(16);
  new Uint32Array(buffer)[0] = 99;
  assert.throws(() => commandPlayer()(new RecordingHost(), { buffer }, 0, 1), /unknown command 99/);
});

// ---- The host in the module: art, picture, allocations --------------------------------
// R, G, B, A of the picture at (x, y).
const pixel = (picture, x, y) => [...picture.subarray((y * SCREEN_WIDTH + x) * 4, (y * SCREEN_WIDTH + x) * 4 + 4)];

// The hearts of the HUD (24 x 24 about their centres, the first at 255, 563)
// show whichever file of the page's the host chose for Heart.dds.
async function heartWith(media) {
  const run = await runGame({ wasmPath: WASM, seed: 1, frames: 2, drawing: true, media });
  return { colour: pixel(run.game.picture(), 250, 558), art: run.game.art() };
}

test("a texture shows the DDS the game names, else a PNG of that name, else the stand-in, names in any case", async () => {
  const green = [20, 200, 40];
  const red = [210, 30, 30];
  const file = (name, bytes) => ({ name, bytes: new Uint8Array(bytes) });
  const standIn = await heartWith([]);
  assert.deepEqual(standIn.art, { loaded: 0, standIns: 41 });
  // name: files, the colour shown
  const cases = [
    [
      "a DDS over the PNG beside it",
      [file("heart.png", solidPng(24, 24, red)), file("heart.dds", solidDds(24, 24, green))],
      green,
    ],
    ["a DDS in block compression", [file("heart.dds", solidDxt1(24, 24, 0x07e0))], [0, 255, 0]],
    ["a PNG alone", [file("heart.png", solidPng(24, 24, red))], red],
    ["a name in capitals", [file("HEART.PNG", solidPng(24, 24, red))], red],
    [
      "a damaged DDS gives way to the PNG",
      [file("heart.dds", Buffer.from("DDS not really")), file("heart.png", solidPng(24, 24, red))],
      red,
    ],
    [
      "a picture past the size a picture may have gives way",
      [file("heart.png", solidPng(24, 24, red)), file("heart.dds", solidDds(16385, 1, green))],
      red,
    ],
    ["another picture's file changes nothing", [file("hearth.png", solidPng(24, 24, red))], standIn.colour.slice(0, 3)],
  ];
  for (const [name, media, colour] of cases) {
    const shown = await heartWith(media);
    assert.deepEqual(shown.colour, [...colour, 255], name);
    const fromArt = media.some((f) => f.name.toLowerCase().startsWith("heart.")) ? 1 : 0;
    assert.deepEqual(shown.art, { loaded: fromArt, standIns: 41 - fromArt }, name);
  }
});

test("the picture is R, G, B, A bytes, every pixel opaque, and drawing changes none of the game's calls", async () => {
  const inputs = [{ frame: 1, kind: "key", message: Message.KeyDown, key: Key.Right }];
  const drawn = await runGame({
    wasmPath: WASM,
    seed: 2,
    frames: 120,
    inputs,
    drawing: true,
    fonts: FONTS,
    strings: STRINGS,
  });
  const notDrawn = await runGame({ wasmPath: WASM, seed: 2, frames: 120, inputs });
  assert.deepEqual(drawn.host.calls, notDrawn.host.calls);
  const picture = drawn.game.picture();
  assert.equal(picture.length, 800 * 600 * 4);
  let opaque = 0;
  const colours = new Set();
  for (let i = 0; i < picture.length; i += 4) {
    opaque += picture[i + 3] === 255 ? 1 : 0;
    colours.add((picture[i] << 16) | (picture[i + 1] << 8) | picture[i + 2]);
  }
  assert.equal(opaque, 800 * 600);
  assert.ok(colours.size > 50, `the frame is drawn: ${colours.size} colours`);
  // The stand-in hearts are red: red in the first byte.
  const [r, g, b] = pixel(picture, 255, 563);
  assert.ok(r > 150 && g < 80 && b < 80, `a heart: ${[r, g, b]}`);
});

test("once a level is drawn, a frame allocates nothing on the heap unless it draws a text for the first time", async () => {
  const script = fs.readFileSync(path.join(ROOT, "tests/web/inputs/walk_and_fight.txt"), "utf8");
  const texts = new Set();
  let newText = false;
  const listener = (call) => {
    if (call.op === "DrawText" && !texts.has(call.key)) {
      texts.add(call.key);
      newText = true;
    }
  };
  let before = 0;
  const allocating = [];
  let quiet = 0;
  await runGame({
    wasmPath: WASM,
    seed: 3,
    frames: 3600,
    inputs: parseInputs(script),
    drawing: true,
    fonts: FONTS,
    strings: STRINGS,
    keepCalls: false,
    listener,
    afterFrame: (frame, game) => {
      const now = game.allocations();
      if (frame > 0 && now !== before && !newText) {
        allocating.push(`frame ${frame}: ${now - before}`);
      }
      quiet += now === before ? 1 : 0;
      before = now;
      newText = false;
    },
  });
  assert.deepEqual(allocating, []);
  assert.ok(quiet > 3000, `${quiet} frames without an allocation`);
});
