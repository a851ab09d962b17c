// Rewinding: the page keeps the game's state after every frame, about the
// last ten seconds of play, and while Backspace or the Rewind button is held
// it steps back one kept frame per animation frame, as the native window
// does, from the end screen too, back into the last seconds of the game. The
// ring always keeps the oldest state it reached, so holding on at its end
// stays there; letting go plays on from the state shown.

// How far back the ring reaches, in seconds of game time, and the most
// states it holds whatever the frame rate (some 10 MB of states of 4 KB).
export const REWIND_SECONDS = 10;
export const REWIND_MOST_STATES = 2400;

export class RewindRing {
  constructor({ seconds = REWIND_SECONDS, most = REWIND_MOST_STATES } = {}) {
    this.seconds = seconds;
    this.most = most;
    this.entries = []; // oldest first: { bytes, elapsed } (the frame's time that led to it)
    this.span = 0; // the game time the entries after the oldest cover
  }

  get size() {
    return this.entries.length;
  }

  clear() {
    this.entries.length = 0;
    this.span = 0;
  }

  // The state after a frame of `elapsed` seconds (the first state of a game with 0).
  push(bytes, elapsed) {
    const time = Number.isFinite(elapsed) && elapsed > 0 ? elapsed : 0;
    this.entries.push({ bytes, elapsed: time });
    this.span += time;
    // The oldest goes while the rest still reach back far enough.
    const reachesWithout = () => this.span - this.entries[1].elapsed >= this.seconds;
    while (this.entries.length > 1 && (this.entries.length > this.most || reachesWithout())) {
      this.entries.shift();
      this.span -= this.entries[0].elapsed;
      this.entries[0] = { bytes: this.entries[0].bytes, elapsed: 0 };
    }
  }

  // The newest state, or null.
  top() {
    return this.entries.length > 0 ? this.entries[this.entries.length - 1].bytes : null;
  }

  // One step back: the newest state goes and the one before is the newest;
  // false, and nothing changes, when only the oldest is left.
  stepBack() {
    if (this.entries.length < 2) {
      return false;
    }
    this.span -= this.entries.pop().elapsed;
    if (this.entries.length === 1) {
      this.span = 0; // exactly, whatever the rounding of the sums
    }
    return true;
  }
}

// Backspace and the Rewind button, held. `can()` tells whether they are the
// rewind's now (a game in play or on its end screen, not paused, no panel
// open); `holding(on)` is told when the hold starts and ends.
export function installRewindKeys({ button, can, holding }) {
  let keyHeld = false;
  let buttonHeld = false;
  const update = () => holding(keyHeld || buttonHeld);
  window.addEventListener("keydown", (event) => {
    if (event.code !== "Backspace") {
      return;
    }
    event.preventDefault();
    if (!event.repeat && can()) {
      keyHeld = true;
      update();
    }
  });
  window.addEventListener("keyup", (event) => {
    if (event.code === "Backspace" && keyHeld) {
      keyHeld = false;
      update();
    }
  });
  window.addEventListener("blur", () => {
    keyHeld = false;
    buttonHeld = false;
    button?.classList.remove("down");
    update();
  });
  if (button) {
    button.addEventListener("pointerdown", (event) => {
      event.preventDefault();
      if (can()) {
        buttonHeld = true;
        button.classList.add("down");
        update();
      }
    });
    const up = () => {
      if (buttonHeld) {
        buttonHeld = false;
        button.classList.remove("down");
        update();
      }
    };
    for (const type of ["pointerup", "pointercancel", "pointerleave"]) {
      button.addEventListener(type, up);
    }
    button.addEventListener("contextmenu", (event) => event.preventDefault());
  }
}
