// Finding the game's media in the page's media folder. The game names files
// by relative paths such as "Media\KV_Tobrin.dds" (either slash); the page
// looks for them in its media/ folder, art as PNG ("Media\X.dds" is
// media/x.png), sounds as they are named, matching without regard to letter
// case. The folder's index.json lists what is there, so a file that is not
// shipped costs no request.

// The name under media/ for a game path, lower case, with its extension
// replaced when one is given; null for a path that could leave the folder.
export function mediaName(path, extension = null) {
  if (typeof path !== "string" || path === "" || /^[\\/]/.test(path) || path.includes(":") || path.includes("\0")) {
    return null;
  }
  const parts = [];
  for (const part of path.split(/[\\/]/)) {
    if (part === "..") {
      return null;
    }
    if (part !== "" && part !== ".") {
      parts.push(part.toLowerCase());
    }
  }
  if (parts.length > 0 && parts[0] === "media") {
    parts.shift();
  }
  if (parts.length === 0) {
    return null;
  }
  if (extension !== null) {
    const last = parts.length - 1;
    const dot = parts[last].lastIndexOf(".");
    parts[last] = (dot < 0 ? parts[last] : parts[last].slice(0, dot)) + extension;
  }
  return parts.join("/");
}

export class MediaFolder {
  // names: the files listed in media/index.json.
  constructor(names = [], base = "media/") {
    this.base = base;
    this.files = new Map();
    for (const name of names) {
      const key = name.toLowerCase();
      // Two names that differ only in case: the first in byte order wins.
      if (!this.files.has(key) || name < this.files.get(key)) {
        this.files.set(key, name);
      }
    }
  }

  // The URL of the file a game path names, or null when it is not shipped.
  find(path, extension = null) {
    const name = mediaName(path, extension);
    if (name === null || !this.files.has(name)) {
      return null;
    }
    return this.base + this.files.get(name).split("/").map(encodeURIComponent).join("/");
  }

  // A sound, as the native player finds it: its own name, else the same name
  // as WAV or MP3 (the stand-in sounds are shipped as WAV, "Game_Over.mp3" too).
  findSound(path) {
    return this.find(path) ?? this.find(path, ".wav") ?? this.find(path, ".mp3");
  }
}
