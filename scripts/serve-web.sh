#!/usr/bin/env bash
# Serves the browser build on this machine only and prints its address.
#
#   scripts/serve-web.sh [PORT] [DIR]      defaults: 8080, out/web
#
# Build it first with scripts/build-web.sh (this script does so when DIR has
# no page yet).
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
PORT="${1:-8080}"
DIR="${2:-$ROOT/out/web}"
command -v node > /dev/null || { echo "serve-web: node not found (Debian package nodejs)" >&2; exit 1; }
if [ ! -f "$DIR/index.html" ] || [ ! -f "$DIR/ravelmoor.wasm" ]; then
    "$ROOT/scripts/build-web.sh" "$DIR"
fi
exec node "$ROOT/web/tools/static-server.js" "$DIR" "$PORT"
