// The page's host services: textures on a 2D canvas of 800 x 600 logical
// pixels, clipping, text from the strings table, sound through a SoundBoard
// and the end of the game handed to the page.
//
// Textures come from PNG files shipped in media/ (preloaded by the page, so
// LoadTexture can answer at once); a texture with no PNG gets a stand-in
// sheet drawn here. Frames are cut by the frame grid rules; a sprite is drawn
// with its origin on (x, y), scaled, with the colour's RGB as a tint and its
// top byte as opacity. Positions are rounded to whole pixels and drawn
// without smoothing, as the native player does; text is drawn in its box by
// the Windows text flags the game passes (0 top left, 5 centred). A drawn
// text is cut at 1 KB, and a text that failed to draw is not tried again.

import { makeFrameGrid } from "./frame-grid.js";
import { makeStandIn } from "./standins.js";
import { mediaName } from "./media.js";
import { resolveText } from "./strings.js";

export const SCREEN_WIDTH = 800;
export const SCREEN_HEIGHT = 600;

// DrawText format bits, as the game uses them: 0 top left, 5 centred.
const FORMAT_CENTRE = 1;
const FORMAT_RIGHT = 2;
const FORMAT_MIDDLE = 4;
const FORMAT_BOTTOM = 8;
const FORMAT_WRAP = 16;
const FONT_FAMILY = `"DejaVu Sans", Verdana, sans-serif`;
// The most of a text that is drawn, in UTF-8 bytes: no text of the game comes
// near it, and a longer one would cost every frame dearly.
export const TEXT_LIMIT = 1024;
// Texts that failed to draw, remembered up to this many.
const FAILED_TEXTS_KEPT = 256;

// The text cut to at most `limit` bytes of UTF-8, between whole characters.
export function capText(text, limit = TEXT_LIMIT) {
  if (text.length * 3 <= limit) {
    return text;
  }
  let bytes = 0;
  let end = 0;
  for (const c of text) {
    const code = c.codePointAt(0);
    const size = code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4;
    if (bytes + size > limit) {
      return text.slice(0, end);
    }
    bytes += size;
    end += c.length;
  }
  return text;
}

// The point size for a box: as tall as a centred box allows, up to 24; 18
// for everything else.
export function textPointSize(format, boxHeight) {
  if (format & FORMAT_MIDDLE && Number.isFinite(boxHeight)) {
    return Math.min(Math.max(Math.trunc(Math.fround(boxHeight * Math.fround(0.7))), 8), 24);
  }
  return 18;
}

// A font's ascent and height in whole pixels, as the native player's SDL_ttf
// takes them from the font (its ascender, and its ascender to its descender,
// scaled to the size and rounded up): a block of text is its lines times the
// height tall, and each line's baseline lies the ascent below the line's
// top, so that both players put the same text on the same rows. `font` is
// the font's ascender and descender at 2048 px (a font's own units, for most
// fonts), which the browser reports exactly where it rounds them at smaller
// sizes.
export function fontRows(font, size) {
  const scale = size / 2048;
  const up = (v) => Math.ceil(v - 1e-6);
  return { ascent: up(font.ascent * scale), height: up((font.ascent + font.descent) * scale) };
}

// The ascender and descender at 2048 px of the font a 2D context would use.
function fontUnits(ctx, face) {
  ctx.font = `${face.bold ? "bold " : ""}2048px ${FONT_FAMILY}`;
  const m = ctx.measureText("Hg");
  if (!Number.isFinite(m.fontBoundingBoxAscent) || !Number.isFinite(m.fontBoundingBoxDescent)) {
    return { ascent: 1901, descent: 483 }; // DejaVu Sans's, for a browser that does not tell
  }
  return { ascent: m.fontBoundingBoxAscent, descent: m.fontBoundingBoxDescent };
}

// Where a block of w x h pixels goes in the box for the given format.
export function placeText(format, x, y, boxWidth, boxHeight, w, h) {
  let px = x;
  let py = y;
  if (format & FORMAT_CENTRE) {
    px = x + (boxWidth - w) / 2;
  } else if (format & FORMAT_RIGHT) {
    px = x + boxWidth - w;
  }
  if (format & FORMAT_MIDDLE) {
    py = y + (boxHeight - h) / 2;
  } else if (format & FORMAT_BOTTOM) {
    py = y + boxHeight - h;
  }
  return { x: Math.floor(px + 0.5), y: Math.floor(py + 0.5) };
}

// Lines broken at words so that each fits the box's width where it can.
function wrapLines(ctx, text, width) {
  const out = [];
  for (const paragraph of text.split("\n")) {
    let line = "";
    for (const word of paragraph.split(" ")) {
      const tryLine = line === "" ? word : `${line} ${word}`;
      if (line !== "" && ctx.measureText(tryLine).width > width) {
        out.push(line);
        line = word;
      } else {
        line = tryLine;
      }
    }
    out.push(line);
  }
  return out;
}

// Tinted copies kept per texture; a game that cycles colours starts afresh.
const TINTS_KEPT = 16;

// RGBA texels multiplied by an RGB colour, each channel c * t / 255 rounded
// down as SDL's software renderer does; opacity as it was.
export function tintTexels(texels, rgb) {
  const tr = (rgb >>> 16) & 255;
  const tg = (rgb >>> 8) & 255;
  const tb = rgb & 255;
  for (let i = 0; i < texels.length; i += 4) {
    texels[i] = Math.floor((texels[i] * tr) / 255);
    texels[i + 1] = Math.floor((texels[i + 1] * tg) / 255);
    texels[i + 2] = Math.floor((texels[i + 2] * tb) / 255);
  }
}

const cssColour = (argb) =>
  `rgba(${(argb >>> 16) & 255},${(argb >>> 8) & 255},${argb & 255},${((argb >>> 24) & 255) / 255})`;

export class CanvasHost {
  // context: the 2D context of an 800 x 600 canvas
  // images: Map from lower-case PNG name under media/ to a decoded image
  // strings: the parsed strings table; sound: a SoundBoard or null
  // createCanvas(w, h): an off-screen canvas for stand-ins and tints
  // onEndGame(score): what follows EndGame
  constructor({ context, images = new Map(), strings = new Map(), sound = null, createCanvas, onEndGame = () => {} }) {
    this.ctx = context;
    this.images = images;
    this.strings = strings;
    this.sound = sound;
    this.createCanvas = createCanvas;
    this.onEndGame = onEndGame;
    this.textures = [];
    this.failedTexts = new Set();
    this.fonts = new Map(); // "bold" or "regular" -> its ascender and descender at 2048 px
    this.cutWarned = false;
    this.clip = [0, 0, SCREEN_WIDTH, SCREEN_HEIGHT];
    this.ctx.imageSmoothingEnabled = false;
    this.ctx.save();
    // What the page shows of the frame, for people debugging it and for tests.
    this.stats = { sprites: 0, texts: [], artLoaded: 0, standIns: 0, sounds: [] };
  }

  // Clears the screen for a new frame; the clip the game set stays in force.
  beginFrame() {
    const ctx = this.ctx;
    ctx.restore();
    ctx.save();
    ctx.globalAlpha = 1;
    ctx.fillStyle = "#000";
    ctx.fillRect(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    this.applyClip();
    this.stats.sprites = 0;
    this.stats.texts = [];
  }

  applyClip() {
    const [l, t, r, b] = this.clip;
    const ctx = this.ctx;
    ctx.restore();
    ctx.save();
    ctx.beginPath();
    ctx.rect(l, t, Math.max(0, r - l), Math.max(0, b - t));
    ctx.clip();
    ctx.imageSmoothingEnabled = false;
  }

  texture(id) {
    return Number.isInteger(id) && id >= 1 && id <= this.textures.length ? this.textures[id - 1] : null;
  }

  reserved() {}

  loadTexture(path, mode, frameWidth, frameHeight, originX, originY, left, top, right, bottom, columns, rows) {
    const request = { frameWidth, frameHeight, originX, originY, left, top, right, bottom, columns, rows };
    const name = mediaName(path, ".png");
    let image = name !== null ? this.images.get(name) : undefined;
    if (image) {
      this.stats.artLoaded++;
    } else {
      image = makeStandIn(this.createCanvas, path, request);
      this.stats.standIns++;
    }
    const grid = makeFrameGrid(request, image.width, image.height);
    this.textures.push({ path, mode, request, grid, image, tints: new Map() });
    return this.textures.length;
  }

  getFrameSize(texture) {
    const t = this.texture(texture);
    return t ? { width: t.grid.drawWidth, height: t.grid.drawHeight } : null;
  }

  // The texture with each texel's colour multiplied by an RGB colour and
  // its opacity kept, as the native renderer's colour modulation does (a
  // transparent texel stays transparent, whatever the tint); made once per
  // colour, and kept for the game's few colours only.
  tinted(t, rgb) {
    let out = t.tints.get(rgb);
    if (!out) {
      out = this.createCanvas(t.image.width, t.image.height);
      const c = out.getContext("2d");
      c.drawImage(t.image, 0, 0);
      const data = c.getImageData(0, 0, out.width, out.height);
      tintTexels(data.data, rgb);
      c.putImageData(data, 0, 0);
      if (t.tints.size >= TINTS_KEPT) {
        t.tints.clear();
      }
      t.tints.set(rgb, out);
    }
    return out;
  }

  drawSprite(texture, x, y, frame, angle, colour, scaleX, scaleY, u0, v0, u1, v1) {
    const t = this.texture(texture);
    const src = t ? t.grid.source(frame) : null;
    const alpha = ((colour >>> 24) & 255) / 255;
    if (!src || alpha === 0 || scaleX === 0 || scaleY === 0) {
      return;
    }
    const rgb = colour & 0xffffff;
    const image = rgb === 0xffffff ? t.image : this.tinted(t, rgb);
    // A part of the frame, as fractions of it (the game always asks for all of it).
    const fu0 = Math.min(Math.max(u0, 0), 1);
    const fv0 = Math.min(Math.max(v0, 0), 1);
    const fu1 = Math.min(Math.max(u1, 0), 1);
    const fv1 = Math.min(Math.max(v1, 0), 1);
    if (fu1 <= fu0 || fv1 <= fv0) {
      return;
    }
    const { drawWidth, drawHeight, request } = t.grid;
    const sx = src.x + fu0 * src.w;
    const sy = src.y + fv0 * src.h;
    const sw = (fu1 - fu0) * src.w;
    const sh = (fv1 - fv0) * src.h;
    const ctx = this.ctx;
    ctx.globalAlpha = alpha;
    const turn = Number.isFinite(angle) ? angle : 0;
    if (scaleX > 0 && scaleY > 0 && turn === 0) {
      const x0 = Math.round(x + (fu0 * drawWidth - request.originX) * scaleX);
      const y0 = Math.round(y + (fv0 * drawHeight - request.originY) * scaleY);
      const x1 = Math.round(x + (fu1 * drawWidth - request.originX) * scaleX);
      const y1 = Math.round(y + (fv1 * drawHeight - request.originY) * scaleY);
      if (x1 > x0 && y1 > y0) {
        ctx.drawImage(image, sx, sy, sw, sh, x0, y0, x1 - x0, y1 - y0);
      }
    } else {
      // A negative scale mirrors the sprite about its origin; an angle (in
      // degrees) turns it about the origin.
      ctx.save();
      ctx.translate(Math.round(x), Math.round(y));
      ctx.rotate((turn * Math.PI) / 180);
      ctx.scale(scaleX, scaleY);
      ctx.drawImage(
        image,
        sx,
        sy,
        sw,
        sh,
        fu0 * drawWidth - request.originX,
        fv0 * drawHeight - request.originY,
        (fu1 - fu0) * drawWidth,
        (fv1 - fv0) * drawHeight,
      );
      ctx.restore();
    }
    ctx.globalAlpha = 1;
    this.stats.sprites++;
  }

  setClip(left, top, right, bottom) {
    this.clip = [left, top, right, bottom];
    this.applyClip();
  }

  drawText(key, x, y, width, height, format, colour) {
    const whole = resolveText(this.strings, key);
    const text = capText(whole);
    if (text !== whole && !this.cutWarned) {
      this.cutWarned = true;
      console.warn(`ravelmoor: a text of ${whole.length} characters is cut to ${TEXT_LIMIT} bytes`);
    }
    this.stats.texts.push(text);
    const size = textPointSize(format, height);
    const attempt = `${format}|${size}|${text}`;
    if (this.failedTexts.has(attempt)) {
      return;
    }
    try {
      this.drawTextNow(text, x, y, width, height, format, colour, size);
    } catch (error) {
      console.warn(`ravelmoor: a text could not be drawn (${error.message}); it is left out from now on`);
      if (this.failedTexts.size < FAILED_TEXTS_KEPT) {
        this.failedTexts.add(attempt);
      }
    }
  }

  drawTextNow(text, x, y, width, height, format, colour, size) {
    const ctx = this.ctx;
    // Centred texts (the title) are bold, as in the native player.
    const bold = (format & FORMAT_CENTRE) !== 0;
    const weight = bold ? "bold" : "regular";
    if (!this.fonts.has(weight)) {
      this.fonts.set(weight, fontUnits(ctx, { bold }));
    }
    const rows = fontRows(this.fonts.get(weight), size);
    ctx.font = `${bold ? "bold " : ""}${size}px ${FONT_FAMILY}`;
    const lines = format & FORMAT_WRAP ? wrapLines(ctx, text, width) : text.split("\n");
    const blockWidth = Math.max(0, ...lines.map((line) => Math.ceil(ctx.measureText(line).width)));
    const at = placeText(format, x, y, width, height, blockWidth, lines.length * rows.height);
    ctx.save();
    try {
      ctx.beginPath();
      const left = Math.floor(x);
      const top = Math.floor(y);
      ctx.rect(left, top, Math.ceil(x + width) - left, Math.ceil(y + height) - top);
      ctx.clip();
      ctx.fillStyle = cssColour(colour);
      // The lines start at the block's left edge, as the native player's do.
      ctx.textBaseline = "alphabetic";
      ctx.textAlign = "left";
      lines.forEach((line, i) => ctx.fillText(line, at.x, at.y + i * rows.height + rows.ascent));
    } finally {
      ctx.restore();
    }
  }

  playSound(path, volume) {
    this.stats.sounds.push(path);
    this.sound?.playSound(path, volume);
  }

  playMusic(path, volume) {
    this.sound?.playMusic(path, volume);
  }

  stopSound(path) {
    this.sound?.stopSound(path);
  }

  endGame(score) {
    this.onEndGame(score);
  }
}
