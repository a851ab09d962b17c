// The frame grid of a texture, by the native player's rules: which part of
// the image each frame number shows and at what size it is drawn. The game
// describes the grid when it loads a texture: a frame size (or -1, -1 for
// "the whole image"), an origin inside a frame, the part of the image that
// holds the grid as fractions of its size, and the columns and rows. Frames
// are numbered row by row from 0.
//
// A frame covers (region size / columns) by (region size / rows) image pixels
// and is drawn at the requested frame size, so art drawn at twice the size
// still fits the game; a whole-image frame is drawn at its pixel size.
// Columns and rows below 1 count as 1, and the region is kept inside the image.

const clamp01 = (v) => (Number.isFinite(v) ? Math.min(Math.max(v, 0), 1) : 0);
const round = (v) => Math.floor(v + 0.5);

export function isWholeImage(request) {
  return request.frameWidth < 0 || request.frameHeight < 0;
}

// request: { frameWidth, frameHeight, originX, originY, left, top, right, bottom, columns, rows }
export function makeFrameGrid(request, imageWidth, imageHeight) {
  const columns = Math.max(1, request.columns | 0);
  const rows = Math.max(1, request.rows | 0);
  const width = Math.max(0, imageWidth | 0);
  const height = Math.max(0, imageHeight | 0);
  let left = clamp01(request.left);
  let right = clamp01(request.right);
  let top = clamp01(request.top);
  let bottom = clamp01(request.bottom);
  if (right <= left) {
    left = 0;
    right = 1;
  }
  if (bottom <= top) {
    top = 0;
    bottom = 1;
  }
  const cellWidth = ((right - left) * width) / columns;
  const cellHeight = ((bottom - top) * height) / rows;
  const whole = isWholeImage(request);
  return new FrameGrid({
    request: { ...request, columns, rows },
    imageWidth: width,
    imageHeight: height,
    regionX: left * width,
    regionY: top * height,
    cellWidth,
    cellHeight,
    drawWidth: whole ? round(cellWidth) : request.frameWidth,
    drawHeight: whole ? round(cellHeight) : request.frameHeight,
  });
}

export class FrameGrid {
  constructor(fields) {
    Object.assign(this, fields);
  }

  get frameCount() {
    return this.request.columns * this.request.rows;
  }

  // The image pixels { x, y, w, h } of `frame`, or null for a frame outside the grid.
  source(frame) {
    if (!Number.isInteger(frame) || frame < 0 || frame >= this.frameCount) {
      return null;
    }
    const column = frame % this.request.columns;
    const row = Math.floor(frame / this.request.columns);
    // Edges are rounded separately so neighbouring frames share their border.
    const x0 = round(this.regionX + column * this.cellWidth);
    const x1 = round(this.regionX + (column + 1) * this.cellWidth);
    const y0 = round(this.regionY + row * this.cellHeight);
    const y1 = round(this.regionY + (row + 1) * this.cellHeight);
    const r = { x: x0, y: y0, w: Math.min(x1, this.imageWidth) - x0, h: Math.min(y1, this.imageHeight) - y0 };
    return r.w > 0 && r.h > 0 ? r : null;
  }
}
