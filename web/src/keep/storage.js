// What the page keeps between visits, in the browser's localStorage: one JSON
// value under each key ("ravelmoor.scores", "ravelmoor.keys",
// "ravelmoor.sound"). A value that cannot be read is never overwritten: it is
// set aside under "<key>.damaged-<time>" with a warning, and the page goes on
// with a fresh one (if it cannot even be set aside, it is left alone and
// nothing is kept under that key). Where storage is refused (some private modes), nothing is
// kept and the page plays all the same.

// Keys whose damaged value could not be set aside, by storage: never written.
const untouchable = new WeakMap();

export function pageStorage(win = globalThis) {
  try {
    const storage = win.localStorage;
    storage.getItem("ravelmoor.probe");
    return storage;
  } catch {
    return null;
  }
}

// The value under `key` as `accept` takes it (accept returns the value to use,
// or null for one it cannot use), or null when nothing usable is kept.
export function readKept(storage, key, accept, { now = Date.now } = {}) {
  let raw = null;
  try {
    raw = storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
  if (raw === null) {
    return null;
  }
  let value = null;
  try {
    value = accept(JSON.parse(raw));
  } catch {
    value = null;
  }
  if (value === null) {
    const aside = `${key}.damaged-${now()}`;
    try {
      storage.setItem(aside, raw);
      storage.removeItem(key);
      console.warn(`ravelmoor: the kept ${key} could not be read; it is set aside as ${aside}`);
    } catch {
      if (!untouchable.has(storage)) {
        untouchable.set(storage, new Set());
      }
      untouchable.get(storage).add(key);
      console.warn(`ravelmoor: the kept ${key} could not be read, nor set aside; it is left as it is`);
    }
  }
  return value;
}

// Keeps `value` under `key`; false when storage refuses it.
export function keep(storage, key, value) {
  if (!storage || untouchable.get(storage)?.has(key)) {
    return false;
  }
  try {
    storage.setItem(key, JSON.stringify(value));
    return true;
  } catch {
    return false;
  }
}
