// The page's quick slot, on the window's keys: F5 keeps the whole game in the
// browser's localStorage and F9 brings it back. The state is stored as base64
// under "ravelmoor.quick-state". A state the game refuses (damaged, or from
// another version) says so on screen and the game goes on; where the browser
// keeps nothing (`storage` null), F5 says so. F9 answers on the end screen
// too, and takes the kept game back into play.

export const QUICK_SLOT_STORAGE_KEY = "ravelmoor.quick-state";

export function encodeState(bytes) {
  let text = "";
  for (let i = 0; i < bytes.length; i += 0x8000) {
    text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  }
  return btoa(text);
}

// The bytes of a stored state, or null when the text is not base64.
export function decodeState(text) {
  try {
    const raw = atob(text);
    const bytes = new Uint8Array(raw.length);
    for (let i = 0; i < raw.length; ++i) {
      bytes[i] = raw.charCodeAt(i);
    }
    return bytes;
  } catch {
    return null;
  }
}

// F5 saves, F9 loads. `game()` is the running game or null; `say(key, part)`
// shows a text of the strings table, with `part` for its %s.
export function saveToSlot(game, storage, say) {
  const bytes = game.saveState();
  if (!bytes) {
    say("Player_StateNotSaved", "the game has not started");
    return false;
  }
  if (!storage) {
    say("Player_StateNotSaved", "this browser keeps nothing for the page");
    return false;
  }
  try {
    storage.setItem(QUICK_SLOT_STORAGE_KEY, encodeState(bytes));
  } catch (error) {
    say("Player_StateNotSaved", error.name);
    return false;
  }
  say("Player_StateSaved");
  return true;
}

export function loadFromSlot(game, storage, say) {
  let text = null;
  try {
    text = storage?.getItem(QUICK_SLOT_STORAGE_KEY) ?? null;
  } catch {
    text = null;
  }
  if (text === null) {
    say("Player_StateMissing");
    return false;
  }
  const bytes = decodeState(text);
  if (!bytes || !game.loadState(bytes)) {
    say("Player_StateRefused", QUICK_SLOT_STORAGE_KEY);
    return false;
  }
  say("Player_StateLoaded");
  return true;
}

// `over()` tells whether the game shown is over (its end screen): F5 keeps
// nothing then, and says so, while F9 takes the kept game back into play.
// `loaded()` is told after F9 has put a kept game in place.
export function installQuickSlot({ game, say, storage, over = () => false, loaded = () => {} }) {
  window.addEventListener("keydown", (event) => {
    if (event.code !== "F5" && event.code !== "F9") {
      return;
    }
    // F5 would reload the page.
    event.preventDefault();
    const running = game();
    if (event.repeat || !running) {
      return;
    }
    if (event.code === "F9") {
      if (loadFromSlot(running, storage, say)) {
        loaded();
      }
    } else if (over()) {
      say("Player_StateNotSaved", "the game is over");
    } else {
      saveToSlot(running, storage, say);
    }
  });
}

// Shows `text` in `element` for two seconds. Said again while it shows (a
// rewind says so every frame) it only stays on longer: the page is written
// to when the text changes, and one timer at a time waits to take it away.
const NOTICE_MS = 2000;

export function showNotice(element, text) {
  if (element.hidden || element.noticeText !== text) {
    element.textContent = text;
    element.noticeText = text;
    element.hidden = false;
  }
  element.noticeUntil = performance.now() + NOTICE_MS;
  if (!element.noticeTimer) {
    hideNoticeLater(element, NOTICE_MS);
  }
}

function hideNoticeLater(element, ms) {
  element.noticeTimer = setTimeout(() => {
    const left = element.noticeUntil - performance.now();
    if (left > 0) {
      hideNoticeLater(element, left);
    } else {
      element.noticeTimer = null;
      element.hidden = true;
    }
  }, ms);
}
