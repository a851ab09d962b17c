#!/usr/bin/env bash
# Builds Ravelmoor for Windows hosts built with the Microsoft compiler: the
# game sources and the Windows boundary (src/client/windows_boundary.cpp) as
# ravelmoor.dll with MinGW-w64, linked statically so that it needs only system
# DLLs, and ravelmoor-check.exe, a console host built with clang for the
# Microsoft C++ ABI that plays a few seconds and prints a summary.
#
#   scripts/build-windows.sh [--x86] [--tests] [OUT_DIR]
#
#   --x86     the 32-bit build (i686, __thiscall members, 24-byte strings)
#             instead of x64; default OUT_DIR out/windows/x86 (x64: out/windows)
#   --tests   also build ravelmoor-wine-tests.exe, the host the test suite runs
#             under Wine
#
# Environment:
#   MINGW_CXX   the cross compiler (default x86_64-w64-mingw32-g++, or
#               i686-w64-mingw32-g++ with --x86)
#   CLANG       the compiler of the hosts (default clang-14)
#   LLD_LINK    their linker (default lld-link-14, else lld-link)
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
TESTS=0
X86=0
OUT=""
for arg in "$@"; do
    case "$arg" in
        --tests) TESTS=1 ;;
        --x86) X86=1 ;;
        -*)
            echo "build-windows: unknown option $arg" >&2
            exit 2
            ;;
        *) OUT="$arg" ;;
    esac
done
if [ "$X86" -eq 1 ]; then
    TRIPLE=i686-w64-mingw32
    PACKAGE=g++-mingw-w64-i686
    OUT="${OUT:-$ROOT/out/windows/x86}"
    # SSE2 arithmetic, not the x87's wider registers: the same game, bit for
    # bit, as on x64 and Linux.
    DLL_TARGET=(-msse2 -mfpmath=sse)
    # MinGW's import libraries carry no SEH tables, and there is no __chkstk.
    HOST_TARGET=(--target=i686-pc-windows-msvc -mno-stack-arg-probe)
    HOST_LINK=(/safeseh:no)
else
    TRIPLE=x86_64-w64-mingw32
    PACKAGE=g++-mingw-w64-x86-64
    OUT="${OUT:-$ROOT/out/windows}"
    DLL_TARGET=()
    HOST_TARGET=(--target=x86_64-pc-windows-msvc)
    HOST_LINK=()
fi
MINGW_CXX="${MINGW_CXX:-$TRIPLE-g++}"
CLANG="${CLANG:-clang-14}"
LLD_LINK="${LLD_LINK:-$(command -v lld-link-14 || command -v lld-link || echo lld-link-14)}"
MINGW_LIB="/usr/$TRIPLE/lib"

fail() {
    echo "build-windows: $*" >&2
    exit 1
}

# ---- The toolchain must be there: say what is missing ----------------------------
command -v "$MINGW_CXX" > /dev/null || fail "$MINGW_CXX not found (Debian package $PACKAGE)"
command -v "$CLANG" > /dev/null || fail "$CLANG not found (Debian package clang-14)"
command -v "$LLD_LINK" > /dev/null || fail "lld-link not found (Debian package lld-14)"
[ -f "$MINGW_LIB/libkernel32.a" ] && [ -f "$MINGW_LIB/libmsvcrt.a" ] ||
    fail "no MinGW import libraries under $MINGW_LIB (Debian package $PACKAGE)"

OBJ="$(mktemp -d)"
trap 'rm -rf "$OBJ"' EXIT

# ---- The DLL: every game source, the export and the Windows boundary ---------------
# Link-time optimisation lets the host calls skip the boundary's extra hop.
CXXFLAGS=("${DLL_TARGET[@]}" -std=c++20 -O2 -flto -DNDEBUG -Wall -Wextra -Wpedantic -Werror -I "$ROOT/include" -I "$ROOT/src")
mapfile -t SOURCES < <(cd "$ROOT" && find src -name '*.cpp' | sort)
[ ${#SOURCES[@]} -gt 0 ] || fail "no game sources under src/"

# One compiler per core; any failure fails the build.
. "$ROOT/scripts/compile-each.sh"
compile_each "$MINGW_CXX" "$OBJ" "${CXXFLAGS[@]}" -- "${SOURCES[@]}" || fail "compiling with $MINGW_CXX failed"

mkdir -p "$OUT"
"$MINGW_CXX" "${DLL_TARGET[@]}" -O2 -flto -shared -static -static-libgcc -static-libstdc++ -s -Wl,--no-undefined \
    -o "$OUT/ravelmoor.dll" "$OBJ"/*.o "$ROOT/src/client/exports.def" || fail "linking ravelmoor.dll failed"

# ---- The hosts: the Microsoft C++ ABI, no C run-time start-up -------------------------
HOSTFLAGS=("${HOST_TARGET[@]}" -std=c++20 -O2 -fno-exceptions -fno-rtti -Wall -Wextra -Wpedantic
    -Werror -isystem "$ROOT/tests/windows/msvc_std" -I "$ROOT/include" -I "$ROOT/tests/windows")
host() {
    local name="$1" source="$2"
    "$CLANG" "${HOSTFLAGS[@]}" -c "$ROOT/$source" -o "$OBJ/$name.obj" || fail "compiling $source failed"
    "$LLD_LINK" -nologo "/out:$OUT/$name.exe" /entry:main /subsystem:console "${HOST_LINK[@]}" "$OBJ/$name.obj" \
        "$MINGW_LIB/libkernel32.a" "$MINGW_LIB/libmsvcrt.a" || fail "linking $name.exe failed"
}
host ravelmoor-check tests/windows/check_host.cpp
if [ "$TESTS" -eq 1 ]; then
    host ravelmoor-wine-tests tests/windows/wine_tests.cpp
fi

echo "build-windows: wrote $OUT (ravelmoor.dll $(du -k "$OUT/ravelmoor.dll" | cut -f1) KiB, ravelmoor-check.exe)"
