// What reaches the game from the player's hands: the keyboard (through the
// key bindings, with the page's own pause and mute keys), the mouse in the
// game's 800 x 600 coordinates, game controllers and the on-screen buttons of
// a touch screen. Keys and buttons go through the one input path; a panel
// that is open takes the keyboard for itself.

import { Message, SCREEN_HEIGHT, SCREEN_WIDTH } from "../glue/game-module.js";
import { MODIFIER_CODES, gameKeyOf, keyName } from "./controls.js";

export const isTouch = () => document.body.classList.contains("touch");

// The browser tells of a controller when it is first used; until then the
// page never asks for the controllers, since asking at all keeps the browser
// polling for them, at a cost in processor time every frame.
let padsSeen = false;
window.addEventListener("gamepadconnected", () => (padsSeen = true));
export const padsWereSeen = () => padsSeen;

export const connectedPads = () => {
  if (!padsSeen) {
    return 0;
  }
  try {
    return [...(navigator.getGamepads?.() ?? [])].filter((p) => p && p.connected !== false).length;
  } catch {
    return 0; // a browser that refuses the Gamepad API
  }
};

// `play` is what the page offers its input: page (running, paused), game(),
// input (the InputPath), bindings, panels, endScreen, sound(),
// padReader, canvas, pause(), goOn(), togglePause(), startGame(), begin()
// (the first press of a game, which starts its frames), sendMouse(message, x, y). Returns pollPads(), to be called on every
// animation frame.
export function bindPageInput(play) {
  const { page, input, bindings, panels, endScreen, canvas } = play;
  // A press that may reach the game: the game is running, not paused, no panel open.
  const live = () => page.running && !page.paused && !panels.open;

  function onKeyDown(event) {
    const name = keyName(event);
    if (panels.keyDown(event, name)) {
      return;
    }
    if (!page.running) {
      if (endScreen.shown && (event.code === "Enter" || event.code === "NumpadEnter")) {
        event.preventDefault();
        play.startGame();
      }
      return;
    }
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
          play.togglePause();
        } else if (what.action === "mute") {
          panels.toggleMute();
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
    play.sound()?.resume();
    // A held key is one press: the browser's auto-repeat is not passed on. The
    // key is released as what it pressed, even if Shift changed its label since.
    if (!event.repeat) {
      play.begin();
      input.press(`key:${event.code}`, what.gameKey);
    }
  }

  // The controllers are read every frame once one has been seen.
  function pollPads() {
    if (!padsSeen) {
      return;
    }
    let pads = [];
    try {
      pads = navigator.getGamepads?.() ?? [];
    } catch {
      return;
    }
    for (const change of play.padReader.poll(pads)) {
      if (!change.down) {
        input.release(change.source);
        continue;
      }
      if (change.action === "pause") {
        if (endScreen.shown && !panels.open) {
          play.startGame();
        } else {
          play.togglePause();
        }
        continue;
      }
      if (!live()) {
        continue;
      }
      play.begin();
      play.sound()?.resume();
      input.press(change.source, gameKeyOf(change.action));
    }
  }

  function logicalPoint(event) {
    const r = canvas.getBoundingClientRect();
    return {
      x: Math.floor(((event.clientX - r.left) * SCREEN_WIDTH) / r.width),
      y: Math.floor(((event.clientY - r.top) * SCREEN_HEIGHT) / r.height),
    };
  }

  function bindMouse() {
    canvas.addEventListener("pointermove", (event) => {
      if (page.running && !page.paused && !page.waiting) {
        const p = logicalPoint(event);
        play.sendMouse(Message.MouseMove, p.x, p.y);
      }
    });
    const clicked = (event) => page.running && !page.paused && (event.button === 0 || event.button === 2);
    canvas.addEventListener("pointerdown", (event) => {
      if (clicked(event)) {
        play.sound()?.resume();
        canvas.focus();
        play.begin();
        const p = logicalPoint(event);
        play.sendMouse(event.button === 0 ? Message.LeftDown : Message.RightDown, p.x, p.y);
      }
    });
    canvas.addEventListener("pointerup", (event) => {
      if (clicked(event) && !page.waiting) {
        const p = logicalPoint(event);
        play.sendMouse(event.button === 0 ? Message.LeftUp : Message.RightUp, p.x, p.y);
      }
    });
    canvas.addEventListener("contextmenu", (event) => event.preventDefault());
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
        if (!live()) {
          return;
        }
        play.sound()?.resume();
        play.begin();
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

  window.addEventListener("keydown", onKeyDown);
  window.addEventListener("keyup", (event) => {
    input.release(`key:${event.code}`);
  });
  // A game left running in a background window loses hearts: losing focus or
  // being hidden pauses it.
  window.addEventListener("blur", () => {
    if (page.running) {
      play.pause();
    } else {
      input.forget();
    }
  });
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") {
      play.pause();
    }
  });
  bindMouse();
  bindTouch();
  return pollPads;
}
