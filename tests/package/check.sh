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
#     strings table, the guide, the check host and its source, the README,
#     and the frontend cores for x64 and x86 with their info file and the
#     fonts' licence; its check host names the four exports and plays under
#     Wine, and each core is the architecture its folder says and exports
#     the frontend API's functions.
# Steps 1 and 2 also build the example host (examples/minimal-host) from the
# installed documents, with find_package and with pkg-config, and run it
# headless.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
BUILD=build/package
fail() { echo "package check: $*" >&2; exit 1; }
[ -f "$BUILD/CMakeCache.txt" ] || fail "no release tree in $BUILD: run scripts/package.sh first"
VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
ARCH=$(dpkg --print-architecture)
DEB="$ROOT/out/packages/ravelmoor_${VERSION}_${ARCH}.deb"
ZIP="$ROOT/out/packages/ravelmoor-${VERSION}-windows-x64.zip"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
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
# pkg-config's paths are plain ones, with no ../ in them.
CFLAGS_PC=$(PKG_CONFIG_PATH="$PC" pkg-config --cflags ravelmoor | sed "s/ *$//")
[ "$CFLAGS_PC" = "-I$TMP/prefix/include" ] || fail "pkg-config --cflags gives $CFLAGS_PC"
case "$MODULE" in */../* | */./*) fail "pkg-config names the module as $MODULE" ;; esac

step "the example host from the installed documents, both ways, headless"
DOC="$TMP/prefix/share/doc/ravelmoor"
for f in README.md hosting.md copyright examples/minimal-host/CMakeLists.txt examples/minimal-host/minimal_host.cpp; do
  [ -f "$DOC/$f" ] || fail "share/doc/ravelmoor lacks $f"
done
cp -r "$DOC/examples/minimal-host" "$TMP/example"
cmake -S "$TMP/example" -B "$TMP/ex-cmake" -DCMAKE_PREFIX_PATH="$TMP/prefix" -DCMAKE_CXX_FLAGS="-Wall -Wextra -Werror" \
  > "$TMP/ex.log" 2>&1 || { cat "$TMP/ex.log" >&2; fail "the example host does not configure"; }
cmake --build "$TMP/ex-cmake" > "$TMP/ex.log" 2>&1 || { cat "$TMP/ex.log" >&2; fail "the example host does not build"; }
SDL_LIBS="sdl2 SDL2_image SDL2_ttf SDL2_mixer"
# shellcheck disable=SC2046,SC2086
c++ -std=c++17 -O1 -Wall -Wextra -Werror $(PKG_CONFIG_PATH="$PC" pkg-config --cflags ravelmoor $SDL_LIBS) \
  -DRAVELMOOR_MODULE="\"$MODULE\"" -DRAVELMOOR_STRINGS="\"$(PKG_CONFIG_PATH="$PC" pkg-config --variable=strings ravelmoor)\"" \
  "$TMP/example/minimal_host.cpp" -o "$TMP/ex-pc" $(PKG_CONFIG_PATH="$PC" pkg-config --libs ravelmoor $SDL_LIBS) ||
  fail "the example host does not build with pkg-config"
"$TMP/prefix/games/ravelmoor-play" --export-art "$TMP/media" --export-sounds "$TMP/media" > /dev/null
for host in "$TMP/ex-cmake/minimal-host" "$TMP/ex-pc"; do
  for media in "" "$TMP/media"; do
    SDL_AUDIODRIVER=dummy "$host" --headless 300 ${media:+--media "$media"} > "$TMP/ex.txt" 2>&1 ||
      { cat "$TMP/ex.txt" >&2; fail "the example host ($host${media:+ with media}) failed"; }
    # 300 frames and the exit button: drawn, written and heard, and the score handed back.
    grep -Eq "^frames: 301, sprites drawn: [1-9][0-9]{3,}, texts drawn: 903, sounds played: [1-9]" "$TMP/ex.txt" &&
      grep -qx "score: 0" "$TMP/ex.txt" || { cat "$TMP/ex.txt" >&2; fail "the example host did not play"; }
  done
done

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
for f in README.md hosting.md copyright changelog.gz examples/minimal-host/CMakeLists.txt \
  examples/minimal-host/minimal_host.cpp; do
  [ -f "$TMP/deb/usr/share/doc/ravelmoor/$f" ] || fail "the .deb lacks share/doc/ravelmoor/$f"
done
step "the example host from the unpacked .deb alone"
cmake -S "$TMP/deb/usr/share/doc/ravelmoor/examples/minimal-host" -B "$TMP/ex-deb" -DCMAKE_PREFIX_PATH="$TMP/deb/usr" \
  > "$TMP/ex.log" 2>&1 || { cat "$TMP/ex.log" >&2; fail "the .deb's example host does not configure"; }
cmake --build "$TMP/ex-deb" > "$TMP/ex.log" 2>&1 || { cat "$TMP/ex.log" >&2; fail "the .deb's example host does not build"; }
SDL_AUDIODRIVER=dummy "$TMP/ex-deb/minimal-host" --headless 200 > "$TMP/ex.txt" 2>&1 && grep -qx "score: 0" "$TMP/ex.txt" ||
  { cat "$TMP/ex.txt" >&2; fail "the .deb's example host did not play"; }
DEB_PC="$(dirname "$(find "$TMP/deb" -name ravelmoor.pc | head -n 1)")"
[ "$(PKG_CONFIG_PATH="$DEB_PC" pkg-config --define-variable=prefix="$TMP/deb/usr" --variable=module ravelmoor)" = \
  "$(find "$TMP/deb" -name libravelmoor.so | head -n 1)" ] || fail "the .deb's pkg-config file does not move with --define-variable"

step "the frontend core from the unpacked .deb, as Debian's frontend finds it"
CORE=$(find "$TMP/deb/usr/lib" -path "*/libretro/ravelmoor_libretro.so" | head -n 1)
[ -n "$CORE" ] || fail "the .deb has no lib/<multiarch>/libretro/ravelmoor_libretro.so"
[ -f "$TMP/deb/usr/share/libretro/info/ravelmoor_libretro.info" ] || fail "the .deb has no share/libretro/info/ravelmoor_libretro.info"
if command -v retroarch > /dev/null && command -v Xvfb > /dev/null && command -v dbus-run-session > /dev/null; then
  # The core by its name, from the folders the package fills; a state saved
  # shows the frontend read its info file too.
  tests/libretro/find_installed_core.sh "$(dirname "$CORE")" "$TMP/deb/usr/share/libretro/info" "$TMP/retroarch" ||
    fail "Debian's frontend does not find the installed core"
else
  echo "package check: retroarch, Xvfb or dbus-run-session missing: the frontend's part left out"
fi

step "lintian"
lintian --tag-display-limit 0 "$DEB" > "$TMP/lintian.txt" 2>&1 || true
cat "$TMP/lintian.txt"
if grep -q '^E:' "$TMP/lintian.txt"; then
  fail "lintian reports errors"
fi

if [ -f "$ZIP" ]; then
  step "the Windows zip"
  LIST=$(unzip -Z1 "$ZIP")
  for f in ravelmoor.dll ravelmoor-check.exe include/ravelmoor/minigame.h README.txt strings.txt hosting.md \
    example/check_host.cpp example/call_recorder.h example/win32.h ravelmoor_libretro.dll ravelmoor_libretro.info \
    x86/ravelmoor_libretro.dll x86/ravelmoor_libretro.info fonts-dejavu-copyright.txt; do
    grep -q "/$f\$" <<< "$LIST" || fail "the zip lacks $f"
  done
  step "the zip's frontend cores"
  unzip -q "$ZIP" -d "$TMP/zip"
  ZDIR=$(echo "$TMP/zip"/ravelmoor-*-windows-x64)
  for core in "ravelmoor_libretro.dll:PE32+)" "x86/ravelmoor_libretro.dll:PE32)"; do
    file="$ZDIR/${core%%:*}"
    headers=$(x86_64-w64-mingw32-objdump -p "$file")
    grep -q "^Magic.*(${core#*:}" <<< "$headers" || fail "${core%%:*} is not a ${core#*:} DLL"
    n=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<< "$headers" | grep -c "\] retro_")
    [ "$n" -eq 25 ] || fail "${core%%:*} exports $n of the frontend API's 25 functions"
  done
  cmp -s "$ZDIR/ravelmoor_libretro.info" "$ZDIR/x86/ravelmoor_libretro.info" ||
    fail "the x86 core's info file is not the x64 core's"
  grep -q '^savestate = "true"' "$ZDIR/ravelmoor_libretro.info" || fail "the zip's info file does not offer savestates"
  if [ -x /usr/lib/wine/wine64 ]; then
    step "the zip's check host under Wine"
    (cd "$ZDIR" && WINEPREFIX="$TMP/wine" WINEDEBUG=-all \
      /usr/lib/wine/wine64 ravelmoor-check.exe --seconds 2) > "$TMP/check.txt" 2>&1 ||
      { cat "$TMP/check.txt" >&2; fail "the zip's check host failed"; }
    grep -q "ravelmoor-check: ok" "$TMP/check.txt" || { cat "$TMP/check.txt" >&2; fail "the check host did not say ok"; }
    grep -q "(GetMiniGameClient, SetMiniGameSeed, SaveMiniGameState, LoadMiniGameState)" "$TMP/check.txt" ||
      { cat "$TMP/check.txt" >&2; fail "the check host does not name the four exports"; }
  fi
fi
step "all good"
