// The page's own panels and buttons around the game: the Sound panel (music
// and sound volumes, mute), the Keys panel (a new key for any action, kept in
// localStorage) and full screen. Opening a panel pauses the game; while the
// Sound panel is open the music plays on, so that its level can be heard.

import { ACTIONS, KEYS_KEY, displayKey } from "../input/controls.js";
import { SOUND_KEY } from "../sound/audio.js";
import { keep } from "../keep/storage.js";

export class Panels {
  // bindings: the KeyBindings; volume: the kept volumes; sound(): the
  // SoundBoard or null; pause() pauses the game and paused() tells whether
  // it is; refocus() gives the keyboard back to the game or the end panel;
  // keysChanged(): after any change of keys.
  constructor({ doc, bindings, storage, volume, sound, pause, paused, refocus, keysChanged }) {
    this.doc = doc;
    this.bindings = bindings;
    this.storage = storage;
    this.volume = volume;
    this.sound = sound;
    this.pause = pause;
    this.paused = paused;
    this.refocus = refocus;
    this.keysChanged = keysChanged;
    this.open = null; // the panel shown, or null
    this.listening = null; // the action whose new key the Keys panel waits for
    const $ = (id) => doc.getElementById(id);
    this.soundPanel = $("sound-panel");
    this.keysPanel = $("keys-panel");
    this.keyTable = $("key-table");
    this.keysMessage = $("keys-message");
    this.musicVolume = $("music-volume");
    this.soundVolume = $("sound-volume");
    this.muteBox = $("mute");
    this.soundButton = $("sound-button");
    this.fullButton = $("full-button");
    this.$ = $;
  }

  // Whether the music should wait where it is while the game is paused.
  holdsSound(paused) {
    return paused && this.open !== this.soundPanel;
  }

  show(panel) {
    this.close();
    this.pause();
    this.open = panel;
    panel.hidden = false;
    this.sound()?.hold(this.holdsSound(this.paused()));
    panel.querySelector("input, button")?.focus();
  }

  close() {
    if (!this.open) {
      return;
    }
    this.stopListening("");
    this.open.hidden = true;
    this.open = null;
    this.sound()?.hold(this.paused());
    this.refocus();
  }

  // A key pressed while a panel is open or waits for a key: true when the
  // panel took it, and the game must not hear it.
  keyDown(event, name) {
    if (this.listening !== null) {
      event.preventDefault();
      if (name === "Escape") {
        this.stopListening("");
      } else if (name !== null) {
        this.bindKey(this.listening, name);
      }
      return true;
    }
    if (this.open) {
      if (name === "Escape") {
        event.preventDefault();
        this.close();
      }
      return true;
    }
    return false;
  }

  // ---- Sound ----------------------------------------------------------------------------
  setVolume(v) {
    const sound = this.sound();
    sound?.setVolume({ music: v.music, sound: v.sound, muted: v.muted });
    this.volume = sound ? { ...sound.volume } : { music: v.music, sound: v.sound, muted: v.muted };
    keep(this.storage, SOUND_KEY, this.volume);
    this.showVolume();
  }

  toggleMute() {
    this.setVolume({ ...this.volume, muted: !this.volume.muted });
  }

  showVolume() {
    const { music, sound, muted } = this.volume;
    this.musicVolume.value = String(music);
    this.soundVolume.value = String(sound);
    this.$("music-level").value = String(music);
    this.$("sound-level").value = String(sound);
    this.muteBox.checked = muted;
    this.$("mute-key").textContent = displayKey(this.bindings.keyOf("mute"));
    this.soundButton.textContent = muted ? "Sound off" : "Sound";
  }

  // ---- Keys -----------------------------------------------------------------------------
  showKeys() {
    this.keyTable.replaceChildren(
      ...ACTIONS.map((action) => {
        const row = this.doc.createElement("tr");
        const label = this.doc.createElement("td");
        label.textContent = action.label;
        const cell = this.doc.createElement("td");
        const button = this.doc.createElement("button");
        button.type = "button";
        button.dataset.action = action.id;
        const waiting = this.listening === action.id;
        button.textContent = waiting ? "press a key…" : displayKey(this.bindings.keyOf(action.id));
        button.classList.toggle("listening", waiting);
        button.addEventListener("click", () => this.listen(action.id));
        cell.append(button);
        row.append(label, cell);
        return row;
      }),
    );
  }

  listen(action) {
    this.listening = action;
    this.keysMessage.textContent = `Press the new key for ${labelOf(action).toLowerCase()}; Esc keeps the old one.`;
    this.showKeys();
  }

  stopListening(message) {
    if (this.listening === null) {
      return;
    }
    this.listening = null;
    this.keysMessage.textContent = message;
    this.showKeys();
  }

  bindKey(action, name) {
    const before = this.bindings.keyOf(action);
    const other = this.bindings.actionOf(name);
    const refused = this.bindings.bind(action, name);
    if (refused !== null) {
      this.keysMessage.textContent = `${refused}: choose another key, or Esc.`;
      return;
    }
    keep(this.storage, KEYS_KEY, this.bindings);
    let message = `${labelOf(action)}: ${displayKey(name)}.`;
    if (other !== null && other !== action) {
      message += ` ${labelOf(other)} moves to ${displayKey(before)}.`;
    }
    this.stopListening(message);
    this.showVolume();
    this.keysChanged();
    this.keysPanel.querySelector(`button[data-action="${action}"]`)?.focus();
  }

  resetKeys() {
    this.bindings.reset();
    keep(this.storage, KEYS_KEY, this.bindings);
    this.stopListening("");
    this.keysMessage.textContent = "The default keys are back.";
    this.showKeys();
    this.showVolume();
    this.keysChanged();
  }

  // ---- The buttons ------------------------------------------------------------------------
  bind() {
    this.soundButton.addEventListener("click", () => this.show(this.soundPanel));
    this.$("keys-button").addEventListener("click", () => {
      this.keysMessage.textContent = "";
      this.showKeys();
      this.show(this.keysPanel);
    });
    for (const close of this.doc.querySelectorAll(".panel .close")) {
      close.addEventListener("click", () => this.close());
    }
    this.$("keys-reset").addEventListener("click", () => this.resetKeys());
    this.musicVolume.addEventListener("input", () =>
      this.setVolume({ ...this.volume, music: Number(this.musicVolume.value) }),
    );
    this.soundVolume.addEventListener("input", () =>
      this.setVolume({ ...this.volume, sound: Number(this.soundVolume.value) }),
    );
    this.muteBox.addEventListener("change", () => this.setVolume({ ...this.volume, muted: this.muteBox.checked }));

    const doc = this.doc;
    this.fullButton.hidden = !doc.fullscreenEnabled;
    this.fullButton.addEventListener("click", () => {
      const done = doc.fullscreenElement ? doc.exitFullscreen() : doc.documentElement.requestFullscreen();
      done.catch((error) => console.warn(`ravelmoor: full screen: ${error.message}`));
      this.refocus();
    });
    doc.addEventListener("fullscreenchange", () => {
      this.fullButton.textContent = doc.fullscreenElement ? "Leave full screen" : "Full screen";
    });
    this.showVolume();
  }
}

const labelOf = (id) => ACTIONS.find((a) => a.id === id).label;
