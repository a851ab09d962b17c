#!/usr/bin/env bash
# Fills the browser build's media folder: art as PNG, WAV and MP3 sound, every
# name in lower case, and index.json listing them. Each name is taken once, by
# the first of these that has it:
#
#   1. a DDS picture of the art pack, converted to PNG (ImageMagick's convert);
#   2. a PNG, WAV or MP3 file of the art pack;
#   3. a stand-in sheet exported by the native player, or a stand-in sound.
#
# That is the native player's order: it reads the DDS the game names and falls
# back to the PNG of the same name only when the DDS is missing or cannot be
# read; a sound of the pack, WAV or MP3, wins over the stand-in of that name
# whichever its extension (the page, like the player, tries the other one). Two pack files whose names differ only in case: the first in byte order
# is the one used, as natively.
#
#   scripts/web-media.sh OUT_DIR [PACK_DIR] [STAND_IN_DIR]
#
# Either folder may be given as "" for none. OUT_DIR is emptied first.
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
CONVERT=""
if command -v convert > /dev/null; then
    CONVERT=convert
fi

if [ -n "$PACK" ]; then
    # 1. DDS pictures. Of names that differ only in case, only the first is
    # tried; if it cannot be read, the PNG below gets its turn.
    declare -A tried=()
    while IFS= read -r -d '' dds; do
        base="$(basename "$dds")"
        name="$(lower "${base%.*}").png"
        [ -z "${tried[$name]:-}" ] || continue
        tried[$name]=1
        if [ -z "$CONVERT" ]; then
            echo "web-media: $base needs ImageMagick's convert to ship (Debian package imagemagick);" \
                "the page shows a PNG of that name or a stand-in, where the native player shows the DDS" >&2
        elif convert "$dds" "png:$OUT/$name" 2> /dev/null; then
            taken[$name]=1
        else
            rm -f "$OUT/$name"
            echo "web-media: $base could not be converted; a PNG of that name or a stand-in is used" >&2
        fi
    done < <(files_of "$PACK" dds)

    # 2. The pack's own PNG pictures and sounds.
    while IFS= read -r -d '' file; do
        name="$(lower "$(basename "$file")")"
        [ -z "${taken[$name]:-}" ] || continue
        cp "$file" "$OUT/$name"
        taken[$name]=1
        case "$name" in
        *.wav | *.mp3) taken[sound:${name%.*}]=1 ;;
        esac
    done < <(files_of "$PACK" png wav mp3)
fi

# 3. Stand-ins, only for names no pack file has.
if [ -n "$STANDINS" ]; then
    while IFS= read -r -d '' file; do
        name="$(lower "$(basename "$file")")"
        [ -z "${taken[$name]:-}" ] || continue
        case "$name" in
        *.wav) [ -z "${taken[sound:${name%.*}]:-}" ] || continue ;;
        esac
        cp "$file" "$OUT/$name"
        taken[$name]=1
    done < <(files_of "$STANDINS" png wav)
fi

# The page asks only for files that are listed, so a missing one costs no request.
(cd "$OUT" && find . -mindepth 1 -maxdepth 1 -type f ! -name index.json -printf '%f\0' | LC_ALL=C sort -z) |
    node -e '
const names = require("fs").readFileSync(0, "utf8").split("\0").filter((n) => n !== "");
require("fs").writeFileSync(process.argv[1], JSON.stringify(names, null, 1) + "\n");
' "$OUT/index.json"
