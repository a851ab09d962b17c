// The game module as JavaScript sees it: one instance of ravelmoor.wasm wired
// to a host object. The same code runs in the page and in the Node tests.
//
// A host is any object with these methods (the game's host services):
//   loadTexture(path, mode, frameWidth, frameHeight, originX, originY,
//               left, top, right, bottom, columns, rows) -> texture id
//   getFrameSize(texture) -> { width, height } or null when not loaded
//   drawSprite(texture, x, y, frame, angle, colour, scaleX, scaleY, u0, v0, u1, v1)
//   setClip(left, top, right, bottom)
//   drawText(key, x, y, width, height, format, colour)
//   playSound(path, volume), playMusic(path, volume), stopSound(path)
//   endGame(score)
//   reserved(position)            (optional: slots the game never calls)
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

const decoder = new TextDecoder("utf-8");

// Compiles the module once; instances are made from it for every new game.
export async function compileGame(bytes) {
  return WebAssembly.compile(bytes);
}

// A fresh game: new memory, static initialisers run, nothing called yet.
// `log` receives anything the module writes to its standard streams.
export async function instantiateGame(module, host, { log = () => {} } = {}) {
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
  const text = (ptr, len) => decoder.decode(new Uint8Array(memory.buffer, ptr, len));
  const imports = {
    wasi_snapshot_preview1: wasi.wasiImport,
    host: {
      reserved: (position) => host.reserved?.(position),
      load_texture: (ptr, len, mode, fw, fh, ox, oy, l, t, r, b, columns, rows) =>
        host.loadTexture(text(ptr, len), mode, fw, fh, ox, oy, l, t, r, b, columns, rows) | 0,
      get_frame_size: (texture, widthPtr, heightPtr) => {
        const size = host.getFrameSize(texture);
        if (!size) {
          return 0;
        }
        const view = new DataView(memory.buffer);
        view.setFloat32(widthPtr, size.width, true);
        view.setFloat32(heightPtr, size.height, true);
        return 1;
      },
      draw_sprite: (texture, x, y, frame, angle, colour, sx, sy, u0, v0, u1, v1) =>
        host.drawSprite(texture, x, y, frame, angle, colour >>> 0, sx, sy, u0, v0, u1, v1),
      set_clip: (l, t, r, b) => host.setClip(l, t, r, b),
      draw_text: (ptr, len, x, y, w, h, format, colour) =>
        host.drawText(text(ptr, len), x, y, w, h, format, colour >>> 0),
      play_sound: (ptr, len, volume) => host.playSound(text(ptr, len), volume),
      play_music: (ptr, len, volume) => host.playMusic(text(ptr, len), volume),
      stop_sound: (ptr, len) => host.stopSound(text(ptr, len)),
      end_game: (score) => host.endGame(score),
    },
  };
  const instance = await WebAssembly.instantiate(module, imports);
  memory = instance.exports.memory;
  wasi.initialize(instance);
  const e = instance.exports;
  return {
    setSeed: (seed) => e.set_seed(seed >>> 0),
    initialize: () => e.initialize() !== 0,
    handleMouse: (message, x, y) => e.handle_mouse(message, x | 0, y | 0) !== 0,
    handleKey: (message, key) => e.handle_key(message, key) !== 0,
    update: (elapsed) => e.update(elapsed) !== 0,
    renderFrame: () => e.render_frame() !== 0,
    queryFlag: () => e.query_flag() !== 0,
    // The whole game as bytes (a copy), or null before initialize.
    saveState: () => {
      const size = e.save_state();
      if (size <= 0 || size > e.state_buffer_size()) {
        return null;
      }
      return new Uint8Array(memory.buffer, e.state_buffer(), size).slice();
    },
    // Replaces the whole game with a saved one; false, and nothing changed,
    // when the state is refused.
    loadState: (bytes) => {
      if (!(bytes instanceof Uint8Array) || bytes.length > e.state_buffer_size()) {
        return false;
      }
      new Uint8Array(memory.buffer, e.state_buffer(), bytes.length).set(bytes);
      return e.load_state(bytes.length) !== 0;
    },
  };
}
