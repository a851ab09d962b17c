// The game module as JavaScript sees it: one instance of ravelmoor.wasm, its
// host inside it. The module draws every frame into the raster the native
// players draw with; the page hands it its art files, the fonts and the
// strings table before the game starts, and after a frame puts the picture
// (R, G, B, A bytes in the module's memory) on its canvas in one call. The
// same code runs in the page and in the Node tests.
//
// What the page itself carries out reaches `services`, any object with
//   playSound(path, volume), playMusic(path, volume), stopSound(path)
//   endGame(score)
//   reserved(position)            (optional: slots the game never calls)
// A `recorder` given to instantiateGame is told of every host call the game
// makes, with the answers the module's host gave (the trace tools and
// tests): the methods above and
//   loadTexture(path, mode, frameWidth, frameHeight, originX, originY,
//               left, top, right, bottom, columns, rows, id)
//   getFrameSize(texture, result, width, height)
//   drawSprite(texture, x, y, frame, angle, colour, scaleX, scaleY, u0, v0, u1, v1)
//   setClip(left, top, right, bottom)
//   drawText(key, x, y, width, height, format, colour)
// Colours arrive as unsigned 32-bit ARGB words.

import { WASI, File, OpenFile, ConsoleStdout } from "@bjorn3/browser_wasi_shim";

// Windows message numbers and virtual-key codes the game understands.
export const Message = Object.freeze({
  KeyDown: 256,
  KeyUp: 257,
  MouseMove: 512,
  LeftDown: 513,
  LeftUp: 514,
  RightDown: 516,
  RightUp: 517,
});

export const Key = Object.freeze({
  Space: 32,
  Left: 37,
  Right: 39,
  A: 65,
  D: 68,
  S: 83,
});

export const SCREEN_WIDTH = 800;
export const SCREEN_HEIGHT = 600;

const decoder = new TextDecoder("utf-8");
const encoder = new TextEncoder();

// The module's command buffer: the calls it made since the last crossing, in
// order. Each command is its operation word (the call's position in the host's
// table), its arguments one 32-bit word each (floats as their bits), and for a
// string its byte length and its bytes padded to whole words. The writer is
// web/wasm/command_buffer.h; the two must agree. Only a trace carries the
// first three kinds and the drawing.
const Command = Object.freeze({
  Reserved: 0,
  LoadTexture: 1,
  GetFrameSize: 2,
  DrawSprite: 4,
  SetClip: 10,
  DrawText: 11,
  PlaySound: 12,
  PlayMusic: 13,
  StopSound: 15,
  EndGame: 16,
  // DrawSprite with angle 0 and the whole frame (0, 0, 1, 1), as the game
  // nearly always calls it; the reader fills those in.
  DrawSpritePlain: 17,
});

// The game passes the same few texts and paths frame after frame, so the
// reader keeps the strings it has decoded, keyed by their words.
class StringCache {
  constructor(most = 256) {
    this.most = most;
    this.entries = new Map();
  }

  // The string of `bytes` bytes whose words start at word `at` of `u`.
  get(u, at, bytes) {
    const words = (bytes + 3) >>> 2;
    let hash = bytes;
    for (let i = 0; i < words; ++i) {
      hash = Math.imul(hash ^ u[at + i], 0x01000193);
    }
    const entry = this.entries.get(hash);
    if (entry !== undefined && entry.bytes === bytes && sameWords(entry.words, u, at)) {
      return entry.text;
    }
    const text = decoder.decode(new Uint8Array(u.buffer, at * 4, bytes));
    if (this.entries.size >= this.most) {
      this.entries.clear();
    }
    this.entries.set(hash, { bytes, words: u.slice(at, at + words), text });
    return text;
  }
}

function sameWords(words, u, at) {
  for (let i = 0; i < words.length; ++i) {
    if (words[i] !== u[at + i]) {
      return false;
    }
  }
  return true;
}

// Views of the module's memory, made again only when it has grown (which
// leaves the old views empty); reading `memory.buffer` itself costs a call.
class MemoryViews {
  constructor() {
    this.u = new Uint32Array(0);
  }

  of(memory) {
    if (this.u.length === 0) {
      const buffer = memory.buffer;
      this.u = new Uint32Array(buffer);
      this.i32 = new Int32Array(buffer);
      this.f = new Float32Array(buffer);
    }
    return this;
  }
}

// A reader of one module's command buffer: plays `count` words from byte
// offset `ptr` (a multiple of 4) of `memory.buffer` into `host`.
export function commandPlayer() {
  const views = new MemoryViews();
  const strings = new StringCache();
  return (host, memory, ptr, count) => runCommands(host, views.of(memory), strings, ptr, count);
}

function runCommands(host, views, strings, ptr, count) {
  const { u, i32, f } = views;
  let i = ptr >>> 2;
  const end = i + count;
  while (i < end) {
    const op = u[i];
    // Most of a frame's calls are plain sprites: they come first.
    if (op === Command.DrawSpritePlain) {
      host.drawSprite(i32[i + 1], f[i + 2], f[i + 3], i32[i + 4], 0, u[i + 5], f[i + 6], f[i + 7], 0, 0, 1, 1);
      i += 8;
      continue;
    }
    switch (op) {
      case Command.LoadTexture:
        host.loadTexture(
          strings.get(u, i + 14, u[i + 13]),
          i32[i + 1],
          f[i + 2],
          f[i + 3],
          f[i + 4],
          f[i + 5],
          f[i + 6],
          f[i + 7],
          f[i + 8],
          f[i + 9],
          i32[i + 10],
          i32[i + 11],
          i32[i + 12],
        );
        i += 14 + ((u[i + 13] + 3) >>> 2);
        break;
      case Command.GetFrameSize:
        host.getFrameSize(i32[i + 1], u[i + 2] !== 0, f[i + 3], f[i + 4]);
        i += 5;
        break;
      case Command.DrawSprite:
        host.drawSprite(
          i32[i + 1],
          f[i + 2],
          f[i + 3],
          i32[i + 4],
          f[i + 5],
          u[i + 6],
          f[i + 7],
          f[i + 8],
          f[i + 9],
          f[i + 10],
          f[i + 11],
          f[i + 12],
        );
        i += 13;
        break;
      case Command.SetClip:
        host.setClip(i32[i + 1], i32[i + 2], i32[i + 3], i32[i + 4]);
        i += 5;
        break;
      case Command.DrawText:
        host.drawText(strings.get(u, i + 8, u[i + 7]), f[i + 1], f[i + 2], f[i + 3], f[i + 4], i32[i + 5], u[i + 6]);
        i += 8 + ((u[i + 7] + 3) >>> 2);
        break;
      case Command.PlaySound:
        host.playSound(strings.get(u, i + 3, u[i + 2]), f[i + 1]);
        i += 3 + ((u[i + 2] + 3) >>> 2);
        break;
      case Command.PlayMusic:
        host.playMusic(strings.get(u, i + 3, u[i + 2]), f[i + 1]);
        i += 3 + ((u[i + 2] + 3) >>> 2);
        break;
      case Command.StopSound:
        host.stopSound(strings.get(u, i + 2, u[i + 1]));
        i += 2 + ((u[i + 1] + 3) >>> 2);
        break;
      case Command.EndGame:
        host.endGame(i32[i + 1]);
        i += 2;
        break;
      case Command.Reserved:
        host.reserved?.(i32[i + 1]);
        i += 2;
        break;
      default:
        throw new Error(`the game module wrote an unknown command ${u[i]}`);
    }
  }
}

// Compiles the module once; instances are made from it for every new game.
export async function compileGame(bytes) {
  return WebAssembly.compile(bytes);
}

// What the command buffer is played into: the page's services (any left out
// do nothing), and for a trace the recorder, told of every call first.
const SERVICES = ["playSound", "playMusic", "stopSound", "endGame", "reserved"];
const DRAWING = ["loadTexture", "getFrameSize", "drawSprite", "setClip", "drawText"];
function commandTarget(services, recorder) {
  const target = {};
  for (const name of SERVICES) {
    const service = services[name]?.bind(services) ?? (() => {});
    const told = recorder?.[name]?.bind(recorder);
    target[name] = told
      ? (...args) => {
          told(...args);
          service(...args);
        }
      : service;
  }
  for (const name of DRAWING) {
    target[name] = recorder?.[name]?.bind(recorder) ?? (() => {});
  }
  return target;
}

// A fresh game: new memory, static initialisers run, nothing called yet.
//   services, recorder   as above (either may be left out)
//   media     the page's art files, [{ name, bytes }] (Uint8Array bytes), names
//             as in its media folder; the module matches them without regard to case
//   fonts     { regular, bold }, the TrueType files' bytes, or null for no text
//   strings   the strings table's text
//   drawing   false for a run that shows no picture (the game's drawing is skipped)
//   firstTextureId   the first texture id the host hands out (1)
//   log       receives anything the module writes to its standard streams
export async function instantiateGame(
  module,
  {
    services = {},
    recorder = null,
    media = [],
    fonts = null,
    strings = "",
    drawing = true,
    firstTextureId = 1,
    log = () => {},
  } = {},
) {
  const wasi = new WASI(
    [],
    [],
    [
      new OpenFile(new File([])),
      ConsoleStdout.lineBuffered((line) => log(line)),
      ConsoleStdout.lineBuffered((line) => log(line)),
    ],
  );
  let memory = null;
  const playCommands = commandPlayer();
  const target = commandTarget(services, recorder);
  const imports = {
    wasi_snapshot_preview1: wasi.wasiImport,
    host: { run_commands: (ptr, count) => playCommands(target, memory, ptr, count) },
  };
  const instance = await WebAssembly.instantiate(module, imports);
  memory = instance.exports.memory;
  wasi.initialize(instance);
  const e = instance.exports;

  // Bytes into the module's inbox, for the call that takes them.
  const hand = (...parts) => {
    const size = parts.reduce((n, p) => n + p.length, 0);
    const at = e.inbox(size);
    const into = new Uint8Array(memory.buffer, at, size);
    let offset = 0;
    for (const p of parts) {
      into.set(p, offset);
      offset += p.length;
    }
  };
  hand(encoder.encode(strings));
  e.set_strings();
  if (fonts) {
    hand(fonts.regular, fonts.bold);
    e.set_fonts(fonts.regular.length);
  }
  for (const { name, bytes } of media) {
    const nameBytes = encoder.encode(name);
    hand(nameBytes, bytes);
    e.add_media(nameBytes.length);
  }
  e.first_texture_id(firstTextureId | 0);
  e.set_drawing(drawing ? 1 : 0);
  e.set_trace(recorder ? 1 : 0);

  // Views of the module's memory, made again only when it has grown (which
  // leaves the old ones empty).
  let state = new Uint8Array(0);
  let stateBuffer = new Uint8Array(0);
  let picture = new Uint8ClampedArray(0);
  let image = null;
  const pictureView = () => {
    const at = e.picture();
    if (picture.length === 0) {
      picture = new Uint8ClampedArray(memory.buffer, at, SCREEN_WIDTH * SCREEN_HEIGHT * 4);
      image = null;
    }
    return picture;
  };
  const stateView = (size) => {
    if (state.length !== size) {
      state = new Uint8Array(memory.buffer, e.state_buffer(), size);
    }
    return state;
  };

  return {
    setSeed: (seed) => e.set_seed(seed >>> 0),
    initialize: () => e.initialize() !== 0,
    handleMouse: (message, x, y) => e.handle_mouse(message, x | 0, y | 0) !== 0,
    handleKey: (message, key) => e.handle_key(message, key) !== 0,
    update: (elapsed) => e.update(elapsed) !== 0,
    renderFrame: () => e.render_frame() !== 0,
    queryFlag: () => e.query_flag() !== 0,
    // The last frame's picture: 800 × 600 R, G, B, A bytes in the module's
    // memory, good until the next frame.
    picture: pictureView,
    // The same as an ImageData for a canvas (in a browser).
    imageData: () => {
      const data = pictureView();
      if (image === null) {
        image = new ImageData(data, SCREEN_WIDTH, SCREEN_HEIGHT);
      }
      return image;
    },
    // The host's drawing calls made by the page, for a recorded frame drawn
    // again: each as the game would make it, the frame begun and ended.
    host: {
      loadTexture: (path, mode, frameWidth, frameHeight, originX, originY, left, top, right, bottom, columns, rows) => {
        hand(encoder.encode(path));
        return e.host_load_texture(
          mode,
          frameWidth,
          frameHeight,
          originX,
          originY,
          left,
          top,
          right,
          bottom,
          columns,
          rows,
        );
      },
      beginFrame: () => e.host_begin_frame(),
      drawSprite: (texture, x, y, frame, angle, colour, scaleX, scaleY, u0, v0, u1, v1) =>
        e.host_draw_sprite(texture, x, y, frame, angle, colour, scaleX, scaleY, u0, v0, u1, v1),
      setClip: (left, top, right, bottom) => e.host_set_clip(left, top, right, bottom),
      drawText: (key, x, y, width, height, format, colour) => {
        hand(encoder.encode(key));
        e.host_draw_text(x, y, width, height, format, colour);
      },
      endFrame: () => e.host_end_frame(),
    },
    // The last frame's picture on a canvas of 800 × 600, in one call.
    showOn(context) {
      context.putImageData(this.imageData(), 0, 0);
    },
    // How many textures show the page's art, and how many stand-ins.
    art: () => ({ loaded: e.art_loaded(), standIns: e.stand_ins() }),
    // Heap allocations the module has made so far.
    allocations: () => e.allocations() >>> 0,
    // The whole game as bytes (a copy), or null before initialize.
    saveState: () => {
      const size = e.save_state();
      return size > 0 && size <= e.state_buffer_size() ? stateView(size).slice() : null;
    },
    // The same in the module's own buffer, good until the next state is
    // taken: for a caller that keeps its own copy.
    saveStateView: () => {
      const size = e.save_state();
      return size > 0 && size <= e.state_buffer_size() ? stateView(size) : null;
    },
    // Replaces the whole game with a saved one; false, and nothing changed,
    // when the state is refused.
    loadState: (bytes) => {
      if (!(bytes instanceof Uint8Array) || bytes.length > e.state_buffer_size()) {
        return false;
      }
      if (stateBuffer.length === 0) {
        stateBuffer = new Uint8Array(memory.buffer, e.state_buffer(), e.state_buffer_size());
      }
      stateBuffer.set(bytes);
      return e.load_state(bytes.length) !== 0;
    },
  };
}
