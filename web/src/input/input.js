// The one way the page hands the game its keys, from the keyboard, a
// controller or the on-screen buttons alike. Each source (a key on the
// keyboard, a controller's button, an on-screen button) holds at most one
// game key; the game hears a key go down when the first source presses it
// and up when the last one lets go, so a key held on two sources at once is
// one press. A pause lets go of everything.

import { Message } from "../glue/game-module.js";

export class InputPath {
  // send(message, key): hands one key message to the game.
  constructor(send, { logSize = 256 } = {}) {
    this.send = send;
    this.sources = new Map(); // source -> game key
    this.counts = new Map(); // game key -> sources holding it
    // The last key messages sent, oldest first, for people debugging the page and for tests.
    this.log = [];
    this.logSize = logSize;
  }

  deliver(message, key) {
    this.log.push([message, key]);
    if (this.log.length > this.logSize) {
      this.log.splice(0, this.log.length - this.logSize);
    }
    this.send(message, key);
  }

  holds(source) {
    return this.sources.has(source);
  }

  // The key a source holds, or undefined.
  keyOf(source) {
    return this.sources.get(source);
  }

  press(source, key) {
    if (this.sources.has(source)) {
      return false;
    }
    this.sources.set(source, key);
    const n = (this.counts.get(key) ?? 0) + 1;
    this.counts.set(key, n);
    if (n === 1) {
      this.deliver(Message.KeyDown, key);
    }
    return true;
  }

  release(source) {
    const key = this.sources.get(source);
    if (key === undefined) {
      return false;
    }
    this.sources.delete(source);
    const n = this.counts.get(key) - 1;
    if (n > 0) {
      this.counts.set(key, n);
    } else {
      this.counts.delete(key);
      this.deliver(Message.KeyUp, key);
    }
    return true;
  }

  releaseAll() {
    for (const source of [...this.sources.keys()]) {
      this.release(source);
    }
  }

  // A new game: nothing is held, and the old game hears nothing more.
  forget() {
    this.sources.clear();
    this.counts.clear();
  }
}
