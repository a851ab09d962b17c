// Text keys to words, from the same strings table as the native player
// (strings.txt: one "key = text" a line, later keys replacing earlier ones;
// blank lines and lines starting with # are skipped; \n in a text starts a
// new line and \\ is a backslash). The game hands over either a plain key or
// "Key|arg|arg": %s (or %d) in the key's text takes the next part, %1 to %9
// a part by its number, %% is a percent sign; each part that is itself a key
// stands for that key's text, formatted with nothing to fill it (so its %%
// is a percent sign and its placeholders are empty). A placeholder with no
// part left is empty, parts beyond the placeholders are dropped, and a key
// that is not in the table is drawn as it stands, "|" and all.

const trim = (s) => s.replace(/^[ \t\r]+|[ \t\r]+$/g, "");
const unescape = (s) => s.replace(/\\([n\\])/g, (_, c) => (c === "n" ? "\n" : "\\"));

// The table as a Map; `badLines` (if given) receives the numbers of lines
// that were neither entries, comments nor blank.
export function parseStrings(source, badLines = null) {
  const table = new Map();
  source.split("\n").forEach((raw, i) => {
    const line = trim(raw);
    if (line === "" || line.startsWith("#")) {
      return;
    }
    const eq = line.indexOf("=");
    const key = eq < 0 ? "" : trim(line.slice(0, eq));
    if (key === "") {
      badLines?.push(i + 1);
      return;
    }
    table.set(key, unescape(trim(line.slice(eq + 1))));
  });
  return table;
}

export function resolveText(table, key) {
  const parts = key.split("|");
  const text = table.get(parts[0]);
  if (text === undefined) {
    return key;
  }
  const part = (n) => {
    if (n < 1 || n >= parts.length) {
      return "";
    }
    // A part has no "|" of its own, so this goes one level deep at most.
    return table.has(parts[n]) ? resolveText(table, parts[n]) : parts[n];
  };
  let next = 1;
  return text.replace(/%([sd1-9%])/g, (_, p) => {
    if (p === "%") {
      return "%";
    }
    if (p === "s" || p === "d") {
      return part(next++);
    }
    return part(Number(p));
  });
}
