// What counts as the same host call in two traces: the same operation,
// strings, ids and order; numbers equal within 0.001.

import fs from "node:fs";

const TOLERANCE = 0.001;

// The first difference between two calls, or null when they agree.
export function callDifference(native, web) {
  const keys = new Set([...Object.keys(native), ...Object.keys(web)]);
  for (const key of keys) {
    const a = native[key];
    const b = web[key];
    if (typeof a === "number" && typeof b === "number") {
      if (!(Math.abs(a - b) <= TOLERANCE)) {
        return `${key}: ${a} against ${b}`;
      }
    } else if (a !== b) {
      return `${key}: ${JSON.stringify(a)} against ${JSON.stringify(b)}`;
    }
  }
  return null;
}

// { same, compared, message } for two lists of calls.
export function compareTraces(native, web) {
  const n = Math.min(native.length, web.length);
  for (let i = 0; i < n; ++i) {
    const diff = callDifference(native[i], web[i]);
    if (diff !== null) {
      return {
        same: false,
        compared: i,
        message:
          `call ${i} differs (${diff})\n  native: ${JSON.stringify(native[i])}\n` +
          `  wasm:   ${JSON.stringify(web[i])}`,
      };
    }
  }
  if (native.length !== web.length) {
    const longer = native.length > web.length ? "native" : "wasm";
    const extra = (native.length > web.length ? native : web)[n];
    return {
      same: false,
      compared: n,
      message:
        `the native trace has ${native.length} calls, the wasm trace ${web.length}; ` +
        `${longer} goes on with ${JSON.stringify(extra)}`,
    };
  }
  return { same: true, compared: n, message: `${n} host calls agree` };
}

export function readTrace(file) {
  return fs
    .readFileSync(file, "utf8")
    .split("\n")
    .filter((line) => line.trim() !== "")
    .map((line, i) => {
      try {
        return JSON.parse(line);
      } catch (error) {
        throw new Error(`${file} line ${i + 1} is not JSON: ${error.message}`);
      }
    });
}
