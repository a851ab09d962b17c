// The page: loads the game module, the strings table and whatever art and
// sound is shipped, then runs the game on the canvas — Update with the real
// elapsed time and RenderFrame on every animation frame, keyboard and mouse
// forwarded as the game's messages — until EndGame, which shows the score and
// a button that starts a fresh game in a new instance of the module.
//
// Address options: ?seed=N fixes the game's random seed; ?standins draws
// stand-in art even where PNG files are shipped.

import { compileGame, instantiateGame, Message, Key } from "./game-module.js";
import { parseStrings, resolveText } from "./strings.js";
import { CanvasHost, SCREEN_HEIGHT, SCREEN_WIDTH } from "./canvas-host.js";
import { MediaFolder } from "./media.js";
import { SoundBoard } from "./audio.js";
import { installQuickSlot, showNotice } from "./quick-slot.js";

// Browser keys to the game's key codes, as the native player sends them:
// letters and digits (as the keyboard layout labels them) as their capitals'
// codes, the arrows, space, Enter and the modifier keys as their own.
const NAMED_KEYS = {
  ArrowLeft: Key.Left,
  ArrowUp: 38,
  ArrowRight: Key.Right,
  ArrowDown: 40,
  Space: Key.Space,
  Enter: 13,
  NumpadEnter: 13,
  ShiftLeft: 16,
  ShiftRight: 16,
  ControlLeft: 17,
  ControlRight: 17,
  AltLeft: 18,
  AltRight: 18,
};
const MODIFIERS = new Set([16, 17, 18]);

export function gameKeyCode(event) {
  if (typeof event.key === "string" && /^[a-zA-Z0-9]$/.test(event.key)) {
    return event.key.toUpperCase().charCodeAt(0);
  }
  return NAMED_KEYS[event.code];
}

const canvas = document.getElementById("screen");
const endPanel = document.getElementById("end");
const endTitle = document.querySelector("#end h1");
const scoreOutput = document.getElementById("score");
const againButton = document.getElementById("again");
const statusLine = document.getElementById("status");
const params = new URLSearchParams(location.search);
const fixedSeed = params.has("seed") ? Number(params.get("seed")) >>> 0 : null;
const forceStandIns = params.has("standins");

const createCanvas = (w, h) => {
  const c = document.createElement("canvas");
  c.width = w;
  c.height = h;
  return c;
};

// What the page shows of itself, for people debugging it and for the tests.
const page = {
  frames: 0,
  games: 0,
  endScore: null,
  running: false,
  stats: null,
  restart: () => startGame(),
};
window.ravelmoor = page;

let module = null;
let media = null;
let images = new Map();
let strings = new Map();
let sound = null;
let game = null;
let host = null;
// Game keys held down, by the physical key that pressed them: a key is
// released as what it pressed even if Shift changed its label meanwhile.
let held = new Map();
let starting = false;
let frameRequest = 0;

async function fetchOr(url, read, fallback) {
  try {
    const r = await fetch(url);
    return r.ok ? await read(r) : fallback;
  } catch {
    return fallback;
  }
}

async function loadImages(folder) {
  const out = new Map();
  const names = [...folder.files.keys()].filter((n) => n.endsWith(".png"));
  await Promise.all(
    names.map(async (name) => {
      const img = new Image();
      img.src = folder.find(name);
      try {
        await img.decode();
        out.set(name, img);
      } catch {
        console.warn(`ravelmoor: ${name} could not be decoded; a stand-in is drawn instead`);
      }
    }),
  );
  return out;
}

async function boot() {
  const wasm = await fetch("ravelmoor.wasm");
  if (!wasm.ok) {
    throw new Error(`ravelmoor.wasm: ${wasm.status}`);
  }
  const [bytes, stringsText, mediaNames] = await Promise.all([
    wasm.arrayBuffer(),
    fetchOr("strings.txt", (r) => r.text(), ""),
    fetchOr("media/index.json", (r) => r.json(), []),
  ]);
  module = await compileGame(bytes);
  strings = parseStrings(stringsText);
  media = new MediaFolder(mediaNames);
  images = forceStandIns ? new Map() : await loadImages(media);
  sound = new SoundBoard(media);
  bindInput();
  await startGame();
}

async function startGame() {
  if (starting) {
    return;
  }
  starting = true;
  try {
    await startGameNow();
  } finally {
    starting = false;
  }
}

async function startGameNow() {
  cancelAnimationFrame(frameRequest);
  sound?.stopAll();
  held = new Map();
  endPanel.hidden = true;
  const context = canvas.getContext("2d");
  host = new CanvasHost({ context, images, strings, sound, createCanvas, onEndGame });
  game = await instantiateGame(module, host, { log: (line) => console.info(`ravelmoor: ${line}`) });
  if (fixedSeed !== null) {
    game.setSeed(fixedSeed);
  }
  game.initialize();
  page.games++;
  page.frames = 0;
  page.endScore = null;
  page.running = true;
  page.stats = host.stats;
  statusLine.hidden = true;
  canvas.focus();
  let last = performance.now();
  const frame = (now) => {
    if (!page.running) {
      return;
    }
    const elapsed = Math.max(0, now - last) / 1000;
    last = now;
    host.beginFrame();
    game.update(elapsed);
    game.renderFrame();
    page.frames++;
    if (page.running) {
      frameRequest = requestAnimationFrame(frame);
    }
  };
  frameRequest = requestAnimationFrame(frame);
}

// The game hands over its score once its end has come (and goes on doing so
// every frame after): the first call ends this game.
function onEndGame(score) {
  if (!page.running) {
    return;
  }
  page.running = false;
  page.endScore = score;
  cancelAnimationFrame(frameRequest);
  sound?.stopAll();
  endTitle.textContent = resolveText(strings, "Player_GameOver");
  scoreOutput.value = resolveText(strings, `Player_FinalScore|${score}`);
  againButton.textContent = resolveText(strings, "Player_PlayAgain");
  endPanel.hidden = false;
  againButton.focus();
}

function logicalPoint(event) {
  const r = canvas.getBoundingClientRect();
  return {
    x: Math.floor(((event.clientX - r.left) * SCREEN_WIDTH) / r.width),
    y: Math.floor(((event.clientY - r.top) * SCREEN_HEIGHT) / r.height),
  };
}

function bindInput() {
  installQuickSlot({
    game: () => (page.running ? game : null),
    say: (key, part) => showNotice(statusLine, resolveText(strings, part === undefined ? key : `${key}|${part}`)),
  });
  window.addEventListener("keydown", (event) => {
    if (!page.running) {
      if (!endPanel.hidden && (event.code === "Enter" || event.code === "NumpadEnter")) {
        event.preventDefault();
        startGame();
      }
      return;
    }
    const key = held.get(event.code) ?? gameKeyCode(event);
    if (key === undefined) {
      return;
    }
    // The page's own shortcuts (Ctrl+R and the like) keep working.
    if (!MODIFIERS.has(key) && !event.ctrlKey && !event.metaKey) {
      event.preventDefault();
    }
    sound.resume();
    // A held key is one press: the browser's auto-repeat is not passed on.
    if (!event.repeat && !held.has(event.code)) {
      held.set(event.code, key);
      game.handleKey(Message.KeyDown, key);
    }
  });
  window.addEventListener("keyup", (event) => {
    const key = held.get(event.code) ?? gameKeyCode(event);
    if (key === undefined || !page.running) {
      return;
    }
    held.delete(event.code);
    game.handleKey(Message.KeyUp, key);
  });
  // Keys still down when the page loses focus would never be released.
  window.addEventListener("blur", () => {
    if (page.running) {
      for (const key of held.values()) {
        game.handleKey(Message.KeyUp, key);
      }
    }
    held.clear();
  });
  canvas.addEventListener("pointermove", (event) => {
    if (page.running) {
      const p = logicalPoint(event);
      game.handleMouse(Message.MouseMove, p.x, p.y);
    }
  });
  canvas.addEventListener("pointerdown", (event) => {
    if (!page.running || (event.button !== 0 && event.button !== 2)) {
      return;
    }
    sound.resume();
    canvas.focus();
    const p = logicalPoint(event);
    game.handleMouse(event.button === 0 ? Message.LeftDown : Message.RightDown, p.x, p.y);
  });
  canvas.addEventListener("pointerup", (event) => {
    if (!page.running || (event.button !== 0 && event.button !== 2)) {
      return;
    }
    const p = logicalPoint(event);
    game.handleMouse(event.button === 0 ? Message.LeftUp : Message.RightUp, p.x, p.y);
  });
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  againButton.addEventListener("click", () => startGame());
}

boot().catch((error) => {
  statusLine.hidden = false;
  statusLine.textContent = `Ravelmoor could not start: ${error.message}`;
  console.error(error);
});
