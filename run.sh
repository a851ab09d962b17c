#!/usr/bin/env bash
# Builds the release preset and starts the game: in a window when there is a
# display ($DISPLAY or $WAYLAND_DISPLAY), otherwise a headless run of ten
# seconds of play that writes a screenshot under out/ and prints its path.
# Any further arguments go to ravelmoor-play (see --help).
# `./run.sh --web [PORT]` builds the browser version instead and serves it on
# localhost, printing the address.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
if [ "${1:-}" = "--web" ]; then
  shift
  scripts/build-web.sh
  exec scripts/serve-web.sh "$@"
fi
cmake --preset release > /dev/null
cmake --build --preset release -j "$(nproc)" > /dev/null
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/ravelmoor-play "$@"
fi
mkdir -p out
shot="out/ravelmoor-frame-600.png"
build/release/ravelmoor-play --headless --frames 600 --seed 1 --trace out/trace.jsonl \
  --screenshot "600:$shot" "$@"
