// A recorder of every host call the game makes, as the module's host reports
// them in a trace (game-module.js): plain objects shaped like the native
// player's trace lines (one object per call, the same field names), with the
// texture ids and frame sizes the module's host answered.

export class RecordingHost {
  constructor({ keepCalls = true, listener = null } = {}) {
    this.keepCalls = keepCalls;
    this.listener = listener;
    this.calls = [];
    this.textures = new Map(); // id -> what was loaded under it
    this.endGameScore = null;
  }

  record(call) {
    this.listener?.(call);
    if (this.keepCalls) {
      this.calls.push(call);
    }
  }

  // Forgets the calls so far (textures stay loaded).
  clear() {
    this.calls = [];
    this.endGameScore = null;
  }

  callsOf(op) {
    return this.calls.filter((c) => c.op === op);
  }

  textureFor(path) {
    for (const [id, t] of this.textures) {
      if (t.path === path) {
        return id;
      }
    }
    return -1;
  }

  reserved(position) {
    this.record({ op: "Reserved", position });
  }

  loadTexture(path, mode, frameWidth, frameHeight, originX, originY, left, top, right, bottom, columns, rows, id) {
    this.textures.set(id, { path, frameWidth, frameHeight, originX, originY, columns, rows });
    this.record({
      op: "LoadTexture",
      path,
      mode,
      frame_w: frameWidth,
      frame_h: frameHeight,
      origin_x: originX,
      origin_y: originY,
      left,
      top,
      right,
      bottom,
      columns,
      rows,
      id,
    });
  }

  getFrameSize(texture, result, width, height) {
    this.record({ op: "GetFrameSize", texture, result, w: width, h: height });
  }

  drawSprite(texture, x, y, frame, angle, colour, sx, sy, u0, v0, u1, v1) {
    this.record({ op: "DrawSprite", texture, x, y, frame, angle, colour, sx, sy, u0, v0, u1, v1 });
  }

  setClip(left, top, right, bottom) {
    this.record({ op: "SetClip", left, top, right, bottom });
  }

  drawText(key, x, y, w, h, format, colour) {
    this.record({ op: "DrawText", key, x, y, w, h, format, colour });
  }

  playSound(path, volume) {
    this.record({ op: "PlaySound", path, volume });
  }

  playMusic(path, volume) {
    this.record({ op: "PlayMusic", path, volume });
  }

  stopSound(path) {
    this.record({ op: "StopSound", path });
  }

  endGame(score) {
    this.endGameScore = score;
    this.record({ op: "EndGame", score });
  }
}
