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

// The ring keeps its states in buffers of its own, one per place, made the
// first time the place is filled and reused ever after: a frame's state is
// copied into the oldest place the ring lets go of, so that playing on makes
// no garbage.
export class RewindRing {
  constructor({ seconds = REWIND_SECONDS, most = REWIND_MOST_STATES } = {}) {
    this.seconds = seconds;
    this.most = most;
    // Places in ring order; the entries run from `first` for `size` places,
    // oldest first: { buffer, bytes (the state, a view of buffer), elapsed
    // (the frame's time that led to it) }.
    this.places = [];
    this.first = 0;
    this.size = 0;
    this.span = 0; // the game time the entries after the oldest cover
  }

  clear() {
    this.first = 0;
    this.size = 0;
    this.span = 0;
  }

  at(i) {
    return this.places[(this.first + i) % this.most];
  }

  // The state after a frame of `elapsed` seconds (the first state of a game
  // with 0), copied; `bytes` may be reused by the caller at once.
  push(bytes, elapsed) {
    const time = Number.isFinite(elapsed) && elapsed > 0 ? elapsed : 0;
    if (this.size === this.most) {
      this.dropOldest();
    }
    const index = (this.first + this.size) % this.most;
    let place = this.places[index];
    if (place === undefined) {
      place = { buffer: new Uint8Array(bytes.length), bytes: null, elapsed: 0 };
      this.places[index] = place;
    } else if (place.buffer.length < bytes.length) {
      place.buffer = new Uint8Array(bytes.length);
      place.bytes = null;
    }
    if (place.bytes === null || place.bytes.length !== bytes.length) {
      place.bytes = place.buffer.subarray(0, bytes.length);
    }
    place.bytes.set(bytes);
    place.elapsed = time;
    this.size++;
    this.span += time;
    // The oldest goes while the rest still reach back far enough.
    while (this.size > 1 && this.span - this.at(1).elapsed >= this.seconds) {
      this.dropOldest();
    }
  }

  dropOldest() {
    this.first = (this.first + 1) % this.most;
    this.size--;
    if (this.size > 0) {
      this.span -= this.at(0).elapsed;
      this.at(0).elapsed = 0;
    } else {
      this.span = 0;
    }
  }

  // The newest state, or null; the ring's own bytes, good until it changes.
  top() {
    return this.size > 0 ? this.at(this.size - 1).bytes : null;
  }

  // One step back: the newest state goes and the one before is the newest;
  // false, and nothing changes, when only the oldest is left.
  stepBack() {
    if (this.size < 2) {
      return false;
    }
    this.span -= this.at(this.size - 1).elapsed;
    this.size--;
    if (this.size === 1) {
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
