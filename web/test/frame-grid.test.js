// Frame grids by the native player's rules: region fractions to pixels,
// frame numbers row by row, the size frames are drawn at.

import test from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { makeFrameGrid } from "../src/frame-grid.js";
import { standInSize } from "../src/standins.js";

const F = Math.fround;
const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
// The native player's table of grid cases, which both hosts must pass.
const NATIVE_CASES = path.join(ROOT, "tests/host/frame_grid_cases.json");
const grid = (fw, fh, columns, rows, region = [0, 0, 1, 1], origin = [0, 0]) => ({
  frameWidth: fw,
  frameHeight: fh,
  originX: origin[0],
  originY: origin[1],
  left: region[0],
  top: region[1],
  right: region[2],
  bottom: region[3],
  columns,
  rows,
});
const HERO = grid(200, 128, 5, 8, [0, 0, F(0.9766), 1], [0, 128]);
const PIRATE = grid(160, 160, 6, 3, [0, 0, 0.9375, 0.9375], [0, 160]);

test("every case of the native player's grid table holds here too", () => {
  const cases = JSON.parse(fs.readFileSync(NATIVE_CASES, "utf8"));
  assert.ok(cases.length > 0);
  for (const c of cases) {
    // The player reads the numbers into single precision, as the game passes them.
    const request = grid(
      F(c.frame_size[0]),
      F(c.frame_size[1]),
      c.grid[0],
      c.grid[1],
      c.region.map(F),
      c.origin.map(F),
    );
    const g = makeFrameGrid(request, c.image[0], c.image[1]);
    const source = g.source(c.frame);
    assert.deepEqual(source && [source.x, source.y, source.w, source.h], c.source, c.name);
    assert.deepEqual([g.drawWidth, g.drawHeight], c.size.map(F), c.name);
  }
});

test("frames are cut row by row from the region that holds the grid", () => {
  // request, image w, h, frame, expected source { x, y, w, h } or null
  const cases = [
    ["hero, first frame", HERO, 1024, 1024, 0, { x: 0, y: 0, w: 200, h: 128 }],
    ["hero, second row", HERO, 1024, 1024, 7, { x: 400, y: 128, w: 200, h: 128 }],
    ["hero, last frame", HERO, 1024, 1024, 39, { x: 800, y: 896, w: 200, h: 128 }],
    ["hero art at twice the size", HERO, 2048, 2048, 1, { x: 400, y: 0, w: 400, h: 256 }],
    ["pirate, last frame of a part region", PIRATE, 1024, 512, 17, { x: 800, y: 320, w: 160, h: 160 }],
    ["three columns over 100 px share their borders", grid(33, 10, 3, 1), 100, 10, 1, { x: 33, y: 0, w: 34, h: 10 }],
    ["the last column ends at the image's edge", grid(33, 10, 3, 1), 100, 10, 2, { x: 67, y: 0, w: 33, h: 10 }],
    ["a frame past the grid", HERO, 1024, 1024, 40, null],
    ["a negative frame", HERO, 1024, 1024, -1, null],
    ["an empty image", HERO, 0, 0, 0, null],
  ];
  for (const [name, request, w, h, frame, expected] of cases) {
    assert.deepEqual(makeFrameGrid(request, w, h).source(frame), expected, name);
  }
});

test("frames are drawn at the requested size; a whole image at its own size", () => {
  const cases = [
    ["hero", HERO, 1024, 1024, [200, 128]],
    ["hero art at twice the size", HERO, 2048, 2048, [200, 128]],
    ["whole image", grid(-1, -1, 1, 1), 37, 23, [37, 23]],
    ["whole image, only one size negative", grid(-1, 40, 1, 1), 37, 23, [37, 23]],
  ];
  for (const [name, request, w, h, size] of cases) {
    const g = makeFrameGrid(request, w, h);
    assert.deepEqual([g.drawWidth, g.drawHeight], size, name);
  }
});

test("a grid the game describes badly still shows a sensible picture", () => {
  // request, image w, h, frame, expected source
  const cases = [
    ["no columns or rows count as one", grid(64, 64, 0, -2), 64, 64, 0, { x: 0, y: 0, w: 64, h: 64 }],
    [
      "a region turned inside out is the whole image",
      grid(32, 32, 2, 1, [0.8, 0, 0.2, 1]),
      64,
      32,
      1,
      {
        x: 32,
        y: 0,
        w: 32,
        h: 32,
      },
    ],
    [
      "a region beyond the image is kept inside it",
      grid(32, 32, 2, 1, [-0.5, 0, 2, 1]),
      64,
      32,
      1,
      {
        x: 32,
        y: 0,
        w: 32,
        h: 32,
      },
    ],
    [
      "a fraction that is no number counts as 0",
      grid(32, 32, 1, 1, [0, 0, NaN, 1]),
      64,
      32,
      0,
      {
        x: 0,
        y: 0,
        w: 64,
        h: 32,
      },
    ],
  ];
  for (const [name, request, w, h, frame, expected] of cases) {
    assert.deepEqual(makeFrameGrid(request, w, h).source(frame), expected, name);
  }
});

test("a stand-in sheet is laid out so that its frames are exactly the requested size", () => {
  for (const request of [HERO, PIRATE, grid(80, 80, 3, 3, [0, 0, 0.9375, 0.9375]), grid(47, 47, 1, 2)]) {
    const { width, height } = standInSize(request);
    const g = makeFrameGrid(request, width, height);
    for (let frame = 0; frame < g.frameCount; ++frame) {
      const r = g.source(frame);
      assert.equal(r.w, request.frameWidth, `frame ${frame} of ${width} x ${height}`);
      assert.equal(r.h, request.frameHeight, `frame ${frame} of ${width} x ${height}`);
    }
  }
  assert.deepEqual(standInSize(grid(-1, -1, 1, 1)), { width: 32, height: 32 });
});
