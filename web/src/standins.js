// Stand-in art, drawn in the page for every texture whose PNG is not shipped,
// so the game is playable before real sheets exist. Each texture gets a sheet
// laid out by the same frame grid the game asked for, in its own colour:
// figures with their frame number for the characters, patterned tiles for the
// scenery (so scrolling shows), and plain shapes for hearts, sparks, weapons,
// the button, the pointer and the screen frame (which leaves the view clear).

import { isWholeImage, makeFrameGrid } from "./frame-grid.js";

// The hero's colour; the browser test finds him by it.
export const HERO_COLOUR = [40, 110, 255];

// What each texture is drawn as, by its file name in lower case.
const LOOKS = {
  mouse_pointer: { look: "pointer" },
  button_exit2: { look: "button", colour: [170, 40, 40] },
  kv_background03: { look: "tiles", colour: [70, 90, 150] },
  kv_background02: { look: "tiles", colour: [60, 130, 170] },
  kv_background01: { look: "tiles", colour: [150, 130, 80] },
  kv_foreground01: { look: "tiles", colour: [60, 120, 50] },
  kv_island01: { look: "picture", colour: [90, 150, 70] },
  ship01: { look: "picture", colour: [120, 80, 50] },
  kv_tobrin: { look: "figure", colour: HERO_COLOUR },
  malvek: { look: "figure", colour: [150, 30, 160] },
  kv_ghoul: { look: "figure", colour: [120, 160, 110] },
  kv_background_scroll_ravelmoor: { look: "screen", colour: [214, 196, 150] },
  kv_fire_elf: { look: "figure", colour: [240, 110, 20] },
  kv_gobbler: { look: "figure", colour: [90, 140, 40] },
  gobbler_pirate: { look: "figure", colour: [110, 100, 30] },
  kv_gobbler_shield_low: { look: "figure", colour: [70, 150, 90], shield: "low" },
  kv_gobbler_shield_high: { look: "figure", colour: [70, 150, 130], shield: "high" },
  kv_arrow: { look: "arrow", colour: [230, 220, 200] },
  spear: { look: "arrow", colour: [200, 200, 210] },
  kv_snake: { look: "figure", colour: [40, 170, 70] },
  kv_hit: { look: "spark", colour: [255, 230, 60] },
  kv_bloodbat: { look: "figure", colour: [160, 20, 40] },
  kv_barrel01: { look: "barrel", colour: [140, 90, 40] },
  black: { look: "solid", colour: [0, 0, 0] },
  kv_background_internal_ship: { look: "hold", colour: [100, 70, 45] },
  kv_foreground_internal_ship: { look: "tiles", colour: [80, 55, 35] },
  kv_background_beach: { look: "tiles", colour: [210, 190, 120] },
  kv_foreground_beach: { look: "tiles", colour: [190, 170, 100] },
  skull_cave_entrance: { look: "picture", colour: [90, 90, 100] },
  background06: { look: "tiles", colour: [70, 60, 75] },
  background07: { look: "picture", colour: [55, 45, 60] },
  isolene: { look: "figure", colour: [250, 150, 200] },
  skeleton: { look: "figure", colour: [225, 225, 210] },
  nose_goblin: { look: "figure", colour: [150, 170, 60] },
  nose_goblin_shaman: { look: "figure", colour: [110, 60, 170] },
  foreground05: { look: "tiles", colour: [60, 50, 60] },
  foreground04: { look: "tiles", colour: [75, 65, 70] },
  bottle: { look: "bottle", colour: [60, 170, 120] },
  kv_critter_die: { look: "spark", colour: [120, 200, 60] },
  stalactite: { look: "stalactite", colour: [150, 150, 160] },
  heart: { look: "heart", colour: [220, 20, 40] },
};

function baseName(path) {
  const last = String(path).split(/[\\/]/).pop().toLowerCase();
  const dot = last.lastIndexOf(".");
  return dot < 0 ? last : last.slice(0, dot);
}

function hashedColour(name) {
  let h = 2166136261;
  for (const c of name) {
    h = Math.imul(h ^ c.charCodeAt(0), 16777619) >>> 0;
  }
  return [64 + (h & 127), 64 + ((h >> 8) & 127), 64 + ((h >> 16) & 127)];
}

const rgb = ([r, g, b], a = 1) => `rgba(${r},${g},${b},${a})`;
const shade = ([r, g, b], f) => [r, g, b].map((v) => Math.max(0, Math.min(255, Math.round(v * f))));

// The size of a sheet whose grid gives the requested frame size exactly.
export function standInSize(request) {
  if (isWholeImage(request)) {
    return { width: 32, height: 32 };
  }
  const span = (a, b) => (Number.isFinite(a) && Number.isFinite(b) && b > a ? Math.min(b, 1) - Math.max(a, 0) : 1);
  const columns = Math.max(1, request.columns | 0);
  const rows = Math.max(1, request.rows | 0);
  return {
    width: Math.max(1, Math.round((columns * request.frameWidth) / span(request.left, request.right))),
    height: Math.max(1, Math.round((rows * request.frameHeight) / span(request.top, request.bottom))),
  };
}

// A stand-in sheet for `path` on a canvas made by `createCanvas(w, h)`.
export function makeStandIn(createCanvas, path, request) {
  const name = baseName(path);
  const spec = LOOKS[name] ?? { look: "figure", colour: hashedColour(name) };
  const { width, height } = standInSize(request);
  const canvas = createCanvas(width, height);
  const ctx = canvas.getContext("2d");
  const grid = makeFrameGrid(request, width, height);
  for (let frame = 0; frame < grid.frameCount; ++frame) {
    const r = grid.source(frame);
    if (r === null) {
      continue;
    }
    ctx.save();
    ctx.beginPath();
    ctx.rect(r.x, r.y, r.w, r.h);
    ctx.clip();
    ctx.translate(r.x, r.y);
    drawFrame(ctx, spec, name, frame, r.w, r.h, request);
    ctx.restore();
  }
  return canvas;
}

function label(ctx, text, x, y, colour = "rgba(0,0,0,0.75)", size = 11) {
  ctx.font = `bold ${size}px sans-serif`;
  ctx.fillStyle = colour;
  ctx.textBaseline = "top";
  ctx.fillText(text, x, y);
}

function drawFrame(ctx, spec, name, frame, w, h, request) {
  const c = spec.colour ?? [200, 200, 200];
  switch (spec.look) {
    case "pointer":
      ctx.fillStyle = "#fff";
      ctx.strokeStyle = "#000";
      ctx.lineWidth = 2;
      ctx.beginPath();
      ctx.moveTo(1, 1);
      ctx.lineTo(1, 24);
      ctx.lineTo(8, 18);
      ctx.lineTo(13, 28);
      ctx.lineTo(17, 26);
      ctx.lineTo(12, 16);
      ctx.lineTo(21, 16);
      ctx.closePath();
      ctx.fill();
      ctx.stroke();
      return;
    case "button": {
      const lit = frame === 1;
      ctx.fillStyle = rgb(lit ? shade(c, 1.4) : c);
      ctx.strokeStyle = "#000";
      ctx.lineWidth = 3;
      ctx.beginPath();
      ctx.arc(w / 2, h / 2, Math.min(w, h) / 2 - 2, 0, Math.PI * 2);
      ctx.fill();
      ctx.stroke();
      ctx.strokeStyle = "#fff";
      ctx.lineWidth = 5;
      ctx.beginPath();
      ctx.moveTo(w * 0.32, h * 0.32);
      ctx.lineTo(w * 0.68, h * 0.68);
      ctx.moveTo(w * 0.68, h * 0.32);
      ctx.lineTo(w * 0.32, h * 0.68);
      ctx.stroke();
      return;
    }
    case "tiles":
    case "picture":
    case "hold": {
      ctx.fillStyle = rgb(c);
      ctx.fillRect(0, 0, w, h);
      // Stripes every 32 px and a darker band make the scrolling visible.
      ctx.fillStyle = rgb(shade(c, 0.75));
      for (let x = 0; x < w; x += 32) {
        ctx.fillRect(x, 0, 12, h);
      }
      ctx.fillStyle = rgb(shade(c, 1.25));
      ctx.fillRect(0, 0, w, Math.max(2, h / 16));
      ctx.strokeStyle = rgb(shade(c, 0.5));
      ctx.lineWidth = 2;
      ctx.strokeRect(1, 1, w - 2, h - 2);
      if (spec.look === "hold") {
        // The hold's portholes show the drifting rows behind it.
        ctx.globalCompositeOperation = "destination-out";
        for (const x of [48, 176]) {
          ctx.beginPath();
          ctx.arc(x, 120, 36, 0, Math.PI * 2);
          ctx.fill();
        }
        ctx.globalCompositeOperation = "source-over";
      }
      label(ctx, name, 6, 6);
      return;
    }
    case "screen": {
      ctx.fillStyle = rgb(c);
      ctx.fillRect(0, 0, w, h);
      ctx.strokeStyle = rgb(shade(c, 0.55));
      ctx.lineWidth = 4;
      ctx.strokeRect(92, 66, 618, 465);
      ctx.clearRect(96, 70, 610, 457);
      return;
    }
    case "solid":
      ctx.fillStyle = rgb(c);
      ctx.fillRect(0, 0, w, h);
      return;
    case "heart": {
      ctx.fillStyle = rgb(c);
      ctx.beginPath();
      ctx.moveTo(w / 2, h * 0.9);
      ctx.bezierCurveTo(-w * 0.2, h * 0.45, w * 0.2, -h * 0.15, w / 2, h * 0.28);
      ctx.bezierCurveTo(w * 0.8, -h * 0.15, w * 1.2, h * 0.45, w / 2, h * 0.9);
      ctx.fill();
      return;
    }
    case "spark": {
      const rays = 8;
      const outer = (Math.min(w, h) / 2) * (0.5 + (0.5 * ((frame % 4) + 1)) / 4);
      ctx.fillStyle = rgb(c, 0.9);
      ctx.beginPath();
      for (let i = 0; i < rays * 2; ++i) {
        const a = (i * Math.PI) / rays + frame * 0.3;
        const rad = i % 2 === 0 ? outer : outer * 0.4;
        ctx.lineTo(w / 2 + Math.cos(a) * rad, h / 2 + Math.sin(a) * rad);
      }
      ctx.closePath();
      ctx.fill();
      return;
    }
    case "arrow": {
      const y = h / 2;
      ctx.strokeStyle = rgb(c);
      ctx.lineWidth = Math.max(2, h / 8);
      ctx.beginPath();
      ctx.moveTo(w * 0.1, y);
      ctx.lineTo(w * 0.85, y);
      ctx.stroke();
      ctx.fillStyle = rgb(shade(c, 0.7));
      ctx.beginPath();
      ctx.moveTo(w, y);
      ctx.lineTo(w * 0.8, y - h * 0.35);
      ctx.lineTo(w * 0.8, y + h * 0.35);
      ctx.closePath();
      ctx.fill();
      return;
    }
    case "bottle": {
      ctx.save();
      ctx.translate(w / 2, h / 2);
      ctx.rotate((frame * Math.PI) / 2);
      ctx.fillStyle = rgb(c);
      ctx.fillRect(-8, -6, 16, 22);
      ctx.fillRect(-3, -16, 6, 10);
      ctx.restore();
      return;
    }
    case "barrel": {
      ctx.save();
      ctx.translate(w / 2, h / 2);
      ctx.rotate((frame * Math.PI) / 2);
      ctx.fillStyle = rgb(c);
      ctx.beginPath();
      ctx.arc(0, 0, Math.min(w, h) / 2 - 4, 0, Math.PI * 2);
      ctx.fill();
      ctx.strokeStyle = rgb(shade(c, 0.5));
      ctx.lineWidth = 3;
      ctx.beginPath();
      ctx.moveTo(-w / 3, 0);
      ctx.lineTo(w / 3, 0);
      ctx.stroke();
      ctx.restore();
      return;
    }
    case "stalactite": {
      ctx.fillStyle = rgb(c);
      ctx.beginPath();
      ctx.moveTo(w * 0.2, 0);
      ctx.lineTo(w * 0.8, 0);
      ctx.lineTo(w / 2, h * (0.6 + 0.025 * frame));
      ctx.closePath();
      ctx.fill();
      return;
    }
    default:
      drawFigure(ctx, spec, frame, w, h, request);
  }
}

// A character: the frame's edge in the character's colour (its left edge on
// the origin) and a simple figure standing on the frame's bottom, its arm
// swinging with the frame number so the animation shows.
function drawFigure(ctx, spec, frame, w, h) {
  const c = spec.colour;
  ctx.strokeStyle = rgb(c);
  ctx.lineWidth = 2;
  ctx.strokeRect(1, 1, w - 2, h - 2);
  const bodyW = Math.min(w * 0.3, 48);
  const bodyH = h * 0.55;
  const x0 = Math.min(w * 0.12, 24);
  const top = h - bodyH;
  ctx.fillStyle = rgb(c);
  ctx.fillRect(x0, top, bodyW, bodyH);
  ctx.beginPath();
  ctx.arc(x0 + bodyW / 2, top - bodyW * 0.35, bodyW * 0.35, 0, Math.PI * 2);
  ctx.fill();
  const angle = -Math.PI / 3 + ((frame % 8) * Math.PI) / 12;
  const len = Math.min(w - x0 - bodyW, bodyW * 1.6);
  ctx.strokeStyle = rgb(shade(c, 0.6));
  ctx.lineWidth = Math.max(3, bodyW / 6);
  ctx.beginPath();
  ctx.moveTo(x0 + bodyW, top + bodyH * 0.2);
  ctx.lineTo(x0 + bodyW + Math.cos(angle) * len, top + bodyH * 0.2 + Math.sin(angle) * len);
  ctx.stroke();
  if (spec.shield) {
    ctx.fillStyle = rgb(shade(c, 0.5));
    const sy = spec.shield === "high" ? top : top + bodyH * 0.5;
    ctx.fillRect(x0 + bodyW, sy, Math.max(4, bodyW / 4), bodyH * 0.5);
  }
  label(ctx, String(frame), x0 + 2, top + 2, "rgba(255,255,255,0.9)", Math.max(9, Math.min(14, bodyW / 2.5)));
}
