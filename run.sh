#!/usr/bin/env bash
# Builds the release preset and starts the game: in a window when there is a
# display ($DISPLAY or $WAYLAND_DISPLAY); otherwise the autopilot plays two
# minutes of game time headless with a fixed seed, and the run leaves a
# contact sheet, a trace and a replay under out/ and prints its summary.
# Any further arguments go to ravelmoor-play (see --help); a --frames among
# them spreads the contact sheet's 24 thumbnails over that many frames.
# Only the program's own output goes to stdout (`./run.sh --json | jq` works):
# the first build's progress and the closing hint go to stderr.
# `./run.sh --web [PORT]` builds the browser version instead and serves it on
# localhost, printing the address.
set -euo pipefail
cd "$(dirname "$0")"
if [ "${1:-}" = "--web" ]; then
  shift
  scripts/install-deps.sh web
  scripts/build-web.sh
  exec scripts/serve-web.sh "$@"
fi
scripts/install-deps.sh play
# Only the player and the game: the tests need packages playing does not.
if [ -f build/release/CMakeCache.txt ]; then
  cmake --preset release > /dev/null
  cmake --build --preset release --target ravelmoor-play -j "$(nproc)" > /dev/null
else
  echo "run.sh: the first build, a minute or two" >&2
  cmake --preset release >&2
  cmake --build --preset release --target ravelmoor-play -j "$(nproc)" >&2
fi
for arg in "$@"; do
  if [ "$arg" = --help ] || [ "$arg" = -h ]; then
    exec build/release/ravelmoor-play --help
  fi
done
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/ravelmoor-play "$@"
fi
# The contact sheet holds 24 thumbnails of the run, however long it is.
frames=7200
args=("$@")
for ((i = 0; i + 1 < ${#args[@]}; i++)); do
  [ "${args[i]}" = --frames ] && frames="${args[i + 1]}"
done
sheet=(--contact-sheet out/contact-sheet.png --every 300)
if [[ "$frames" =~ ^[0-9]+$ ]]; then
  if [ "$frames" -ge 24 ]; then
    sheet=(--contact-sheet out/contact-sheet.png --every $((frames / 24)))
  elif [ "$frames" -ge 1 ]; then
    sheet=(--contact-sheet out/contact-sheet.png --every 1)
  else
    sheet=()
  fi
fi
mkdir -p out
build/release/ravelmoor-play --headless --autoplay --seed 2 --frames 7200 "${sheet[@]}" \
  --trace out/trace.jsonl --record out/autopilot.replay "$@"
echo "replay it: build/release/ravelmoor-play --headless --replay out/autopilot.replay" >&2
