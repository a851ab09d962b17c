// Sound and music through Web Audio, for the WAV and MP3 files the page
// ships; a sound that is not shipped, or cannot be decoded, stays silent.
// Music loops and there is one music at a time, as in the native player;
// sounds may overlap. StopSound stops whatever was started under its path,
// matched as the native player matches it (soundKey).
// Browsers let audio start only after the player has pressed a key, clicked
// or touched: the page calls resume() from those events, and the audio
// context is made there, by the first of them that the browser counts as a
// gesture (made earlier it would stay suspended, with a warning). Music the
// game starts before then begins with it; sounds before then are not heard.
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

// The name under which a sound or music plays, for StopSound: the path with
// \ read as / and the letters A to Z in lower case, so that "Media\Jump.wav"
// and "media/jump.wav" are the same sound, in both players.
export const soundKey = (path) => String(path).replace(/\\/g, "/").replace(/[A-Z]/g, (c) => c.toLowerCase());

export class SoundBoard {
  // gesture(): whether the browser counts the event being handled as the
  // player's gesture (by default its user activation, where it has one).
  constructor(
    media,
    {
      AudioContextClass = globalThis.AudioContext,
      fetchFn = globalThis.fetch,
      gesture = () => globalThis.navigator?.userActivation?.isActive ?? true,
    } = {},
  ) {
    this.media = media;
    this.fetch = (url) => fetchFn(url);
    this.AudioContextClass = AudioContextClass;
    this.gesture = gesture;
    this.context = null; // made by the first gesture
    this.buffers = new Map(); // url -> Promise<AudioBuffer | null>
    this.playing = new Map(); // game path -> Set of sources
    this.music = null; // { path, source }
    this.pendingMusic = null; // { path, volume } started before there was a context
    this.volume = { ...DEFAULT_VOLUME };
    this.held = false; // paused: audio waits where it is
    this.buses = null;
  }

  // After a key press, a click or a touch: audio may start, unless the game is paused.
  resume() {
    if (this.held) {
      return;
    }
    if (!this.context) {
      this.open();
    } else if (this.context.state === "suspended") {
      this.context.resume().catch(() => {});
    }
  }

  open() {
    if (!this.AudioContextClass || !this.gesture()) {
      return;
    }
    this.context = new this.AudioContextClass();
    this.buses = { music: this.context.createGain(), sound: this.context.createGain() };
    this.buses.music.connect(this.context.destination);
    this.buses.sound.connect(this.context.destination);
    this.setVolume(this.volume);
    const pending = this.pendingMusic;
    this.pendingMusic = null;
    if (pending) {
      this.playMusic(pending.path, pending.volume);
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
    const key = soundKey(path);
    const entry = { key, source: null, stopped: false };
    let set = this.playing.get(key);
    if (!set) {
      set = new Set();
      this.playing.set(key, set);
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
      this.pendingMusic = this.context ? null : { path, volume };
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
    this.playing.get(entry.key)?.delete(entry);
  }

  stopSound(path) {
    const key = soundKey(path);
    for (const entry of [...(this.playing.get(key) ?? [])]) {
      this.stopEntry(entry);
    }
    if (this.music && this.music.key === key) {
      this.music = null;
    }
    if (this.pendingMusic && soundKey(this.pendingMusic.path) === key) {
      this.pendingMusic = null;
    }
  }

  stopAll() {
    this.pendingMusic = null;
    for (const key of [...this.playing.keys()]) {
      this.stopSound(key);
    }
  }
}
