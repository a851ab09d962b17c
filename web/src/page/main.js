// The page: loads the game module, the strings table, the fonts and whatever
// art and sound is shipped, then runs the game — Update with the real
// elapsed time and RenderFrame on every animation frame, the module drawing
// the frame itself and the page putting its picture on the canvas — until
// EndGame, which shows the end screen (end-screen.js) with a button that
// starts a fresh game in a new instance of the module. F9 and a held
// Backspace take a finished game back into play, as they do during play.
//
// Around the game the page keeps its own controls: the player's input
// (page-input.js) reaches the game through one input path; a pause (P,
// Pause, Start, the Pause button, or the page losing focus or being hidden)
// stops the frames; the panels (panels.js) set the volumes and the keys; the
// controls hint (hint.js) covers the first screen until the first key press.
//
// Address options: ?seed=N fixes the game's random seed; ?standins draws
// stand-in art even where art files are shipped; ?replay=FILE plays the
// input script FILE (a file of this site, as the trace tools write them) at
// one frame of 1/60 s an animation frame, from the first frame on.

import { compileGame, instantiateGame } from "../glue/game-module.js";
import { parseStrings, resolveText } from "../media/strings.js";
import { parseInputs } from "../input/input-script.js";
import { MediaFolder } from "../media/media.js";
import { fetchOr, loadArt, loadFonts } from "../media/assets.js";
import { SoundBoard, SOUND_KEY, DEFAULT_VOLUME, acceptVolume } from "../sound/audio.js";
import { KEYS_KEY, KeyBindings, PadReader, acceptBindings, displayKey } from "../input/controls.js";
import { InputPath } from "../input/input.js";
import { SCORES_KEY, ScoreTable, acceptScores } from "../keep/scores.js";
import { pageStorage, readKept } from "../keep/storage.js";
import { installQuickSlot, showNotice } from "../glue/quick-slot.js";
import { EndScreen } from "./end-screen.js";
import { Panels } from "./panels.js";
import { ControlsHint } from "./hint.js";
import { bindPageInput, connectedPads, isTouch, padsWereSeen } from "../input/page-input.js";
import { RewindRing, installRewindKeys } from "../glue/rewind.js";

const $ = (id) => document.getElementById(id);
const canvas = $("screen");
const statusLine = $("status");
const pausedLayer = $("paused");
const pauseButton = $("pause-button");
const noticeBar = $("notice");
const params = new URLSearchParams(location.search);
const fixedSeed = params.has("seed") ? Number(params.get("seed")) >>> 0 : null;
const forceStandIns = params.has("standins");
const replayFile = params.get("replay");
const REPLAY_STEP = 1 / 60;
const context = canvas.getContext("2d", { alpha: false });

const storage = pageStorage(window);
const bindings = new KeyBindings(readKept(storage, KEYS_KEY, acceptBindings));

// What the page has loaded and the game it plays.
const play = {
  module: null,
  art: [], // the art files the module chooses from: { name, bytes }
  fonts: null, // the fonts' files: { regular, bold }
  stringsText: "",
  strings: new Map(),
  sound: null,
  game: null,
  replayEvents: null, // the input script of ?replay
  replay: null, // the input script being played in this game: { events, next }
  starting: false,
  inMouse: false, // a mouse event is being handed to the game
  still: false, // a frame of no time is being drawn, which is no part of the game
  ring: new RewindRing(),
  rewinding: false, // Backspace or the Rewind button is held
  rewindNotice: null, // what the notice bar says while it is
  entered: null, // the game's place in the best scores (-1: not among them), once a finished end entered it
  last: null, // the time of the last animation frame, null after a wait without frames
  asked: false, // an animation frame has been asked for
  pollPads: () => {}, // reads the controllers
};
const input = new InputPath((message, key) => play.game?.handleKey(message, key));

// What the page shows of itself, for people debugging it and for the tests.
const page = {
  frames: 0,
  games: 0,
  endScore: null,
  endedByExit: false,
  scorePlace: -1,
  running: false,
  paused: false,
  waiting: false, // the first screen, before the first key press, click or touch
  lastElapsed: 0,
  stats: null,
  // The page's own time for each frame's work, from performance.now().
  timing: { frames: 0, total: 0, worst: 0 },
  get sound() {
    return play.sound;
  },
  get sent() {
    return input.log;
  },
  restart: () => startGame(),
};
window.ravelmoor = page;

const endScreen = new EndScreen({
  doc: document,
  scores: new ScoreTable(readKept(storage, SCORES_KEY, acceptScores) ?? []),
  storage,
  strings: () => play.strings,
});
// Where the on-screen buttons are, as the style sheet places them.
const landscape = window.matchMedia("(orientation: landscape)");
const hint = new ControlsHint({
  doc: document,
  bindings,
  isTouch,
  pads: connectedPads,
  buttonsAt: () => (landscape.matches ? "beside the picture" : "below the picture"),
});
landscape.addEventListener?.("change", () => hint.refresh());
const panels = new Panels({
  doc: document,
  bindings,
  storage,
  volume: readKept(storage, SOUND_KEY, acceptVolume) ?? { ...DEFAULT_VOLUME },
  sound: () => play.sound,
  pause: () => pause(),
  paused: () => page.paused,
  refocus: () => (endScreen.shown ? endScreen.focus() : canvas.focus()),
  keysChanged: () => hint.refresh(),
});

// An input script of this site, for ?replay.
async function loadReplay(file) {
  const url = new URL(file, location.href);
  if (url.origin !== location.origin) {
    throw new Error(`?replay takes a file of this site, not ${file}`);
  }
  const r = await fetch(url);
  if (!r.ok) {
    throw new Error(`${file}: ${r.status}`);
  }
  return parseInputs(await r.text());
}

async function boot() {
  const wasm = await fetch("ravelmoor.wasm");
  if (!wasm.ok) {
    throw new Error(`ravelmoor.wasm: ${wasm.status}`);
  }
  const [bytes, stringsText, mediaNames, fonts, replay] = await Promise.all([
    wasm.arrayBuffer(),
    fetchOr("strings.txt", (r) => r.text(), ""),
    fetchOr("media/index.json", (r) => r.json(), []),
    loadFonts(),
    replayFile !== null ? loadReplay(replayFile) : null,
  ]);
  play.module = await compileGame(bytes);
  play.stringsText = stringsText;
  play.strings = parseStrings(stringsText);
  play.fonts = fonts;
  play.replayEvents = replay;
  const media = new MediaFolder(mediaNames);
  play.art = forceStandIns ? [] : await loadArt(media);
  play.sound = new SoundBoard(media);
  play.sound.setVolume(panels.volume);
  bindInput();
  panels.bind();
  await startGame();
}

async function startGame() {
  if (play.starting) {
    return;
  }
  play.starting = true;
  try {
    await startGameNow();
  } finally {
    play.starting = false;
  }
}

async function startGameNow() {
  page.running = false;
  play.sound?.stopAll();
  input.forget();
  endScreen.hide();
  setPaused(false);
  const stats = { sounds: [], artLoaded: 0, standIns: 0 };
  play.game = await instantiateGame(play.module, {
    services: pageServices(stats),
    media: play.art,
    fonts: play.fonts,
    strings: play.stringsText,
    log: (line) => console.info(`ravelmoor: ${line}`),
  });
  if (fixedSeed !== null) {
    play.game.setSeed(fixedSeed);
  }
  play.game.initialize();
  const art = play.game.art();
  stats.artLoaded = art.loaded;
  stats.standIns = art.standIns;
  play.ring.clear();
  play.rewinding = false;
  play.entered = null;
  page.games++;
  page.frames = 0;
  page.endScore = null;
  page.endedByExit = false;
  page.scorePlace = -1;
  page.stats = stats;
  statusLine.hidden = true;
  showFirstScreen();
  play.replay = play.replayEvents ? { events: play.replayEvents, next: 0 } : null;
  if (play.replay === null) {
    hint.show();
  }
  page.waiting = play.replay === null;
  page.running = true;
  if (!panels.open) {
    canvas.focus();
  }
  wake();
}

// The first screen waits for the player, so that the controls hint can be
// read: the game gets its first Update with the first key press, click or
// touch. Until then it shows its first frame, drawn as a still (below), so
// that the waiting is no part of the game.
function showFirstScreen() {
  const start = play.game.saveState();
  if (start === null) {
    console.warn("ravelmoor: the game keeps no state; its first screen is not drawn until it starts");
    return;
  }
  play.ring.push(start, 0);
  drawStill(start);
}

// What the game asks of the page itself: its sounds (not while a still is
// drawn, which is not heard) and its end.
function pageServices(stats) {
  const heard = () => !play.still;
  return {
    playSound: (path, volume) => {
      if (heard()) {
        stats.sounds.push(path);
        play.sound?.playSound(path, volume);
      }
    },
    playMusic: (path, volume) => heard() && play.sound?.playMusic(path, volume),
    stopSound: (path) => heard() && play.sound?.stopSound(path),
    endGame: (score) => onEndGame(score),
  };
}

// The frame the module drew, on the canvas.
function showPicture() {
  play.game.showOn(context);
}

// Shows the game in `state` by a frame of no time that is neither heard nor
// counted, and puts the game back in `state`, so that it goes on from there
// exactly. The first screen and every step of a rewind are drawn so.
function drawStill(state) {
  const { game } = play;
  if (!game.loadState(state)) {
    return;
  }
  play.still = true;
  try {
    game.update(0);
    game.renderFrame();
    showPicture();
  } finally {
    play.still = false;
    game.loadState(state);
  }
}

// One step back while Backspace or the Rewind button is held; at the oldest
// kept state the game stays there.
function rewindStep() {
  play.ring.stepBack();
  const state = play.ring.top();
  if (state !== null) {
    drawStill(state);
  }
  // Said every frame of the hold: the text is looked up once.
  play.rewindNotice ??= resolveText(play.strings, "Player_Rewinding");
  showNotice(noticeBar, play.rewindNotice);
}

// A game the quick slot or the rewind took back from its end plays on.
function backIntoPlay() {
  if (page.running || !endScreen.shown) {
    return;
  }
  endScreen.hide();
  page.running = true;
  page.endScore = null;
  page.endedByExit = false;
  if (!panels.open) {
    canvas.focus();
  }
  wake();
}

function say(key, part) {
  showNotice(noticeBar, resolveText(play.strings, part === undefined ? key : `${key}|${part}`));
}

// The first key press, click or touch of a game.
function begin() {
  if (page.waiting) {
    page.waiting = false;
    hint.hide();
    wake();
  }
}

// ---- Animation frames ---------------------------------------------------------------
// The page asks for animation frames only while something needs them: a game
// in play, or a controller to read. A page that waits (its first screen, a
// pause, the end screen) asks for none, so that the browser makes no frames
// for it; whatever ends the wait wakes the frames again. The first frame
// after a wait only notes the time, so that the wait is no part of the game.
const needsFrames = () => padsWereSeen() || (page.running && !page.paused && !page.waiting);

function wake() {
  if (!play.asked && needsFrames()) {
    play.asked = true;
    requestAnimationFrame(tick);
  }
}

// One animation frame: the controllers are read, and unless the game is over,
// paused or waiting for its first press it gets its Update and its
// RenderFrame. A pause lets no time pass.
function tick(now) {
  play.asked = false;
  const start = performance.now();
  play.pollPads();
  if (play.last === null) {
    // The first frame after a wait.
  } else if (page.running && !page.paused && !page.waiting && play.rewinding) {
    rewindStep();
  } else if (page.running && !page.paused && !page.waiting) {
    const elapsed = play.replay ? replayStep() : Math.max(0, now - play.last) / 1000;
    play.game.update(elapsed);
    page.lastElapsed = elapsed;
    play.game.renderFrame();
    showPicture();
    page.frames++;
    if (page.running) {
      const state = play.game.saveStateView();
      if (state !== null) {
        play.ring.push(state, elapsed);
      }
    }
  }
  const spent = performance.now() - start;
  page.timing.frames++;
  page.timing.total += spent;
  page.timing.worst = Math.max(page.timing.worst, spent);
  play.last = needsFrames() ? now : null;
  wake();
}

// A replayed frame: the script's events of this frame, then its step.
function replayStep() {
  const { events } = play.replay;
  while (play.replay.next < events.length && events[play.replay.next].frame <= page.frames) {
    const e = events[play.replay.next++];
    if (e.kind === "key") {
      play.game.handleKey(e.message, e.key);
    } else {
      sendMouse(e.message, e.x, e.y);
    }
  }
  return REPLAY_STEP;
}

// ---- Pause --------------------------------------------------------------------------
function setPaused(paused) {
  page.paused = paused;
  pausedLayer.hidden = !paused;
  pauseButton.textContent = paused ? "Go on" : "Pause";
  play.sound?.hold(panels.holdsSound(paused));
  wake();
}

function pause() {
  if (!page.running || page.paused) {
    return;
  }
  // Keys held now would never be released: the game hears them go up.
  input.releaseAll();
  const pauseKey = displayKey(bindings.keyOf("pause"));
  $("paused-how").textContent = isTouch()
    ? "Tap here to go on."
    : `Press ${pauseKey} or Pause, click here, or press Start on a controller to go on.`;
  setPaused(true);
}

function goOn() {
  if (!page.running || !page.paused || panels.open) {
    return;
  }
  setPaused(false);
  canvas.focus();
}

const togglePause = () => (page.paused ? goOn() : pause());

// The exit button ends the game from inside HandleMouse, a finished game from a frame.
function sendMouse(message, x, y) {
  play.inMouse = true;
  try {
    play.game.handleMouse(message, x, y);
  } finally {
    play.inMouse = false;
  }
}

function bindInput() {
  installQuickSlot({
    storage,
    // F5 and F9 on the first screen start the game, as any key does; on the
    // end screen F9 takes the kept game back into play.
    game: () => {
      if (!(page.running || endScreen.shown) || page.paused || panels.open || panels.listening !== null) {
        return null;
      }
      begin();
      return play.game;
    },
    over: () => !page.running,
    say,
    // A game brought back starts the rewind afresh: what came before it is another game's past.
    loaded: () => {
      backIntoPlay();
      play.ring.clear();
      const state = play.game.saveState();
      if (state !== null) {
        play.ring.push(state, 0);
      }
    },
  });
  installRewindKeys({
    button: $("rewind-button"),
    can: () =>
      (page.running || endScreen.shown) && !page.paused && !page.waiting && !panels.open && panels.listening === null,
    // From the end screen the rewind goes back into the last seconds of the game.
    holding: (on) => {
      if (on && play.ring.size === 0) {
        say("Player_CannotRewind", "the game keeps no states");
        on = false;
      }
      if (on) {
        backIntoPlay();
        play.sound?.resume();
      }
      play.rewinding = on;
    },
  });
  play.pollPads = bindPageInput({
    page,
    game: () => play.game,
    input,
    bindings,
    panels,
    endScreen,
    hint,
    sound: () => play.sound,
    padReader: new PadReader(),
    canvas,
    pause,
    goOn,
    togglePause,
    startGame,
    begin,
    sendMouse,
  });
  // A controller seen for the first time is read every frame from then on.
  window.addEventListener("gamepadconnected", () => wake());
  pausedLayer.addEventListener("click", () => goOn());
  $("again").addEventListener("click", () => startGame());
  pauseButton.addEventListener("click", () => {
    togglePause();
    if (page.running && !page.paused) {
      canvas.focus();
    }
  });
}

// ---- The end of a game ------------------------------------------------------------------
// The game hands over its score once its end has come (and goes on doing so
// every frame after): the first call ends this game. A game left through the
// exit button hands over 0 from HandleMouse: it is not a finished game and
// does not enter the best scores. A game enters them once, at its first
// finished end; taken back into play and ended again it keeps that place.
function onEndGame(score) {
  if (!page.running || play.still) {
    return;
  }
  const byExit = play.inMouse;
  page.running = false;
  page.waiting = false;
  page.endScore = score;
  page.endedByExit = byExit;
  input.forget();
  play.sound?.stopAll();
  hint.hide();
  setPaused(false);
  if (play.entered === null && !byExit) {
    play.entered = endScreen.enter(score);
  }
  page.scorePlace = endScreen.show(score, { byExit: play.entered === null, place: play.entered ?? -1 });
  if (!panels.open) {
    endScreen.focus();
  }
}

boot().catch((error) => {
  statusLine.hidden = false;
  statusLine.textContent = `Ravelmoor could not start: ${error.message}`;
  console.error(error);
});
