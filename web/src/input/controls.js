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
const PAD_ACTIONS = [
  ["jump", PAD.south],
  ["low", PAD.west],
  ["high", PAD.north],
  ["medium", PAD.east],
  ["pause", PAD.start],
];

const pressed = (pad, i) => {
  const b = pad.buttons?.[i];
  return b !== undefined && (typeof b === "object" ? Boolean(b.pressed) : b === 1);
};

// The actions a controller holds down now.
export function padActions(pad) {
  const held = new Set();
  const x = Number(pad.axes?.[0] ?? 0);
  if (pressed(pad, PAD.left) || x < -STICK_DEAD_ZONE) {
    held.add("left");
  }
  if (pressed(pad, PAD.right) || x > STICK_DEAD_ZONE) {
    held.add("right");
  }
  for (const [action, button] of PAD_ACTIONS) {
    if (pressed(pad, button)) {
      held.add(action);
    }
  }
  return held;
}

// Turns polled controllers into presses and releases: poll() returns what
// changed since the last poll, as { source, action, down }, with a source per
// controller and action. A controller unplugged releases what it held.
export class PadReader {
  constructor() {
    this.held = new Map(); // pad index -> Set of actions
  }

  poll(pads) {
    const changes = [];
    const seen = new Set();
    for (const pad of pads ?? []) {
      if (!pad || pad.connected === false) {
        continue;
      }
      seen.add(pad.index);
      const now = padActions(pad);
      const before = this.held.get(pad.index) ?? new Set();
      for (const action of before) {
        if (!now.has(action)) {
          changes.push({ source: `pad${pad.index}:${action}`, action, down: false });
        }
      }
      for (const action of now) {
        if (!before.has(action)) {
          changes.push({ source: `pad${pad.index}:${action}`, action, down: true });
        }
      }
      this.held.set(pad.index, now);
    }
    for (const [index, before] of this.held) {
      if (!seen.has(index)) {
        for (const action of before) {
          changes.push({ source: `pad${index}:${action}`, action, down: false });
        }
        this.held.delete(index);
      }
    }
    return changes;
  }
}
