#!/usr/bin/env bash
# Builds the release preset and runs the main job: a headless run of a few
# seconds of the game with its summary.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
cmake --preset release > /dev/null
cmake --build --preset release -j "$(nproc)" > /dev/null
mkdir -p out
exec build/release/ravelmoor-play --headless --frames 600 --seed 1 --trace out/trace.jsonl "$@"
