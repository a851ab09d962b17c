#!/usr/bin/env bash
# Builds Ravelmoor for the browser: the game library and its glue compiled
# for wasm32-wasi as a reactor module, and a static folder that any web
# server can serve (index.html, the .wasm, the JavaScript host, the strings
# table and whatever art and sound is at hand).
#
#   scripts/build-web.sh [OUT_DIR]        default: out/web
#
# Environment:
#   CXX_WASM          the compiler (default clang++-14)
#   WASI_SYSROOT      the wasi-libc and libc++ sysroot (default /usr, Debian's layout)
#   RAVELMOOR_MEDIA   a media folder whose .dds files are shipped converted to PNG, and whose
#                     .png, .wav and .mp3 files are shipped as they are; a DDS wins over a PNG
#                     of the same name, as in the native player (scripts/web-media.sh)
#                     (default: Media in the repository, when it exists)
#   RAVELMOOR_PLAYER  the native player; when it can --export-art, its sheets are shipped
#                     for every picture the media folder lacks
#   CXX               the machine's own compiler (default c++), which builds the stand-in
#                     sound generator to write the sounds the media folder lacks
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT="${1:-$ROOT/out/web}"
CXX_WASM="${CXX_WASM:-clang++-14}"
SYSROOT="${WASI_SYSROOT:-/usr}"

fail() {
    echo "build-web: $*" >&2
    exit 1
}

# ---- The toolchain must be there: say what is missing ----------------------------
command -v "$CXX_WASM" > /dev/null || fail "$CXX_WASM not found (Debian package clang-14)"
command -v wasm-ld > /dev/null || command -v wasm-ld-14 > /dev/null ||
    fail "wasm-ld not found (Debian package lld-14)"
[ -f "$SYSROOT/lib/wasm32-wasi/libc.a" ] ||
    fail "no wasi-libc under $SYSROOT/lib/wasm32-wasi (Debian package wasi-libc)"
[ -f "$SYSROOT/lib/wasm32-wasi/libc++.a" ] && [ -f "$SYSROOT/lib/wasm32-wasi/libc++abi.a" ] ||
    fail "no libc++ for wasm32 under $SYSROOT/lib/wasm32-wasi" \
        "(Debian packages libc++-14-dev-wasm32 libc++abi-14-dev-wasm32)"
[ -d "$SYSROOT/include/wasm32-wasi/c++/v1" ] ||
    fail "no libc++ headers for wasm32 (Debian package libc++-14-dev-wasm32)"
"$CXX_WASM" --target=wasm32-wasi -print-libgcc-file-name 2> /dev/null | xargs test -f ||
    fail "no compiler runtime for wasm32 (Debian package libclang-rt-14-dev-wasm32)"
command -v node > /dev/null || fail "node not found (Debian package nodejs)"
command -v npm > /dev/null || fail "npm not found"

# ---- Compile: every game source but the native export, plus the glue ---------------
# Optimised across files as the native release is, with the float-to-int and
# memory instructions every current browser has (without them each float
# conversion is a guarded sequence).
WASM_OPT=(-O3 -flto -mnontrapping-fptoint -mbulk-memory -msign-ext)
CXXFLAGS=(--target=wasm32-wasi "--sysroot=$SYSROOT" -std=c++20 "${WASM_OPT[@]}" -DNDEBUG -fno-exceptions -fvisibility=hidden
    -Wall -Wextra -Wpedantic -I "$ROOT/include" -I "$ROOT/src")
OBJ="$(mktemp -d)"
trap 'rm -rf "$OBJ"' EXIT

mapfile -t SOURCES < <(cd "$ROOT" && find src -name '*.cpp' ! -name export.cpp ! -name windows_boundary.cpp | sort)
[ ${#SOURCES[@]} -gt 0 ] || fail "no game sources under src/"
SOURCES+=(web/wasm/glue.cpp)

# One compiler per core; any failure fails the build.
. "$ROOT/scripts/compile-each.sh"
compile_each "$CXX_WASM" "$OBJ" "${CXXFLAGS[@]}" -- "${SOURCES[@]}" || fail "compiling for wasm32-wasi failed"

mkdir -p "$OUT"
"$CXX_WASM" --target=wasm32-wasi "--sysroot=$SYSROOT" -mexec-model=reactor -fno-exceptions "${WASM_OPT[@]}" \
    -Wl,--strip-debug "$OBJ"/*.o -o "$OUT/ravelmoor.wasm" || fail "linking ravelmoor.wasm failed"

# ---- The page: host scripts, the WASI shim, the strings table -----------------------
WEB="$ROOT/web"
INSTALLED="$WEB/node_modules/.package-lock.json"
install_packages() {
    if [ ! -f "$INSTALLED" ] || [ "$WEB/package-lock.json" -nt "$INSTALLED" ]; then
        (cd "$WEB" && npm ci --no-audit --no-fund --loglevel=error) || fail "npm ci in web/ failed"
    fi
}
# Builds running side by side must not install over each other.
if command -v flock > /dev/null; then
    exec 9> "${TMPDIR:-/tmp}/ravelmoor-web-npm.lock"
    flock 9
    install_packages
    flock -u 9
else
    install_packages
fi
SHIM="$WEB/node_modules/@bjorn3/browser_wasi_shim/dist"
[ -f "$SHIM/index.js" ] || fail "the WASI shim is missing from web/node_modules"

rm -rf "$OUT/js" "$OUT/vendor"
mkdir -p "$OUT/js" "$OUT/vendor/browser_wasi_shim"
cp "$WEB/index.html" "$WEB/style.css" "$OUT/"
cp "$WEB"/src/*.js "$OUT/js/"
cp "$SHIM"/*.js "$OUT/vendor/browser_wasi_shim/"
if [ -f "$ROOT/data/strings.txt" ]; then
    cp "$ROOT/data/strings.txt" "$OUT/strings.txt"
else
    echo "build-web: no data/strings.txt yet; the page shows text keys as they are" >&2
    : > "$OUT/strings.txt"
fi

# ---- Art and sound: the media folder's files, then the native player's stand-ins ----
PLAYER="${RAVELMOOR_PLAYER:-}"
if [ -z "$PLAYER" ]; then
    for p in "$ROOT/build/release/ravelmoor-play" "$ROOT/build/dev/ravelmoor-play"; do
        if [ -x "$p" ]; then
            PLAYER="$p"
            break
        fi
    done
fi
ART="$(mktemp -d)"
trap 'rm -rf "$OBJ" "$ART"' EXIT
if [ -n "$PLAYER" ] && [ -x "$PLAYER" ] && "$PLAYER" --help 2> /dev/null | grep -q -- '--export-art'; then
    if ! "$PLAYER" --export-art "$ART" > /dev/null; then
        echo "build-web: $PLAYER --export-art failed; the page draws its own stand-ins" >&2
        rm -rf "${ART:?}"/*
    fi
fi
# The stand-in sounds: the player's own generator, built for this machine, writes them.
CXX_NATIVE="${CXX:-c++}"
if ! command -v "$CXX_NATIVE" > /dev/null ||
    ! "$CXX_NATIVE" -std=c++20 -O2 -I "$ROOT/host" "$ROOT/host/tools/export_sounds.cpp" \
        "$ROOT/host/standin/stand_in_sound.cpp" "$ROOT/host/standin/stand_in_tune.cpp" -o "$OBJ/export-sounds" ||
    ! "$OBJ/export-sounds" "$ART"; then
    echo "build-web: the stand-in sounds could not be made with $CXX_NATIVE;" \
        "the page is silent where the media folder has no sound" >&2
    rm -f "${ART:?}"/*.wav
fi
MEDIA="${RAVELMOOR_MEDIA:-}"
if [ -z "$MEDIA" ] && [ -d "$ROOT/Media" ]; then
    MEDIA="$ROOT/Media"
fi
[ -z "$MEDIA" ] || [ -d "$MEDIA" ] || fail "media folder $MEDIA is not a folder"
"$ROOT/scripts/web-media.sh" "$OUT/media" "$MEDIA" "$ART" || fail "the media folder could not be made"

MODULE_KIB="$(du -k "$OUT/ravelmoor.wasm" | cut -f1)"
MEDIA_FILES="$(($(ls "$OUT/media" | wc -l) - 1))"
echo "build-web: wrote $OUT ($MODULE_KIB KiB module, $MEDIA_FILES media files)"
