#!/usr/bin/env bash
# Builds the release preset and starts the game: in a window when there is a
# display ($DISPLAY or $WAYLAND_DISPLAY); otherwise the autopilot plays two
# minutes of game time headless with a fixed seed, and the run leaves a
# contact sheet, a trace and a replay under out/ and prints its summary.
# Any further arguments go to ravelmoor-play (see --help).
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
cmake --preset release > /dev/null
cmake --build --preset release -j "$(nproc)" > /dev/null
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/ravelmoor-play "$@"
fi
mkdir -p out
build/release/ravelmoor-play --headless --autoplay --seed 2 --frames 7200 \
  --contact-sheet out/contact-sheet.png --every 300 \
  --trace out/trace.jsonl --record out/autopilot.replay "$@"
echo "replay it: build/release/ravelmoor-play --headless --replay out/autopilot.replay"
