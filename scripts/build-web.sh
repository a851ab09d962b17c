#!/usr/bin/env bash
# Builds Ravelmoor for the browser with CMake's web preset: the game library
# and its glue compiled for wasm32-wasi as a reactor module, and a static
# folder that any web server can serve (index.html, the .wasm with its host
# inside, the page's scripts, the fonts, the strings table and whatever art
# and sound is at hand).
#
#   scripts/build-web.sh [--build-dir DIR] [OUT_DIR]
#
#   OUT_DIR       where the page goes (default out/web)
#   --build-dir   the CMake build tree (default build/web)
#
# The same as `cmake --workflow --preset web && cmake --install build/web`.
# Environment (cmake/WebSite.cmake and cmake/toolchains/wasm32-wasi.cmake say more):
#   RAVELMOOR_MEDIA   a media folder to ship (default: Media in the repository, when it exists)
#   CXX               the machine's own compiler (default c++), which builds the stand-in
#                     sound generator to write the sounds the media folder lacks
#   CXX_WASM, WASI_SYSROOT   the compiler and the wasi-libc sysroot (default clang++-14, /usr)
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
OUT=""
BUILD="$ROOT/build/web"
while [ "$#" -gt 0 ]; do
    case "$1" in
        --build-dir)
            [ "$#" -ge 2 ] || { echo "build-web: --build-dir needs a folder" >&2; exit 2; }
            BUILD="$2"
            shift
            ;;
        -*)
            echo "build-web: unknown option $1" >&2
            exit 2
            ;;
        *) OUT="$1" ;;
    esac
    shift
done
OUT="${OUT:-$ROOT/out/web}"

"$ROOT/scripts/install-deps.sh" web
# Flags meant for this machine's own compiler are not the cross compiler's.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cd "$ROOT"
cmake --preset web -B "$BUILD" > /dev/null
cmake --build "$BUILD"
cmake --install "$BUILD" --prefix "$OUT" > /dev/null
echo "build-web: wrote $OUT"
