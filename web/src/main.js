// The page: loads the game module, the strings table and whatever art and
// sound is shipped, then runs the game on the canvas — Update with the real
// elapsed time and RenderFrame on every animation frame — until EndGame,
// which shows the score and the best scores, and a button that starts a fresh
// game in a new instance of the module.
//
// Around the game the page keeps its own controls: the keyboard (keys can be
// changed in the Keys panel), game controllers, on-screen buttons on touch
// screens and the mouse all reach the game through one input path; a pause
// (P, Pause, Start, the Pause button, or the page losing focus or being
// hidden) stops the frames; the Sound panel sets the volumes; the controls
// hint covers the first screen until the first key press.
//
// Address options: ?seed=N fixes the game's random seed; ?standins draws
// stand-in art even where PNG files are shipped.

import { compileGame, instantiateGame, Message } from "./game-module.js";
import { parseStrings, resolveText } from "./strings.js";
import { CanvasHost, SCREEN_HEIGHT, SCREEN_WIDTH } from "./canvas-host.js";
import { MediaFolder } from "./media.js";
import { SoundBoard, SOUND_KEY, DEFAULT_VOLUME, acceptVolume } from "./audio.js";
import {
  ACTIONS,
  KEYS_KEY,
  KeyBindings,
  MODIFIER_CODES,
  PadReader,
  acceptBindings,
  displayKey,
  gameKeyOf,
  keyName,
} from "./controls.js";
import { InputPath } from "./input.js";
import { SCORES_KEY, ScoreTable, acceptScores } from "./scores.js";
import { keep, pageStorage, readKept } from "./storage.js";
import { installQuickSlot, showNotice } from "./quick-slot.js";

const $ = (id) => document.getElementById(id);
const canvas = $("screen");
const endPanel = $("end");
const endTitle = document.querySelector("#end h1");
const scoreOutput = $("score");
const scoreNote = $("score-note");
const bestList = $("best-list");
const bestEmpty = $("best-empty");
const againButton = $("again");
const statusLine = $("status");
const hint = $("hint");
const pausedLayer = $("paused");
const pausedHow = $("paused-how");
const pauseButton = $("pause-button");
const soundButton = $("sound-button");
const fullButton = $("full-button");
const soundPanel = $("sound-panel");
const keysPanel = $("keys-panel");
const keyTable = $("key-table");
const keysMessage = $("keys-message");
const musicVolume = $("music-volume");
const soundVolume = $("sound-volume");
const muteBox = $("mute");
const params = new URLSearchParams(location.search);
const fixedSeed = params.has("seed") ? Number(params.get("seed")) >>> 0 : null;
const forceStandIns = params.has("standins");

const createCanvas = (w, h) => {
  const c = document.createElement("canvas");
  c.width = w;
  c.height = h;
  return c;
};

const storage = pageStorage(window);
const bindings = new KeyBindings(readKept(storage, KEYS_KEY, acceptBindings));
const scores = new ScoreTable(readKept(storage, SCORES_KEY, acceptScores) ?? []);
let volume = readKept(storage, SOUND_KEY, acceptVolume) ?? { ...DEFAULT_VOLUME };

let module = null;
let images = new Map();
let strings = new Map();
let sound = null;
let game = null;
let host = null;
let starting = false;
let openPanel = null;
let listeningFor = null; // the action whose new key the Keys panel waits for
let inMouse = false; // a mouse event is being handed to the game
let last = 0;
const padReader = new PadReader();
const input = new InputPath((message, key) => game?.handleKey(message, key));

// What the page shows of itself, for people debugging it and for the tests.
const page = {
  frames: 0,
  games: 0,
  endScore: null,
  endedByExit: false,
  scorePlace: -1,
  running: false,
  paused: false,
  lastElapsed: 0,
  stats: null,
  get sound() {
    return sound;
  },
  get sent() {
    return input.log;
  },
  restart: () => startGame(),
};
window.ravelmoor = page;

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
  const media = new MediaFolder(mediaNames);
  images = forceStandIns ? new Map() : await loadImages(media);
  sound = new SoundBoard(media);
  sound.setVolume(volume);
  bindInput();
  bindPanels();
  showVolume();
  requestAnimationFrame(tick);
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
  page.running = false;
  sound?.stopAll();
  input.forget();
  endPanel.hidden = true;
  setPaused(false);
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
  page.endedByExit = false;
  page.scorePlace = -1;
  page.stats = host.stats;
  statusLine.hidden = true;
  showHint();
  page.running = true;
  if (!openPanel) {
    canvas.focus();
  }
}

// One animation frame: the controllers are read, and unless the game is over
// or paused it gets its Update and its RenderFrame. A pause lets no time pass.
function tick(now) {
  pollPads();
  if (page.running && !page.paused) {
    const elapsed = Math.max(0, now - last) / 1000;
    host.beginFrame();
    game.update(elapsed);
    page.lastElapsed = elapsed;
    game.renderFrame();
    page.frames++;
  }
  last = now;
  requestAnimationFrame(tick);
}

// ---- Pause --------------------------------------------------------------------------
const isTouch = () => document.body.classList.contains("touch");

function setPaused(paused) {
  page.paused = paused;
  pausedLayer.hidden = !paused;
  pauseButton.textContent = paused ? "Go on" : "Pause";
  sound?.hold(paused && openPanel !== soundPanel);
}

function pause() {
  if (!page.running || page.paused) {
    return;
  }
  // Keys held now would never be released: the game hears them go up.
  input.releaseAll();
  const pauseKey = displayKey(bindings.keyOf("pause"));
  pausedHow.textContent = isTouch()
    ? "Tap here to go on."
    : `Press ${pauseKey} or Pause, click here, or press Start on a controller to go on.`;
  setPaused(true);
}

function goOn() {
  if (!page.running || !page.paused || openPanel) {
    return;
  }
  setPaused(false);
  canvas.focus();
}

const togglePause = () => (page.paused ? goOn() : pause());

// ---- The controls hint ------------------------------------------------------------------
function showHint() {
  const key = (action) => `<kbd>${escapeHtml(displayKey(bindings.keyOf(action)))}</kbd>`;
  const items = [
    `${key("left")} ${key("right")} walk`,
    `${key("jump")} jump`,
    `${key("high")} ${key("medium")} ${key("low")} strike high, medium, low`,
    `${key("pause")} pause`,
  ];
  if (isTouch()) {
    items.push("or the buttons at the sides");
  }
  if (connectedPads() > 0) {
    items.push("controller: stick walks, A jumps, Y B X strike high, medium, low, Start pauses");
  }
  $("hint-keys").innerHTML = items.map((item) => `<li>${item}</li>`).join("");
  hint.hidden = false;
}

const hideHint = () => {
  hint.hidden = true;
};

function escapeHtml(s) {
  return s.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

// ---- Keyboard, mouse, controllers and touch -------------------------------------------------
function logicalPoint(event) {
  const r = canvas.getBoundingClientRect();
  return {
    x: Math.floor(((event.clientX - r.left) * SCREEN_WIDTH) / r.width),
    y: Math.floor(((event.clientY - r.top) * SCREEN_HEIGHT) / r.height),
  };
}

// The exit button ends the game from inside HandleMouse, a finished game from a frame.
function sendMouse(message, x, y) {
  inMouse = true;
  try {
    game.handleMouse(message, x, y);
  } finally {
    inMouse = false;
  }
}

function toggleMute() {
  setVolume({ ...volume, muted: !volume.muted });
}

function onKeyDown(event) {
  const name = keyName(event);
  if (listeningFor !== null) {
    event.preventDefault();
    if (name === "Escape") {
      stopListening("");
    } else if (name !== null) {
      bindKey(listeningFor, name);
    }
    return;
  }
  if (openPanel) {
    if (name === "Escape") {
      event.preventDefault();
      closePanel();
    }
    return;
  }
  if (!page.running) {
    if (!endPanel.hidden && (event.code === "Enter" || event.code === "NumpadEnter")) {
      event.preventDefault();
      startGame();
    }
    return;
  }
  hideHint();
  const what = name === null ? null : bindings.translate(name);
  if (what === null) {
    return;
  }
  if (what.gameKey === undefined) {
    // Ctrl+P and the like stay the browser's.
    if (event.ctrlKey || event.metaKey || event.altKey) {
      return;
    }
    event.preventDefault();
    if (!event.repeat) {
      if (what.action === "pause") {
        togglePause();
      } else if (what.action === "mute") {
        toggleMute();
      }
    }
    return;
  }
  // The page's own shortcuts (Ctrl+R and the like) keep working.
  if (!MODIFIER_CODES.has(what.gameKey) && !event.ctrlKey && !event.metaKey) {
    event.preventDefault();
  }
  if (page.paused) {
    return;
  }
  sound.resume();
  // A held key is one press: the browser's auto-repeat is not passed on. The
  // key is released as what it pressed, even if Shift changed its label since.
  if (!event.repeat) {
    input.press(`key:${event.code}`, what.gameKey);
  }
}

const connectedPads = () => [...(navigator.getGamepads?.() ?? [])].filter((p) => p && p.connected !== false).length;

function pollPads() {
  let pads = [];
  try {
    pads = navigator.getGamepads?.() ?? [];
  } catch {
    return;
  }
  for (const change of padReader.poll(pads)) {
    if (!change.down) {
      input.release(change.source);
      continue;
    }
    if (change.action === "pause") {
      if (!endPanel.hidden && !openPanel) {
        startGame();
      } else {
        togglePause();
      }
      continue;
    }
    if (!page.running || page.paused || openPanel) {
      continue;
    }
    hideHint();
    sound.resume();
    input.press(change.source, gameKeyOf(change.action));
  }
}

function bindTouch() {
  const coarse = () => navigator.maxTouchPoints > 0 || window.matchMedia?.("(any-pointer: coarse)").matches;
  if (coarse()) {
    document.body.classList.add("touch");
  }
  window.addEventListener(
    "pointerdown",
    (event) => {
      if (event.pointerType === "touch") {
        document.body.classList.add("touch");
      }
    },
    true,
  );
  for (const button of document.querySelectorAll("#touch button[data-action]")) {
    const action = button.dataset.action;
    const source = `touch:${action}`;
    button.addEventListener("pointerdown", (event) => {
      event.preventDefault();
      if (!page.running || page.paused || openPanel) {
        return;
      }
      sound.resume();
      hideHint();
      button.classList.add("down");
      input.press(source, gameKeyOf(action));
    });
    const up = () => {
      button.classList.remove("down");
      input.release(source);
    };
    for (const type of ["pointerup", "pointercancel", "pointerleave"]) {
      button.addEventListener(type, up);
    }
    button.addEventListener("contextmenu", (event) => event.preventDefault());
  }
}

function bindInput() {
  installQuickSlot({
    storage,
    game: () => (page.running && !page.paused && !openPanel && listeningFor === null ? game : null),
    say: (key, part) => showNotice(statusLine, resolveText(strings, part === undefined ? key : `${key}|${part}`)),
  });
  window.addEventListener("keydown", onKeyDown);
  window.addEventListener("keyup", (event) => {
    input.release(`key:${event.code}`);
  });
  // A game left running in a background window loses hearts: losing focus or
  // being hidden pauses it.
  window.addEventListener("blur", () => {
    if (page.running) {
      pause();
    } else {
      input.forget();
    }
  });
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") {
      pause();
    }
  });
  canvas.addEventListener("pointermove", (event) => {
    if (page.running && !page.paused) {
      const p = logicalPoint(event);
      sendMouse(Message.MouseMove, p.x, p.y);
    }
  });
  canvas.addEventListener("pointerdown", (event) => {
    if (!page.running || page.paused || (event.button !== 0 && event.button !== 2)) {
      return;
    }
    sound.resume();
    canvas.focus();
    const p = logicalPoint(event);
    sendMouse(event.button === 0 ? Message.LeftDown : Message.RightDown, p.x, p.y);
  });
  canvas.addEventListener("pointerup", (event) => {
    if (!page.running || page.paused || (event.button !== 0 && event.button !== 2)) {
      return;
    }
    const p = logicalPoint(event);
    sendMouse(event.button === 0 ? Message.LeftUp : Message.RightUp, p.x, p.y);
  });
  canvas.addEventListener("contextmenu", (event) => event.preventDefault());
  pausedLayer.addEventListener("click", () => goOn());
  againButton.addEventListener("click", () => startGame());
  bindTouch();
}

// ---- The end of a game and the best scores ---------------------------------------------------
// The game hands over its score once its end has come (and goes on doing so
// every frame after): the first call ends this game. A game left through the
// exit button hands over 0 from HandleMouse: it is not a finished game and
// does not enter the best scores.
function onEndGame(score) {
  if (!page.running) {
    return;
  }
  const byExit = inMouse;
  page.running = false;
  page.endScore = score;
  page.endedByExit = byExit;
  input.forget();
  sound?.stopAll();
  hideHint();
  setPaused(false);
  page.scorePlace = byExit ? -1 : scores.add(score);
  if (page.scorePlace >= 0) {
    keep(storage, SCORES_KEY, scores);
  }
  showEnd(score, byExit, page.scorePlace);
}

const dateFormat = new Intl.DateTimeFormat(undefined, { dateStyle: "medium", timeStyle: "short" });

function showEnd(score, byExit, place) {
  endTitle.textContent = resolveText(strings, "Player_GameOver");
  scoreOutput.value = resolveText(strings, `Player_FinalScore|${score}`);
  scoreNote.hidden = !byExit && place >= 0;
  scoreNote.textContent = byExit
    ? "Left through the exit button: not a finished game, so not kept among the best scores."
    : "Not among the ten best this time.";
  bestList.replaceChildren(
    ...scores.entries.map((entry, i) => {
      const li = document.createElement("li");
      const points = document.createElement("span");
      points.className = "points";
      points.textContent = String(entry.score);
      const date = document.createElement("time");
      date.dateTime = entry.date;
      date.textContent = dateFormat.format(new Date(entry.date));
      li.append(points, date);
      if (i === place) {
        li.className = "new";
        const mark = document.createElement("span");
        mark.className = "mark";
        mark.textContent = "new";
        li.append(mark);
      }
      return li;
    }),
  );
  bestEmpty.hidden = scores.entries.length > 0;
  againButton.textContent = resolveText(strings, "Player_PlayAgain");
  endPanel.hidden = false;
  if (!openPanel) {
    againButton.focus();
  }
}

// ---- The Sound and Keys panels, full screen ---------------------------------------------------
function showPanel(panel) {
  closePanel();
  pause();
  openPanel = panel;
  panel.hidden = false;
  // While the Sound panel is open the music plays on, so that its volume can be heard.
  sound?.hold(page.paused && panel !== soundPanel);
  panel.querySelector("input, button")?.focus();
}

function closePanel() {
  if (!openPanel) {
    return;
  }
  stopListening("");
  openPanel.hidden = true;
  openPanel = null;
  sound?.hold(page.paused);
  if (!endPanel.hidden) {
    againButton.focus();
  } else {
    canvas.focus();
  }
}

function setVolume(v) {
  volume = { music: v.music, sound: v.sound, muted: v.muted };
  sound?.setVolume(volume);
  volume = { ...sound.volume };
  keep(storage, SOUND_KEY, volume);
  showVolume();
}

function showVolume() {
  musicVolume.value = String(volume.music);
  soundVolume.value = String(volume.sound);
  $("music-level").value = String(volume.music);
  $("sound-level").value = String(volume.sound);
  muteBox.checked = volume.muted;
  $("mute-key").textContent = displayKey(bindings.keyOf("mute"));
  soundButton.textContent = volume.muted ? "Sound off" : "Sound";
}

function showKeys() {
  keyTable.replaceChildren(
    ...ACTIONS.map((action) => {
      const row = document.createElement("tr");
      const label = document.createElement("td");
      label.textContent = action.label;
      const cell = document.createElement("td");
      const button = document.createElement("button");
      button.type = "button";
      button.dataset.action = action.id;
      button.textContent = listeningFor === action.id ? "press a key…" : displayKey(bindings.keyOf(action.id));
      button.classList.toggle("listening", listeningFor === action.id);
      button.addEventListener("click", () => listen(action.id));
      cell.append(button);
      row.append(label, cell);
      return row;
    }),
  );
}

const labelOf = (id) => ACTIONS.find((a) => a.id === id).label;

function listen(action) {
  listeningFor = action;
  keysMessage.textContent = `Press the new key for ${labelOf(action).toLowerCase()}; Esc keeps the old one.`;
  showKeys();
}

function stopListening(message) {
  if (listeningFor === null) {
    return;
  }
  listeningFor = null;
  keysMessage.textContent = message;
  showKeys();
}

function bindKey(action, name) {
  const before = bindings.keyOf(action);
  const other = bindings.actionOf(name);
  const refused = bindings.bind(action, name);
  if (refused !== null) {
    keysMessage.textContent = `${refused}: choose another key, or Esc.`;
    return;
  }
  keep(storage, KEYS_KEY, bindings);
  let message = `${labelOf(action)}: ${displayKey(name)}.`;
  if (other !== null && other !== action) {
    message += ` ${labelOf(other)} moves to ${displayKey(before)}.`;
  }
  stopListening(message);
  showVolume();
  if (!hint.hidden) {
    showHint();
  }
  keysPanel.querySelector(`button[data-action="${action}"]`)?.focus();
}

function bindPanels() {
  pauseButton.addEventListener("click", () => {
    togglePause();
    if (page.running && !page.paused) {
      canvas.focus();
    }
  });
  soundButton.addEventListener("click", () => showPanel(soundPanel));
  $("keys-button").addEventListener("click", () => {
    keysMessage.textContent = "";
    showKeys();
    showPanel(keysPanel);
  });
  for (const close of document.querySelectorAll(".panel .close")) {
    close.addEventListener("click", () => closePanel());
  }
  $("keys-reset").addEventListener("click", () => {
    bindings.reset();
    keep(storage, KEYS_KEY, bindings);
    stopListening("");
    keysMessage.textContent = "The default keys are back.";
    showKeys();
    showVolume();
    if (!hint.hidden) {
      showHint();
    }
  });
  musicVolume.addEventListener("input", () => setVolume({ ...volume, music: Number(musicVolume.value) }));
  soundVolume.addEventListener("input", () => setVolume({ ...volume, sound: Number(soundVolume.value) }));
  muteBox.addEventListener("change", () => setVolume({ ...volume, muted: muteBox.checked }));

  fullButton.hidden = !document.fullscreenEnabled;
  fullButton.addEventListener("click", () => {
    const done = document.fullscreenElement
      ? document.exitFullscreen()
      : document.documentElement.requestFullscreen();
    done.catch((error) => console.warn(`ravelmoor: full screen: ${error.message}`));
    if (page.running && !page.paused) {
      canvas.focus();
    }
  });
  document.addEventListener("fullscreenchange", () => {
    fullButton.textContent = document.fullscreenElement ? "Leave full screen" : "Full screen";
  });
}

boot().catch((error) => {
  statusLine.hidden = false;
  statusLine.textContent = `Ravelmoor could not start: ${error.message}`;
  console.error(error);
});
