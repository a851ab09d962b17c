#!/usr/bin/env bash
# Runs the headless player under valgrind's memcheck (release build, no
# sanitizers) and fails on any memory error or definite leak.
set -euo pipefail
cd "$(dirname "$0")/.."
frames="${1:-1200}"
scripts/install-deps.sh test
cmake --preset release > /dev/null
cmake --build --preset release --target ravelmoor ravelmoor-play -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" > /dev/null
valgrind --tool=memcheck --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite \
  --show-leak-kinds=definite --track-origins=yes --quiet \
  build/release/ravelmoor-play --headless --frames "$frames" --seed 5
echo "memcheck: no errors in $frames frames"
