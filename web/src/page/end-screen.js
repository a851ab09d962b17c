// The end of a game: the score, the ten best finished games (the one just
// played marked "new" when it made the table) and the button that plays
// again. A game left through the exit button is not a finished game: it
// never enters the table, and the panel says so. A game enters the table
// once, at its first finished end: taken back into play (the quick slot, the
// rewind) and ended again, it keeps the place that end gave it.

import { SCORES_KEY } from "../keep/scores.js";
import { keep } from "../keep/storage.js";
import { resolveText } from "../media/strings.js";

const dateFormat = new Intl.DateTimeFormat(undefined, { dateStyle: "medium", timeStyle: "short" });

export class EndScreen {
  // scores: the ScoreTable; storage: where it is kept (or null);
  // strings(): the strings table of the page.
  constructor({ doc, scores, storage, strings }) {
    this.scores = scores;
    this.storage = storage;
    this.strings = strings;
    this.panel = doc.getElementById("end");
    this.title = doc.querySelector("#end h1");
    this.score = doc.getElementById("score");
    this.note = doc.getElementById("score-note");
    this.list = doc.getElementById("best-list");
    this.empty = doc.getElementById("best-empty");
    this.again = doc.getElementById("again");
  }

  get shown() {
    return !this.panel.hidden;
  }

  hide() {
    this.panel.hidden = true;
  }

  focus() {
    this.again.focus();
  }

  // Enters a finished game in the table, kept at once; returns its place
  // (0 for the best), or -1 when it did not make the table.
  enter(score) {
    const place = this.scores.add(score);
    if (place >= 0) {
      keep(this.storage, SCORES_KEY, this.scores);
    }
    return place;
  }

  // Shows a game's end: its score and the table with the game's place in it
  // marked (-1: none). `byExit`: left through the exit button, and never
  // entered. Returns the place.
  show(score, { byExit = false, place = -1 } = {}) {
    const text = (key) => resolveText(this.strings(), key);
    this.title.textContent = text("Player_GameOver");
    this.score.value = text(`Player_FinalScore|${score}`);
    this.note.hidden = !byExit && place >= 0;
    this.note.textContent = byExit
      ? "Left through the exit button: not a finished game, so not kept among the best scores."
      : "Not among the ten best this time.";
    this.list.replaceChildren(...this.scores.entries.map((entry, i) => row(entry, i === place)));
    this.empty.hidden = this.scores.entries.length > 0;
    this.again.textContent = text("Player_PlayAgain");
    this.panel.hidden = false;
    return place;
  }
}

function row(entry, isNew) {
  const li = document.createElement("li");
  const points = document.createElement("span");
  points.className = "points";
  points.textContent = String(entry.score);
  const date = document.createElement("time");
  date.dateTime = entry.date;
  date.textContent = dateFormat.format(new Date(entry.date));
  li.append(points, date);
  if (isNew) {
    li.className = "new";
    const mark = document.createElement("span");
    mark.className = "mark";
    mark.textContent = "new";
    li.append(mark);
  }
  return li;
}
