// The best scores and what the page keeps in localStorage: the ten best
// finished games, equal scores below the older ones, and a damaged value set
// aside rather than overwritten.

import test from "node:test";
import assert from "node:assert/strict";
import { ScoreTable, acceptScores, SCORES_KEY } from "../src/keep/scores.js";
import { acceptVolume } from "../src/sound/audio.js";
import { keep, readKept } from "../src/keep/storage.js";

// localStorage as a Map; `refuse` names keys whose writing fails.
function fakeStorage(entries = {}, refuse = () => false) {
  const map = new Map(Object.entries(entries));
  return {
    map,
    getItem: (k) => (map.has(k) ? map.get(k) : null),
    setItem: (k, v) => {
      if (refuse(k)) {
        throw new Error("QuotaExceededError");
      }
      map.set(k, String(v));
    },
    removeItem: (k) => map.delete(k),
  };
}

const day = (n) => new Date(Date.UTC(2025, 0, n));
const quietly = (fn) => {
  const warn = console.warn;
  const warnings = [];
  console.warn = (line) => warnings.push(line);
  try {
    return [fn(), warnings];
  } finally {
    console.warn = warn;
  }
};

test("the table keeps the ten best, best first; an equal score goes below the older one", () => {
  const table = new ScoreTable();
  const places = [50, 10, 30, 30, 70, 0].map((score, i) => table.add(score, day(i + 1)));
  assert.deepEqual(places, [0, 1, 1, 2, 0, 5]);
  assert.deepEqual(
    table.entries.map((e) => [e.score, e.date.slice(0, 10)]),
    [
      [70, "2025-01-05"],
      [50, "2025-01-01"],
      [30, "2025-01-03"],
      [30, "2025-01-04"],
      [10, "2025-01-02"],
      [0, "2025-01-06"],
    ],
  );
  for (let i = 0; i < 4; ++i) {
    table.add(20, day(10 + i));
  }
  assert.equal(table.entries.length, 10);
  assert.equal(table.add(0, day(20)), -1, "no room below a full table's last");
  assert.equal(table.add(15, day(21)), 8, "a better score pushes the last out");
  assert.deepEqual(
    table.entries.map((e) => e.score),
    [70, 50, 30, 30, 20, 20, 20, 20, 15, 10],
  );

  // Kept and read back as it was.
  const again = new ScoreTable(acceptScores(JSON.parse(JSON.stringify(table))));
  assert.deepEqual(again.entries, table.entries);
});

test("a kept value that cannot be read is set aside, never overwritten, and the page starts afresh", () => {
  const damaged = [
    "not json",
    JSON.stringify({ score: 5 }),
    JSON.stringify([{ score: -1, date: "2025-01-01T00:00:00.000Z" }]),
    JSON.stringify([{ score: 5, date: "yesterday" }]),
    JSON.stringify([{ score: 1.5, date: "2025-01-01T00:00:00.000Z" }]),
  ];
  for (const raw of damaged) {
    const storage = fakeStorage({ [SCORES_KEY]: raw });
    const [value, warnings] = quietly(() => readKept(storage, SCORES_KEY, acceptScores, { now: () => 1234 }));
    assert.equal(value, null, raw);
    assert.equal(storage.getItem(`${SCORES_KEY}.damaged-1234`), raw, "set aside as it was");
    assert.equal(storage.getItem(SCORES_KEY), null);
    assert.equal(warnings.length, 1);
    assert.ok(keep(storage, SCORES_KEY, new ScoreTable()), "a fresh table can be kept");
  }

  // Where it cannot even be set aside, it is left alone and nothing is written over it.
  const full = fakeStorage({ [SCORES_KEY]: "not json" }, (k) => k.includes("damaged"));
  quietly(() => readKept(full, SCORES_KEY, acceptScores));
  assert.equal(keep(full, SCORES_KEY, []), false);
  assert.equal(full.getItem(SCORES_KEY), "not json");

  // Nothing kept yet, and no storage at all, are not damage.
  const empty = fakeStorage();
  assert.equal(readKept(empty, SCORES_KEY, acceptScores), null);
  assert.equal(empty.map.size, 0);
  assert.equal(readKept(null, SCORES_KEY, acceptScores), null);
  assert.equal(keep(null, SCORES_KEY, []), false);
});

test("kept volumes are taken within 0 to 100, and anything else is no volume", () => {
  assert.deepEqual(acceptVolume({ music: 40, sound: 100, muted: true }), { music: 40, sound: 100, muted: true });
  assert.deepEqual(acceptVolume({ music: 140, sound: -3, muted: false }), { music: 100, sound: 0, muted: false });
  for (const bad of [null, [], { music: "40", sound: 1, muted: false }, { music: 1, sound: 1 }]) {
    assert.equal(acceptVolume(bad), null, JSON.stringify(bad));
  }
});
