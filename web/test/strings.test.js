// Text keys to words, as the native player reads its strings table.

import test from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { parseStrings, resolveText } from "../src/media/strings.js";

const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
// The text-key cases the native player's tests read too: both players must agree.
const SHARED_CASES = path.join(ROOT, "tests/host/text_key_cases.json");

const TABLE = parseStrings(
  [
    "# a comment",
    "",
    "Title = %s",
    "Name = Ravelmoor",
    "Score = Score: %s",
    "Pair = %2 before %1",
    "Percent = 100%% of %s",
    "Lines = one\\ntwo \\\\ three",
    "  Spaced   =   kept inside  ",
    "Twice = first",
    "Twice = second",
    "Digits = %d points",
  ].join("\n"),
);

test("a key stands for its text; placeholders take the parts after the key", () => {
  const cases = [
    ["Name", "Ravelmoor"],
    ["Score|125", "Score: 125"],
    ["Title|Name", "Ravelmoor"], // a part that is a key stands for its text
    ["Pair|a|b", "b before a"],
    ["Percent|x", "100% of x"],
    ["Digits|7", "7 points"],
    ["Score", "Score: "], // no part left: empty
    ["Score|1|2|3", "Score: 1"], // parts beyond the placeholders are dropped
    ["Lines", "one\ntwo \\ three"],
    ["Spaced", "kept inside"],
    ["Twice", "second"], // a later line replaces an earlier one
    ["Unknown|125", "Unknown|125"], // not in the table: drawn as it stands
    ["", ""],
  ];
  for (const [key, words] of cases) {
    assert.equal(resolveText(TABLE, key), words, key);
  }
});

test("every case of the table shared with the native player gives the same words here", () => {
  const { strings, cases } = JSON.parse(fs.readFileSync(SHARED_CASES, "utf8"));
  const bad = [];
  const table = parseStrings(strings.join("\n"), bad);
  assert.deepEqual(bad, [], "every line of the shared table is an entry or a comment");
  assert.ok(cases.some((c) => /%%/.test(table.get(c.key.split("|")[1]) ?? "")), "a part names a key holding %%");
  for (const c of cases) {
    assert.equal(resolveText(table, c.key), c.words, c.name);
  }
});

test("lines that are neither entries, comments nor blank are reported by number", () => {
  const bad = [];
  const table = parseStrings("A = 1\nno equals sign\n = no key\n# fine\nB=2", bad);
  assert.deepEqual(bad, [2, 3]);
  assert.deepEqual(
    [...table.entries()],
    [
      ["A", "1"],
      ["B", "2"],
    ],
  );
});

test("the player's strings table gives the HUD its words", () => {
  const table = parseStrings(fs.readFileSync(path.join(ROOT, "data/strings.txt"), "utf8"));
  for (const key of [
    "MinigamesCommon_SmallTitle|GUI_00000676",
    "MinigamesCommon_Ravelmoor_Score|125",
    "GUI_00000123",
  ]) {
    const words = resolveText(table, key);
    assert.notEqual(words, key, `${key} is in the table`);
    assert.doesNotMatch(words, /\||%/, `${key} is filled in: "${words}"`);
  }
  assert.match(resolveText(table, "MinigamesCommon_Ravelmoor_Score|125"), /125/);
});
