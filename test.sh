#!/usr/bin/env bash
# Builds with the dev preset (debug, address and undefined-behaviour
# sanitizers, warnings as errors) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh all
cmake --preset dev
cmake --build --preset dev -j "$(nproc)"
ctest --preset dev -j "$(nproc)"
