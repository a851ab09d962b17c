#!/usr/bin/env bash
# Fills the browser build's media folder: the art pack's DDS and PNG pictures
# and WAV and MP3 sounds as they are, every name in lower case, stand-in
# sounds for the sounds the pack lacks, and index.json listing them. The
# module in the page chooses among the pictures as the native players do (the
# DDS the game names, else a PNG of that name, else the stand-in art it paints
# itself), so both are shipped where the pack has both. A sound of the pack,
# WAV or MP3, wins over the stand-in of that name whichever its extension (the
# page, like the player, tries the other one). Of two pack files whose names
# differ only in case, the first in byte order is the one used, as natively.
#
#   scripts/web-media.sh OUT_DIR [PACK_DIR] [STAND_IN_DIR]
#
# Either folder may be given as "" for none; the stand-in folder's WAV files
# are its sounds. OUT_DIR is emptied first.
set -euo pipefail

fail() {
    echo "web-media: $*" >&2
    exit 1
}

if [ $# -lt 1 ] || [ $# -gt 3 ]; then
    fail "usage: web-media.sh OUT_DIR [PACK_DIR] [STAND_IN_DIR]"
fi
OUT="$1"
PACK="${2:-}"
STANDINS="${3:-}"
[ -z "$PACK" ] || [ -d "$PACK" ] || fail "media folder $PACK is not a folder"
[ -z "$STANDINS" ] || [ -d "$STANDINS" ] || fail "stand-in folder $STANDINS is not a folder"

rm -rf "$OUT"
mkdir -p "$OUT"

lower() {
    printf '%s' "$1" | tr '[:upper:]' '[:lower:]'
}
# The files of a folder (not its subfolders, links or anything else) whose
# names end in one of the given extensions, in byte order, NUL-separated.
files_of() {
    local dir="$1"
    shift
    local pattern=()
    for ext in "$@"; do
        [ ${#pattern[@]} -eq 0 ] || pattern+=(-o)
        pattern+=(-iname "*.$ext")
    done
    find "$dir" -mindepth 1 -maxdepth 1 -type f \( "${pattern[@]}" \) -print0 | LC_ALL=C sort -z
}

declare -A taken=()

if [ -n "$PACK" ]; then
    while IFS= read -r -d '' file; do
        name="$(lower "$(basename "$file")")"
        [ -z "${taken[$name]:-}" ] || continue
        cp "$file" "$OUT/$name"
        taken[$name]=1
        case "$name" in
        *.wav | *.mp3) taken[sound:${name%.*}]=1 ;;
        esac
    done < <(files_of "$PACK" dds png wav mp3)
fi

# Stand-in sounds, only for sounds no pack file has.
if [ -n "$STANDINS" ]; then
    while IFS= read -r -d '' file; do
        name="$(lower "$(basename "$file")")"
        [ -z "${taken[$name]:-}" ] && [ -z "${taken[sound:${name%.*}]:-}" ] || continue
        cp "$file" "$OUT/$name"
        taken[$name]=1
    done < <(files_of "$STANDINS" wav)
fi

# The page asks only for files that are listed, so a missing one costs no request.
(cd "$OUT" && find . -mindepth 1 -maxdepth 1 -type f ! -name index.json -printf '%f\0' | LC_ALL=C sort -z) |
    node -e '
const names = require("fs").readFileSync(0, "utf8").split("\0").filter((n) => n !== "");
require("fs").writeFileSync(process.argv[1], JSON.stringify(names, null, 1) + "\n");
' "$OUT/index.json"
