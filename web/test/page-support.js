// What the tests of the page in headless Chromium share: the built site on a
// local server, one browser with an empty profile, pages whose console errors
// are collected, frames waited for, and screenshots read pixel by pixel.

import test from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { execFileSync } from "node:child_process";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";
import { createStaticServer, listen } from "../tools/static-server.js";

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const SITE = process.env.RAVELMOOR_WEB_OUT ?? path.join(ROOT, "out/web");

export function findChromium() {
  if (process.env.RAVELMOOR_CHROMIUM) {
    return process.env.RAVELMOOR_CHROMIUM;
  }
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // try the next name
    }
  }
  throw new Error("chromium is not installed (Debian package chromium); scripts/install-deps.sh installs it");
}

// ---- Screenshots and their pixels ---------------------------------------------------
// Decodes a screenshot with the browser's own PNG decoder.
export async function pixels(page, png) {
  const { width, height, data } = await page.evaluate(async (b64) => {
    const blob = await (await fetch(`data:image/png;base64,${b64}`)).blob();
    const bitmap = await createImageBitmap(blob);
    const c = new OffscreenCanvas(bitmap.width, bitmap.height);
    const ctx = c.getContext("2d");
    ctx.drawImage(bitmap, 0, 0);
    const d = ctx.getImageData(0, 0, bitmap.width, bitmap.height).data;
    let s = "";
    for (let i = 0; i < d.length; i += 0x8000) {
      s += String.fromCharCode(...d.subarray(i, i + 0x8000));
    }
    return { width: bitmap.width, height: bitmap.height, data: btoa(s) };
  }, png.toString("base64"));
  const bytes = Buffer.from(data, "base64");
  return { width, height, at: (x, y) => [...bytes.subarray((y * width + x) * 4, (y * width + x) * 4 + 3)] };
}

export const near = (a, b, tolerance = 24) => a.every((v, i) => Math.abs(v - b[i]) <= tolerance);

export function countIn(img, [x0, y0, x1, y1], predicate) {
  let n = 0;
  for (let y = y0; y < y1; ++y) {
    for (let x = x0; x < x1; ++x) {
      if (predicate(img.at(x, y), x, y)) {
        ++n;
      }
    }
  }
  return n;
}

// ---- The browser and the page ------------------------------------------------------------
// A test file that imports this gets the server and the browser for its
// whole run: they start before its first test and close after its last.
let server;
let profile;
// The one browser of a test file, and the address of the site.
export let context;
export let baseUrl;
// Screenshots are kept where RAVELMOOR_WEB_SHOTS says, else only for the run.
const keepShots = Boolean(process.env.RAVELMOOR_WEB_SHOTS);
const artifacts = keepShots
  ? process.env.RAVELMOOR_WEB_SHOTS
  : fs.mkdtempSync(path.join(os.tmpdir(), "ravelmoor-shots-"));
fs.mkdirSync(artifacts, { recursive: true });
export const shotsFolder = artifacts;

test.before(async () => {
  assert.ok(fs.existsSync(path.join(SITE, "index.html")), `${SITE} has no page: run scripts/build-web.sh`);
  server = createStaticServer(SITE);
  baseUrl = await listen(server);
  profile = fs.mkdtempSync(path.join(os.tmpdir(), "ravelmoor-chromium-"));
  context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    viewport: { width: 800, height: 600 },
    args: [
      "--disable-gpu",
      "--disable-quic",
      "--no-first-run",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
    ],
  });
});

test.after(async () => {
  await context?.close();
  server?.close();
  if (profile) {
    fs.rmSync(profile, { recursive: true, force: true });
  }
  if (!keepShots) {
    fs.rmSync(artifacts, { recursive: true, force: true });
  }
});

// A page whose console errors and uncaught exceptions are collected, once
// its game runs and has shown `frames` frames. The first screen waits for a
// key: unless `start` is false, Enter (a key the game ignores) starts it.
export async function openPage(query, prepare = async () => {}, { frames = 20, start = true } = {}) {
  const page = await context.newPage();
  const errors = [];
  page.on("console", (m) => {
    // The browser's warning about audio made before a gesture counts as an error too.
    if (m.type() === "error" || /AudioContext/.test(m.text())) {
      errors.push(m.text());
    }
  });
  page.on("pageerror", (e) => errors.push(e.message));
  await prepare(page);
  await page.goto(baseUrl + query);
  await page.waitForFunction(() => window.ravelmoor?.running);
  if (start) {
    await page.keyboard.press("Enter");
  }
  await page.waitForFunction((n) => window.ravelmoor.running && window.ravelmoor.frames >= n, frames);
  return { page, errors };
}

export const framesNow = (page) => page.evaluate(() => window.ravelmoor.frames);
export async function waitFrames(page, n) {
  const target = (await framesNow(page)) + n;
  await page.waitForFunction((t) => window.ravelmoor.frames >= t, target);
}

export async function shot(page, name) {
  const png = await page.locator("#screen").screenshot();
  fs.writeFileSync(path.join(artifacts, name), png);
  return pixels(page, png);
}

