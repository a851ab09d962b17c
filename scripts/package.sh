#!/usr/bin/env bash
# Builds the packages under out/packages/:
#   ravelmoor_VERSION_ARCH.deb            the module, header, host-developer files and the player
#   ravelmoor-VERSION-windows-x64.zip     the DLL, the header, strings.txt, the host guide, the
#                                         check host with its source as the example, a README, and
#                                         the frontend cores (x64 beside the DLL, x86 in x86/) with
#                                         their info file, where the Windows build can be made
#                                         (scripts/build-windows.sh)
# The .deb is built by CPack from a release tree configured for the prefix /usr.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
scripts/install-deps.sh package

BUILD=build/package
echo "package: configuring and building the release tree in $BUILD"
mkdir -p build
# Debian's hardening flags (fortified functions, stack protector, relro and now),
# for this tree only: the Windows build below has a compiler of its own.
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  LDFLAGS="$(dpkg-buildflags --get LDFLAGS) -Wl,-z,now" \
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DRAVELMOOR_WERROR=ON -DRAVELMOOR_TESTS=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr > "$BUILD.configure.log" 2>&1 || { cat "$BUILD.configure.log" >&2; exit 1; }
cmake --build "$BUILD" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
mkdir -p out/packages
(cd "$BUILD" && cpack -G DEB) > "$BUILD.cpack.log" 2>&1 || { cat "$BUILD.cpack.log" >&2; exit 1; }
VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt")
ARCH=$(dpkg --print-architecture)
DEB="out/packages/ravelmoor_${VERSION}_${ARCH}.deb"
[ -f "$DEB" ] || { echo "package: CPack wrote no $DEB" >&2; exit 1; }
echo "package: wrote $DEB"

if [ -x scripts/build-windows.sh ]; then
  if scripts/build-windows.sh && scripts/build-windows.sh --x86; then
    ZIP="$ROOT/out/packages/ravelmoor-${VERSION}-windows-x64.zip"
    STAGE=$(mktemp -d)
    trap 'rm -rf "$STAGE"' EXIT
    DIR="$STAGE/ravelmoor-${VERSION}-windows-x64"
    mkdir -p "$DIR/include/ravelmoor" "$DIR/example"
    cp out/windows/ravelmoor.dll out/windows/ravelmoor-check.exe data/strings.txt docs/hosting.md "$DIR/"
    cp include/ravelmoor/minigame.h "$DIR/include/ravelmoor/"
    cp tests/windows/check_host.cpp tests/windows/call_recorder.h tests/windows/win32.h "$DIR/example/"
    cp data/windows/README.txt "$DIR/README.txt"
    # The frontend cores: x64 beside the module's DLL, x86 in a folder of its own.
    cp out/windows/ravelmoor_libretro.dll out/windows/ravelmoor_libretro.info "$DIR/"
    mkdir -p "$DIR/x86"
    cp out/windows/x86/ravelmoor_libretro.dll out/windows/x86/ravelmoor_libretro.info "$DIR/x86/"
    # The cores carry the DejaVu fonts; their licence goes with them.
    cp /usr/share/doc/fonts-dejavu-core/copyright "$DIR/fonts-dejavu-copyright.txt"
    rm -f "$ZIP"
    (cd "$STAGE" && zip -q -r -X "$ZIP" "$(basename "$DIR")")
    echo "package: wrote out/packages/$(basename "$ZIP")"
  else
    echo "package: the Windows build failed; no zip" >&2
    exit 1
  fi
fi
