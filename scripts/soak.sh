#!/usr/bin/env bash
# Soaks the game for HOURS of game time (default 10): the autopilot plays game
# after game headless, the game record is checked every frame, allocations
# after start-up are counted and the resident size is sampled each hour.
set -euo pipefail
cd "$(dirname "$0")/.."
hours="${1:-10}"
case "$hours" in
  ''|*[!0-9.]*) echo "usage: scripts/soak.sh [HOURS]" >&2; exit 2 ;;
esac
scripts/install-deps.sh play
cmake --preset release > /dev/null
cmake --build --preset release --target ravelmoor_soak -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" > /dev/null
exec build/release/tests/ravelmoor_soak --hours "$hours"
