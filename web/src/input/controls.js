// The player's controls: what each key, controller button and on-screen
// button does. Six actions send the game its keys (walk left and right, jump,
// the high, medium and low strikes); two belong to the page (pause, mute).
// Each action has one key, which the settings panel can change; the choice
// is kept in localStorage.
//
// A key that no action holds sends the game what the native player sends for
// it (letters and digits their capitals' codes, the arrows, Enter and the
// modifiers their own), except the codes of the six actions: once an action
// has moved to another key, its old key sends nothing.

import { Key } from "../glue/game-module.js";

export const KEYS_KEY = "ravelmoor.keys";

export const ACTIONS = Object.freeze([
  { id: "left", label: "Walk left", gameKey: Key.Left, key: "ArrowLeft" },
  { id: "right", label: "Walk right", gameKey: Key.Right, key: "ArrowRight" },
  { id: "jump", label: "Jump", gameKey: Key.Space, key: "Space" },
  { id: "high", label: "High strike", gameKey: Key.A, key: "A" },
  { id: "medium", label: "Medium strike", gameKey: Key.S, key: "S" },
  { id: "low", label: "Low strike", gameKey: Key.D, key: "D" },
  { id: "pause", label: "Pause", key: "P" },
  { id: "mute", label: "Mute", key: "M" },
]);
const BY_ID = new Map(ACTIONS.map((a) => [a.id, a]));
const ACTION_CODES = new Set(ACTIONS.filter((a) => a.gameKey !== undefined).map((a) => a.gameKey));

export const gameKeyOf = (action) => BY_ID.get(action)?.gameKey;

// Keys that always do what they do: Pause pauses, Escape closes a panel (and
// leaves full screen), Tab moves between buttons, Backspace rewinds, the
// function keys and the system keys belong to the browser.
const FIXED_KEYS = new Set([
  "Escape",
  "Tab",
  "Pause",
  "Backspace",
  "MetaLeft",
  "MetaRight",
  "ContextMenu",
  "OSLeft",
  "OSRight",
]);
const isFixed = (name) => FIXED_KEYS.has(name) || /^F\d{1,2}$/.test(name);

// Keys other than letters and digits that reach the game, as the native player sends them.
const NAMED_CODES = {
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
export const MODIFIER_CODES = new Set([16, 17, 18]);

// The name of the key a keyboard event is for: a letter or digit as the
// keyboard layout labels it, in capitals (the key's place when its label is
// none of those, as under Shift or another alphabet); any other key by its
// place on the keyboard ("ArrowLeft", "Space", "ShiftLeft").
export function keyName(event) {
  if (typeof event.key === "string" && /^[a-zA-Z0-9]$/.test(event.key)) {
    return event.key.toUpperCase();
  }
  const code = typeof event.code === "string" ? event.code : "";
  const place = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(code);
  if (place) {
    return place[1] ?? place[2];
  }
  return code === "" ? null : code;
}

// The game's code a key sends when no action holds it, or undefined.
export function defaultGameKey(name) {
  if (typeof name === "string" && /^[A-Z0-9]$/.test(name)) {
    return name.charCodeAt(0);
  }
  return NAMED_CODES[name];
}

const ARROWS = { ArrowLeft: "←", ArrowRight: "→", ArrowUp: "↑", ArrowDown: "↓" };

// A key's name as the page shows it.
export function displayKey(name) {
  if (name in ARROWS) {
    return ARROWS[name];
  }
  const side = /^(Shift|Control|Alt)(Left|Right)$/.exec(name);
  if (side) {
    return `${side[2]} ${side[1] === "Control" ? "Ctrl" : side[1]}`;
  }
  const pad = /^Numpad(.+)$/.exec(name);
  if (pad) {
    return `Numpad ${pad[1]}`;
  }
  return name;
}

export class KeyBindings {
  // stored: { action: key name } as kept; what cannot be taken is left at its default.
  constructor(stored = null) {
    this.reset();
    if (stored && typeof stored === "object") {
      for (const [action, name] of Object.entries(stored)) {
        this.bind(action, name);
      }
    }
  }

  reset() {
    this.keys = new Map(ACTIONS.map((a) => [a.id, a.key]));
  }

  keyOf(action) {
    return this.keys.get(action);
  }

  actionOf(name) {
    for (const [action, key] of this.keys) {
      if (key === name) {
        return action;
      }
    }
    return null;
  }

  // Puts `action` on the key `name`; an action that held that key takes the
  // action's old key in exchange. Returns null, or why the key cannot be used.
  bind(action, name) {
    if (!BY_ID.has(action)) {
      return `there is no action "${action}"`;
    }
    if (typeof name !== "string" || name === "") {
      return "that is not a key";
    }
    if (isFixed(name)) {
      return `${displayKey(name)} keeps its own use`;
    }
    const before = this.keys.get(action);
    const other = this.actionOf(name);
    if (other !== null && other !== action) {
      this.keys.set(other, before);
    }
    this.keys.set(action, name);
    return null;
  }

  toJSON() {
    return Object.fromEntries(this.keys);
  }

  // What a key does: { action } for the page's own actions, { gameKey } for
  // a key the game receives, or null for nothing.
  translate(name) {
    if (name === "Pause") {
      return { action: "pause" };
    }
    const action = this.actionOf(name);
    if (action !== null) {
      const gameKey = gameKeyOf(action);
      return gameKey !== undefined ? { gameKey, action } : { action };
    }
    const code = defaultGameKey(name);
    return code === undefined || ACTION_CODES.has(code) ? null : { gameKey: code };
  }
}

// Stored bindings as they were kept: an object of key names, else null.
export function acceptBindings(value) {
  if (value === null || typeof value !== "object" || Array.isArray(value)) {
    return null;
  }
  return Object.values(value).every((v) => typeof v === "string") ? value : null;
}

// ---- Game controllers (the Gamepad API's standard layout) -------------------------------
// The D-pad or the left stick walks; the south face button (A on an Xbox
// pad) jumps; west (X) strikes low, north (Y) high and east (B) medium; Start
// pauses. The native player maps SDL's controllers the same way.
export const PAD = Object.freeze({ south: 0, east: 1, west: 2, north: 3, start: 9, left: 14, right: 15 });
export const STICK_DEAD_ZONE = 0.5;
// The actions a controller can hold, each a bit of a mask: the walks, then
// the buttons of PAD_BUTTONS in order.
const PAD_ACTIONS = ["left", "right", "jump", "low", "high", "medium", "pause"];
const PAD_BUTTONS = [PAD.south, PAD.west, PAD.north, PAD.east, PAD.start];

const pressed = (pad, i) => {
  const b = pad.buttons?.[i];
  return b !== undefined && (typeof b === "object" ? Boolean(b.pressed) : b === 1);
};

// The actions a controller holds down now, as a mask of PAD_ACTIONS' bits:
// read every frame, so it makes nothing.
function padMask(pad) {
  const x = Number(pad.axes?.[0] ?? 0);
  let mask = 0;
  if (pressed(pad, PAD.left) || x < -STICK_DEAD_ZONE) {
    mask |= 1;
  }
  if (pressed(pad, PAD.right) || x > STICK_DEAD_ZONE) {
    mask |= 2;
  }
  for (let i = 0; i < PAD_BUTTONS.length; ++i) {
    if (pressed(pad, PAD_BUTTONS[i])) {
      mask |= 4 << i;
    }
  }
  return mask;
}

// The actions a controller holds down now.
export function padActions(pad) {
  const mask = padMask(pad);
  return new Set(PAD_ACTIONS.filter((_, i) => mask & (1 << i)));
}

// Turns polled controllers into presses and releases: poll() returns what
// changed since the last poll, as { source, action, down }, with a source per
// controller and action. A controller unplugged releases what it held. A
// poll in which nothing changed (nearly every frame) makes no garbage: it
// returns the same empty list.
const NO_CHANGES = Object.freeze([]);

export class PadReader {
  constructor() {
    this.held = []; // by pad index: { mask, poll (the last poll that saw it) }
    this.polls = 0;
  }

  poll(pads) {
    let changes = NO_CHANGES;
    const poll = ++this.polls;
    for (const pad of pads ?? NO_CHANGES) {
      if (!pad || pad.connected === false) {
        continue;
      }
      const mask = padMask(pad);
      const entry = (this.held[pad.index] ??= { mask: 0, poll });
      entry.poll = poll;
      if (mask !== entry.mask) {
        changes = noteChanges(changes, pad.index, entry.mask, mask);
        entry.mask = mask;
      }
    }
    for (let index = 0; index < this.held.length; ++index) {
      const entry = this.held[index];
      if (entry !== undefined && entry.poll !== poll) {
        changes = noteChanges(changes, index, entry.mask, 0);
        this.held[index] = undefined;
      }
    }
    return changes;
  }
}

// The releases, then the presses, of a controller whose mask went from
// `before` to `now`, added to `changes` (a new list the first time).
function noteChanges(changes, index, before, now) {
  const list = changes === NO_CHANGES ? [] : changes;
  for (const down of [false, true]) {
    const bits = down ? now & ~before : before & ~now;
    PAD_ACTIONS.forEach((action, i) => {
      if (bits & (1 << i)) {
        list.push({ source: `pad${index}:${action}`, action, down });
      }
    });
  }
  return list;
}
