#!/usr/bin/env bash
# Builds Ravelmoor for Windows hosts built with the Microsoft compiler, with
# CMake's windows-x64 or windows-x86 preset: the game sources and the Windows
# boundary (src/client/windows_boundary.cpp) as ravelmoor.dll with MinGW-w64,
# linked statically so that it needs only system DLLs;
# ravelmoor-check.exe, a console host built with clang for the Microsoft C++
# ABI that plays a few seconds and prints a summary; and the frontend core
# ravelmoor_libretro.dll with its info file, linked statically too, with
# libmpg123 and libsamplerate built for it from Debian's sources
# (scripts/build-mingw-deps.sh, cached under build/mingw-deps).
#
#   scripts/build-windows.sh [--x86] [--tests] [--build-dir DIR] [OUT_DIR]
#
#   --x86         the 32-bit build (i686, __thiscall members, 24-byte strings)
#                 instead of x64; default OUT_DIR out/windows/x86 (x64: out/windows)
#   --tests       also build ravelmoor-wine-tests.exe and ravelmoor-core-runs.exe,
#                 the hosts the test suite runs under Wine
#   --build-dir   the CMake build tree (default build/windows-x64 or build/windows-x86)
#
# Without --tests, the same as `cmake --workflow --preset windows-x64` (or
# windows-x86) and `cmake --install` of its build tree.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
TESTS=OFF
ARCH=x64
OUT=""
BUILD=""
while [ "$#" -gt 0 ]; do
    case "$1" in
        --tests) TESTS=ON ;;
        --x86) ARCH=x86 ;;
        --build-dir)
            [ "$#" -ge 2 ] || { echo "build-windows: --build-dir needs a folder" >&2; exit 2; }
            BUILD="$2"
            shift
            ;;
        -*)
            echo "build-windows: unknown option $1" >&2
            exit 2
            ;;
        *) OUT="$1" ;;
    esac
    shift
done
if [ "$ARCH" = x86 ]; then
    OUT="${OUT:-$ROOT/out/windows/x86}"
else
    OUT="${OUT:-$ROOT/out/windows}"
fi
BUILD="${BUILD:-$ROOT/build/windows-$ARCH}"

"$ROOT/scripts/install-deps.sh" windows
# Flags meant for this machine's own compiler are not the cross compiler's.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
export CMAKE_BUILD_PARALLEL_LEVEL="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
cd "$ROOT"
cmake --preset "windows-$ARCH" -B "$BUILD" -DRAVELMOOR_WINE_TEST_HOST="$TESTS" > /dev/null
cmake --build "$BUILD"
cmake --install "$BUILD" --prefix "$OUT" > /dev/null
echo "build-windows: wrote $OUT (ravelmoor.dll $(du -k "$OUT/ravelmoor.dll" | cut -f1) KiB, ravelmoor-check.exe," \
    "ravelmoor_libretro.dll $(du -k "$OUT/ravelmoor_libretro.dll" | cut -f1) KiB)"
