// Sound and music through Web Audio, for the WAV and MP3 files the page
// ships; a sound that is not shipped, or cannot be decoded, stays silent.
// Music loops and there is one music at a time, as in the native player;
// sounds may overlap. StopSound stops whatever was started under its path.
// Browsers keep audio suspended until the player first presses a key or
// clicks: the page calls resume() from those events.
//
// The player's own volumes, music and sound each from 0 to 100 and a mute,
// scale what the game asks for; a pause holds all audio where it is.

export const SOUND_KEY = "ravelmoor.sound";
export const DEFAULT_VOLUME = Object.freeze({ music: 100, sound: 100, muted: false });

const isLevel = (v) => typeof v === "number" && Number.isFinite(v);
const level = (v) => Math.min(100, Math.max(0, Math.round(v)));

// Volumes as they were kept, or null when they are not volumes.
export function acceptVolume(value) {
  if (value === null || typeof value !== "object" || !isLevel(value.music) || !isLevel(value.sound)) {
    return null;
  }
  if (typeof value.muted !== "boolean") {
    return null;
  }
  return { music: level(value.music), sound: level(value.sound), muted: value.muted };
}

export class SoundBoard {
  constructor(media, { AudioContextClass = globalThis.AudioContext, fetchFn = globalThis.fetch } = {}) {
    this.media = media;
    this.fetch = (url) => fetchFn(url);
    this.context = AudioContextClass ? new AudioContextClass() : null;
    this.buffers = new Map(); // url -> Promise<AudioBuffer | null>
    this.playing = new Map(); // game path -> Set of sources
    this.music = null; // { path, source }
    this.volume = { ...DEFAULT_VOLUME };
    this.held = false; // paused: audio waits where it is
    this.buses = null;
    if (this.context) {
      this.buses = { music: this.context.createGain(), sound: this.context.createGain() };
      this.buses.music.connect(this.context.destination);
      this.buses.sound.connect(this.context.destination);
    }
  }

  // After a key press or a click: audio may start, unless the game is paused.
  resume() {
    if (!this.held && this.context && this.context.state === "suspended") {
      this.context.resume().catch(() => {});
    }
  }

  // A pause holds the music and every sound where it is; going on lets them play.
  hold(held) {
    this.held = held;
    if (!this.context) {
      return;
    }
    if (held) {
      this.context.suspend().catch(() => {});
    } else {
      this.resume();
    }
  }

  // Music and sound from 0 to 100; muted silences both.
  setVolume({ music, sound, muted }) {
    this.volume = { music: level(music), sound: level(sound), muted: Boolean(muted) };
    if (this.buses) {
      this.buses.music.gain.value = this.volume.muted ? 0 : this.volume.music / 100;
      this.buses.sound.gain.value = this.volume.muted ? 0 : this.volume.sound / 100;
    }
  }

  buffer(url) {
    if (!this.buffers.has(url)) {
      const load = this.fetch(url)
        .then((r) => (r.ok ? r.arrayBuffer() : null))
        .then((bytes) => (bytes ? this.context.decodeAudioData(bytes) : null))
        .catch(() => null);
      this.buffers.set(url, load);
    }
    return this.buffers.get(url);
  }

  // Starts the file at `path`; volume 1000 is full volume.
  start(path, volume, loop) {
    const url = this.context ? this.media.findSound(path) : null;
    if (url === null) {
      return null;
    }
    const entry = { path, source: null, stopped: false };
    let set = this.playing.get(path);
    if (!set) {
      set = new Set();
      this.playing.set(path, set);
    }
    set.add(entry);
    this.buffer(url).then((buffer) => {
      if (!buffer || entry.stopped) {
        set.delete(entry);
        return;
      }
      const gain = this.context.createGain();
      gain.gain.value = Math.max(0, Math.min(1, volume / 1000));
      const source = this.context.createBufferSource();
      source.buffer = buffer;
      source.loop = loop;
      source.connect(gain).connect(loop ? this.buses.music : this.buses.sound);
      source.onended = () => set.delete(entry);
      entry.source = source;
      source.start();
    });
    return entry;
  }

  // Sound never stops the game: whatever goes wrong here stays silent.
  playSound(path, volume) {
    try {
      this.start(path, volume, false);
    } catch (error) {
      console.warn(`ravelmoor: sound ${path}: ${error.message}`);
    }
  }

  playMusic(path, volume) {
    try {
      if (this.music) {
        this.stopEntry(this.music);
      }
      this.music = this.start(path, volume, true);
    } catch (error) {
      console.warn(`ravelmoor: music ${path}: ${error.message}`);
    }
  }

  stopEntry(entry) {
    entry.stopped = true;
    try {
      entry.source?.stop();
    } catch {
      // already ended
    }
    this.playing.get(entry.path)?.delete(entry);
  }

  stopSound(path) {
    for (const entry of [...(this.playing.get(path) ?? [])]) {
      this.stopEntry(entry);
    }
    if (this.music && this.music.path === path) {
      this.music = null;
    }
  }

  stopAll() {
    for (const path of [...this.playing.keys()]) {
      this.stopSound(path);
    }
  }
}
