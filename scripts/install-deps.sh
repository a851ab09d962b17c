#!/usr/bin/env bash
# Installs the Debian 12 packages a group of jobs needs:
#   play     build and play the game (compiler, CMake, SDL2 and its libraries,
#            stb, a font, and the sound and pack libraries: libmpg123,
#            libsamplerate, zlib)
#   test     the test suite, fuzzing, memcheck and benchmarks, and the
#            frontend (retroarch) the core is tried in
#   web      the browser build and its tests
#   windows  the Windows DLLs (x64 and x86) and frontend cores, their check
#            hosts and the tests under Wine; 32-bit Wine needs Debian's i386
#            architecture, which this group adds
#   package  the .deb and the Windows zip
#   all      every group (the default)
# As root it names what it is about to install, then runs apt-get; otherwise it
# prints the one command to run and exits 1.
set -euo pipefail

PLAY=(build-essential cmake pkg-config libsdl2-dev libsdl2-mixer-dev
  libstb-dev fonts-dejavu-core libmpg123-dev libsamplerate0-dev zlib1g-dev)
TEST=(clang-14 clang-format libgtest-dev libgmock-dev libbenchmark-dev
  imagemagick sox libsox-fmt-mp3 xvfb xdotool x11-apps valgrind retroarch dbus zlib1g-dev ffmpeg zip)
WEB=(clang-14 lld-14 wasi-libc libc++-14-dev-wasm32 libc++abi-14-dev-wasm32 libclang-rt-14-dev-wasm32
  libstb-dev fonts-dejavu-core chromium nodejs)
# zlib for MinGW comes as Debian's package; the other libraries of the
# frontend core are built from Debian's sources (scripts/build-mingw-deps.sh,
# which needs dpkg-source); the Windows cores carry the DejaVu fonts.
WINDOWS=(cmake pkg-config g++-mingw-w64-x86-64 g++-mingw-w64-i686 wine64 wine32:i386 clang-14 lld-14 libz-mingw-w64-dev dpkg-dev
  libstb-dev fonts-dejavu-core)
# The package check builds the example host, which draws its text with SDL_ttf.
PACKAGE=(dpkg-dev fakeroot lintian zip unzip file libsdl2-ttf-dev libsdl2-image-dev)

groups=("$@")
[ ${#groups[@]} -gt 0 ] || groups=(all)
wanted=()
for g in "${groups[@]}"; do
  case "$g" in
    play) wanted+=("${PLAY[@]}") ;;
    test) wanted+=("${PLAY[@]}" "${TEST[@]}") ;;
    web) wanted+=("${PLAY[@]}" "${WEB[@]}") ;;
    windows) wanted+=("${WINDOWS[@]}") ;;
    package) wanted+=("${PLAY[@]}" "${PACKAGE[@]}") ;;
    all) wanted+=("${PLAY[@]}" "${TEST[@]}" "${WEB[@]}" "${WINDOWS[@]}" "${PACKAGE[@]}") ;;
    *)
      echo "install-deps: unknown group '$g' (play, test, web, windows, package, all)" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in $(printf '%s\n' "${wanted[@]}" | sort -u); do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

# A package of another architecture (wine32:i386) needs that architecture
# added before apt-get update.
add_arch=""
for p in "${missing[@]}"; do
  case "$p" in
    *:i386) dpkg --print-foreign-architectures | grep -qx i386 || add_arch=i386 ;;
  esac
done

if [ "$(id -u)" -eq 0 ]; then
  echo "install-deps (${groups[*]}): installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  if [ -n "$add_arch" ]; then
    dpkg --add-architecture "$add_arch"
  fi
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "install-deps (${groups[*]}): missing packages; run:" >&2
  prefix=""
  if [ -n "$add_arch" ]; then
    prefix="sudo dpkg --add-architecture $add_arch && sudo apt-get update && "
  fi
  echo "  ${prefix}sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
