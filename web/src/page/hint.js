// The controls hint over the first screen of a game: the current keys, the
// on-screen buttons on a touch screen and a controller's buttons when one is
// connected. It goes at the first key press, click or touch.

import { displayKey } from "../input/controls.js";

const escapeHtml = (s) => s.replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);

export class ControlsHint {
  // isTouch(): whether the page shows its on-screen buttons; buttonsAt():
  // where they are; pads(): how many controllers are connected.
  constructor({ doc, bindings, isTouch, buttonsAt, pads }) {
    this.element = doc.getElementById("hint");
    this.keys = doc.getElementById("hint-keys");
    this.bindings = bindings;
    this.isTouch = isTouch;
    this.buttonsAt = buttonsAt;
    this.pads = pads;
  }

  get shown() {
    return !this.element.hidden;
  }

  show() {
    const key = (action) => `<kbd>${escapeHtml(displayKey(this.bindings.keyOf(action)))}</kbd>`;
    const items = [
      `${key("left")} ${key("right")} walk`,
      `${key("jump")} jump`,
      `${key("high")} ${key("medium")} ${key("low")} strike high, medium, low`,
      `${key("pause")} pause`,
    ];
    if (this.isTouch()) {
      items.push(`or the buttons ${this.buttonsAt()}`);
    }
    if (this.pads() > 0) {
      items.push("controller: stick walks, A jumps, Y B X strike high, medium, low, Start pauses");
    }
    this.keys.innerHTML = items.map((item) => `<li>${item}</li>`).join("");
    this.element.hidden = false;
  }

  hide() {
    this.element.hidden = true;
  }

  // After a change of keys: a hint on screen names the new ones.
  refresh() {
    if (this.shown) {
      this.show();
    }
  }
}
