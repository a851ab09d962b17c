// The best scores: the ten best finished games, each with its score and the
// date it ended, best first. A score equal to one in the table goes below it,
// so the older game keeps its place. Only finished games enter the table:
// a game left through the exit button hands over 0, which is no result, and
// the page does not offer it (see main.js).

export const TABLE_SIZE = 10;
export const SCORES_KEY = "ravelmoor.scores";

const isEntry = (e) =>
  e !== null &&
  typeof e === "object" &&
  Number.isSafeInteger(e.score) &&
  e.score >= 0 &&
  typeof e.date === "string" &&
  !Number.isNaN(Date.parse(e.date));

// The table as it was kept, or null when it is not one (then it is set aside).
export function acceptScores(value) {
  if (!Array.isArray(value) || !value.every(isEntry)) {
    return null;
  }
  const entries = value.map(({ score, date }) => ({ score, date }));
  // Kept in order, but put in order anyway: a stable sort keeps equal scores as they were.
  entries.sort((a, b) => b.score - a.score);
  return entries.slice(0, TABLE_SIZE);
}

export class ScoreTable {
  constructor(entries = []) {
    this.entries = acceptScores(entries) ?? [];
  }

  // Enters a finished game; returns its place (0 for the best), or -1 when
  // it did not make the table.
  add(score, date = new Date()) {
    const value = Math.max(0, Math.trunc(Number(score)) || 0);
    let at = this.entries.findIndex((e) => e.score < value);
    if (at < 0) {
      at = this.entries.length;
    }
    if (at >= TABLE_SIZE) {
      return -1;
    }
    this.entries.splice(at, 0, { score: value, date: date.toISOString() });
    this.entries.length = Math.min(this.entries.length, TABLE_SIZE);
    return at;
  }

  toJSON() {
    return this.entries;
  }
}
