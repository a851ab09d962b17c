// A host that draws nothing and records every call the game makes, as plain
// objects shaped like the native player's trace lines (one object per call,
// the same field names). Texture ids are handed out in order from 1, and
// GetFrameSize answers from the frame size the texture was loaded with, so a
// game run here and one run by the native recording host see the same host.

// Whole-image textures have no known size without their picture; this stands in.
export const WHOLE_IMAGE_SIZE = 32;

export class RecordingHost {
  constructor({ keepCalls = true, listener = null } = {}) {
    this.keepCalls = keepCalls;
    this.listener = listener;
    this.calls = [];
    this.textures = [];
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
    const i = this.textures.findIndex((t) => t.path === path);
    return i < 0 ? -1 : i + 1;
  }

  reserved(position) {
    this.record({ op: "Reserved", position });
  }

  loadTexture(path, mode, frameWidth, frameHeight, originX, originY, left, top, right, bottom, columns, rows) {
    this.textures.push({ path, frameWidth, frameHeight, originX, originY, columns, rows });
    const id = this.textures.length;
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
    return id;
  }

  getFrameSize(texture) {
    const info = texture >= 1 && texture <= this.textures.length ? this.textures[texture - 1] : null;
    let size = null;
    if (info) {
      const whole = info.frameWidth < 0 || info.frameHeight < 0;
      size = {
        width: whole ? WHOLE_IMAGE_SIZE : info.frameWidth,
        height: whole ? WHOLE_IMAGE_SIZE : info.frameHeight,
      };
    }
    this.record({
      op: "GetFrameSize",
      texture,
      result: size !== null,
      w: size ? size.width : 0,
      h: size ? size.height : 0,
    });
    return size;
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
