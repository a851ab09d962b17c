#!/usr/bin/env bash
# Checks the packages that scripts/package.sh wrote, as their users meet them:
#  1. the release tree installed into a temporary prefix, and an outside host
#     project built against it with find_package(Ravelmoor) and with
#     pkg-config, which loads the installed module and plays a frame;
#  2. the .deb unpacked with dpkg-deb -x (never installed into the system),
#     its player run headless from there and its own module loaded by the
#     outside host; the tree moved to another folder still works;
#  3. lintian on the .deb, which must report no errors;
#  4. the Windows zip, where there is one, holds the DLL, the header, the
#     check host and the README, and its check host plays under Wine.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
BUILD=build/package
VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
ARCH=$(dpkg --print-architecture)
DEB="$ROOT/out/packages/ravelmoor_${VERSION}_${ARCH}.deb"
ZIP="$ROOT/out/packages/ravelmoor-${VERSION}-windows-x64.zip"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
fail() { echo "package check: $*" >&2; exit 1; }
step() { echo "package check: $*"; }

step "install into a temporary prefix"
cmake --install "$BUILD" --prefix "$TMP/prefix" > /dev/null
[ -x "$TMP/prefix/games/ravelmoor-play" ] || fail "no games/ravelmoor-play in the installed tree"
"$TMP/prefix/games/ravelmoor-play" --version | grep -q "$VERSION" || fail "--version does not print $VERSION"

step "outside host with find_package(Ravelmoor)"
cmake -S tests/package/outside_host -B "$TMP/oh-cmake" -DCMAKE_PREFIX_PATH="$TMP/prefix" > "$TMP/oh.log" 2>&1 ||
  { cat "$TMP/oh.log" >&2; fail "the outside host does not configure"; }
cmake --build "$TMP/oh-cmake" > "$TMP/oh.log" 2>&1 || { cat "$TMP/oh.log" >&2; fail "the outside host does not build"; }
"$TMP/oh-cmake/outside_host"

step "outside host with pkg-config"
PC="$(dirname "$(find "$TMP/prefix" -name ravelmoor.pc | head -n 1)")"
[ -n "$PC" ] || fail "no ravelmoor.pc installed"
MODULE=$(PKG_CONFIG_PATH="$PC" pkg-config --variable=module ravelmoor)
[ -f "$MODULE" ] || fail "pkg-config names a module that is not there: $MODULE"
# shellcheck disable=SC2046
c++ -std=c++17 -O1 $(PKG_CONFIG_PATH="$PC" pkg-config --cflags ravelmoor) -DRAVELMOOR_MODULE="\"$MODULE\"" \
  tests/package/outside_host/host.cpp -o "$TMP/oh-pc" $(PKG_CONFIG_PATH="$PC" pkg-config --libs ravelmoor)
"$TMP/oh-pc"

step "the installed tree moved elsewhere"
mv "$TMP/prefix" "$TMP/moved"
"$TMP/moved/games/ravelmoor-play" --headless --frames 60 --seed 3 > "$TMP/moved.txt" ||
  fail "the moved tree's player does not run"
grep -q "frames: 60" "$TMP/moved.txt" || fail "the moved tree's player did not play 60 frames"

[ -f "$DEB" ] || fail "no $DEB: run scripts/package.sh first"
step "unpack $(basename "$DEB") and play from it"
dpkg-deb -x "$DEB" "$TMP/deb"
dpkg-deb -f "$DEB" Section | grep -qx games || fail "the .deb is not in section games"
dpkg-deb -f "$DEB" Depends | grep -q libsdl2 || fail "the .deb does not depend on SDL2"
"$TMP/deb/usr/games/ravelmoor-play" --headless --frames 120 --seed 5 > "$TMP/deb.txt" ||
  fail "the unpacked player does not run"
grep -q "frames: 120" "$TMP/deb.txt" || fail "the unpacked player did not play 120 frames"
"$TMP/oh-cmake/outside_host" "$(find "$TMP/deb" -name libravelmoor.so | head -n 1)"

step "lintian"
lintian --tag-display-limit 0 "$DEB" > "$TMP/lintian.txt" 2>&1 || true
cat "$TMP/lintian.txt"
if grep -q '^E:' "$TMP/lintian.txt"; then
  fail "lintian reports errors"
fi

if [ -f "$ZIP" ]; then
  step "the Windows zip"
  LIST=$(unzip -Z1 "$ZIP")
  for f in ravelmoor.dll ravelmoor-check.exe include/ravelmoor/minigame.h README.txt; do
    grep -q "/$f\$" <<< "$LIST" || fail "the zip lacks $f"
  done
  if [ -x /usr/lib/wine/wine64 ]; then
    step "the zip's check host under Wine"
    unzip -q "$ZIP" -d "$TMP/zip"
    (cd "$TMP/zip"/ravelmoor-*-windows-x64 && WINEPREFIX="$TMP/wine" WINEDEBUG=-all \
      /usr/lib/wine/wine64 ravelmoor-check.exe --seconds 2) > "$TMP/check.txt" 2>&1 ||
      { cat "$TMP/check.txt" >&2; fail "the zip's check host failed"; }
    grep -q "ravelmoor-check: ok" "$TMP/check.txt" || { cat "$TMP/check.txt" >&2; fail "the check host did not say ok"; }
  fi
fi
step "all good"
