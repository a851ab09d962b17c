// Input scripts: the presses of a game by frame number, as the trace tools
// and the native replay tool write them and the page's ?replay plays them.
// One event a line ("#" starts a comment):
//   FRAME key MESSAGE KEY          e.g. "30 key 256 39" presses the right arrow
//   FRAME mouse MESSAGE X Y        e.g. "90 mouse 513 750 560" clicks there
// Events are sent, in file order, before the Update of their frame.

export function parseInputs(text) {
  const events = [];
  text.split("\n").forEach((raw, i) => {
    const line = raw.replace(/#.*/, "").trim();
    if (line === "") {
      return;
    }
    const f = line.split(/\s+/);
    const nums = f.filter((_, j) => j !== 1).map(Number);
    const whole = nums.every(Number.isInteger) && nums[0] >= 0;
    if (f[1] === "key" && f.length === 4 && whole) {
      events.push({ frame: nums[0], kind: "key", message: nums[1], key: nums[2] });
    } else if (f[1] === "mouse" && f.length === 5 && whole) {
      events.push({ frame: nums[0], kind: "mouse", message: nums[1], x: nums[2], y: nums[3] });
    } else {
      throw new Error(
        `input script line ${i + 1}: "${raw.trim()}" is not "FRAME key MSG KEY" or "FRAME mouse MSG X Y"`,
      );
    }
  });
  return events;
}

export function formatInputs(events) {
  return events
    .map((e) =>
      e.kind === "key" ? `${e.frame} key ${e.message} ${e.key}` : `${e.frame} mouse ${e.message} ${e.x} ${e.y}`,
    )
    .join("\n")
    .concat(events.length > 0 ? "\n" : "");
}
