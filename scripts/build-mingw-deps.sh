#!/usr/bin/env bash
# Cross-builds the C libraries the frontend core links on Windows, as static
# libraries for MinGW-w64, from Debian's own source packages: libmpg123
# (source mpg123) and libsamplerate (source libsamplerate). zlib for MinGW is
# Debian's own binary package (libz-mingw-w64-dev) and is not built here.
#
#   scripts/build-mingw-deps.sh ARCH      ARCH: x86_64 or i686
#
# Prints the prefix on its one line of standard output (all else goes to
# standard error): BUILD/TRIPLE/mpg123-VERSION_libsamplerate-VERSION_build-HASH
# (HASH: this script's), with include/, lib/ and lib/pkgconfig/. A prefix that
# is already complete is left as it is, so a second run with the same
# versions does nothing.
#
# The version of each library is the one this machine's Linux build links
# (the source version of its -dev package), so that the Windows core decodes
# and resamples with the same code as the Linux one; without the -dev package,
# or when the archive no longer has that version, the archive's current one. The sources come through apt-get with a sources
# list of this script's own (the system's apt set-up is left alone); apt
# checks the .dsc against the archive's signed index, and this script checks
# every file against the .dsc's SHA-256 sums before dpkg-source unpacks it
# with Debian's patches.
#
# Environment: RAVELMOOR_MINGW_DEPS, the folder of the sources, the work trees
# and the prefixes (default build/mingw-deps in the repository).
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
DEPS="${RAVELMOOR_MINGW_DEPS:-$ROOT/build/mingw-deps}"
say() { echo "build-mingw-deps: $*" >&2; }
fail() {
    say "$*"
    exit 1
}

ARCH="${1:-}"
case "$ARCH" in
    x86_64 | i686) ;;
    *) fail "usage: build-mingw-deps.sh x86_64|i686" ;;
esac
TRIPLE="$ARCH-w64-mingw32"
# The 32-bit libraries do their arithmetic as the 64-bit ones do (SSE2, not
# the x87's wider registers), as the core itself does.
CFLAGS_ARCH="-O2"
if [ "$ARCH" = i686 ]; then
    CFLAGS_ARCH="-O2 -msse2 -mfpmath=sse"
fi

# Each library: its source package and the -dev package of the Linux build.
LIBRARIES=(mpg123 libsamplerate)
declare -A DEV=([mpg123]=libmpg123-dev [libsamplerate]=libsamplerate0-dev)

for tool in "$TRIPLE-gcc:g++-mingw-w64-${ARCH/_/-}" "dpkg-source:dpkg-dev" "cmake:cmake" "make:make" \
    "sha256sum:coreutils" "flock:util-linux"; do
    command -v "${tool%%:*}" > /dev/null || fail "${tool%%:*} is missing (Debian package ${tool#*:}; scripts/install-deps.sh windows installs it)"
done
[ -f /usr/$TRIPLE/lib/libz.a ] || fail "no zlib for $TRIPLE (Debian package libz-mingw-w64-dev)"

# [SECTION] The versions ------------------------------------------------------------------
mkdir -p "$DEPS/apt/parts" "$DEPS/apt/lists/partial" "$DEPS/sources"
APT=(-o Dir::Etc::sourcelist=/dev/null -o "Dir::Etc::sourceparts=$DEPS/apt/parts"
    -o "Dir::State::Lists=$DEPS/apt/lists" -o Dir::Cache::archives=/dev/null -o APT::Sandbox::User=root)
apt_lists() {
    # The system's own sources, as source packages.
    local system=/etc/apt/sources.list.d/debian.sources
    [ -f "$system" ] || fail "no $system to take the archive's address from"
    sed 's/^Types:.*deb\b.*$/Types: deb-src/' "$system" > "$DEPS/apt/parts/src.sources"
    say "reading the archive's source index"
    apt-get "${APT[@]}" -qq update >&2 || fail "apt-get update of the source index failed"
    touch "$DEPS/apt/updated"
}

# The version apt would fetch for source package $1: the Linux build's, else the archive's.
declare -A VERSION
for lib in "${LIBRARIES[@]}"; do
    v=$(dpkg-query -W -f='${source:Version}' "${DEV[$lib]}" 2> /dev/null || true)
    if [ -z "$v" ]; then
        [ -f "$DEPS/apt/updated" ] || apt_lists
        v=$(apt-cache "${APT[@]}" showsrc "$lib" | sed -n 's/^Version: //p' | sort -V | tail -n 1)
        [ -n "$v" ] || fail "the archive has no source package $lib"
    fi
    VERSION[$lib]="$v"
done

# The prefix for the versions and this script's own hash: a change to how the
# libraries are built builds them afresh.
prefix_for_versions() {
    local key="" lib
    for lib in "${LIBRARIES[@]}"; do
        key="${key:+${key}_}$lib-${VERSION[$lib]#*:}"
    done
    PREFIX="$DEPS/$TRIPLE/${key}_build-$(sha256sum "$0" | cut -c1-8)"
}
prefix_for_versions
if [ -f "$PREFIX/complete" ]; then
    echo "$PREFIX"
    exit 0
fi

# [SECTION] Fetching and checking the sources ---------------------------------------------
# One run at a time fetches; the two architectures then build side by side.
exec 8> "$DEPS/sources.lock"
flock 8

# Checks every file that the .dsc $1 names against its SHA-256 sum.
dsc_ok() {
    local dsc="$1" sums
    [ -f "$dsc" ] || return 1
    sums=$(sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$dsc" | awk '{print $1 "  " $3}')
    [ -n "$sums" ] || return 1
    (cd "$(dirname "$dsc")" && sha256sum --quiet --strict -c - <<< "$sums") > /dev/null 2>&1
}

fetch() {
    (cd "$DEPS/sources" && apt-get "${APT[@]}" -qq source --download-only "$1=$2") >&2
}

# TREE[$1]: the unpacked, patched source tree of source package $1 at
# VERSION[$1], which becomes the archive's current one when the archive no
# longer has it.
source_tree() {
    local lib="$1" version="${VERSION[$1]}"
    local dsc="$DEPS/sources/${lib}_${version#*:}.dsc"
    if ! dsc_ok "$dsc"; then
        rm -f "$dsc"
        [ -f "$DEPS/apt/updated" ] || apt_lists
        say "fetching $lib $version"
        if ! fetch "$lib" "$version"; then
            # An index from an earlier run may name files the archive no longer has.
            apt_lists
            if ! fetch "$lib" "$version"; then
                version=$(apt-cache "${APT[@]}" showsrc "$lib" | sed -n 's/^Version: //p' | sort -V | tail -n 1)
                [ -n "$version" ] && [ "$version" != "${VERSION[$lib]}" ] && fetch "$lib" "$version" ||
                    fail "cannot fetch the source package $lib ${VERSION[$lib]}"
                say "$lib ${VERSION[$lib]}, which the Linux build links, is no longer in the archive: building $version"
                VERSION[$lib]="$version"
                dsc="$DEPS/sources/${lib}_${version#*:}.dsc"
            fi
        fi
        dsc_ok "$dsc" || fail "the files of $lib $version do not match the SHA-256 sums of its .dsc"
        rm -rf "$DEPS/sources/$lib-${version#*:}"
    fi
    local tree="$DEPS/sources/$lib-${version#*:}"
    if [ ! -f "$tree/.unpacked" ]; then
        rm -rf "$tree"
        dpkg-source -x "$dsc" "$tree" > "$tree.log" 2>&1 || { cat "$tree.log" >&2; fail "dpkg-source cannot unpack $lib"; }
        touch "$tree/.unpacked"
    fi
    TREE[$lib]="$tree"
}

declare -A TREE
for lib in "${LIBRARIES[@]}"; do
    source_tree "$lib"
done
flock -u 8
prefix_for_versions

# [SECTION] Building ------------------------------------------------------------------------
exec 9> "$DEPS/$TRIPLE.lock"
flock 9
if [ -f "$PREFIX/complete" ]; then
    echo "$PREFIX"
    exit 0
fi
rm -rf "$PREFIX"
WORK="$DEPS/scratch/$TRIPLE"
rm -rf "$WORK"
mkdir -p "$WORK" "$PREFIX/lib/pkgconfig" "$PREFIX/include"
JOBS="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
# Flags meant for this machine's own compiler are not the cross compiler's.
unset CFLAGS CXXFLAGS CPPFLAGS LDFLAGS PKG_CONFIG_PATH

# Runs the rest of the arguments, its output in the log $1, shown on failure.
logged() {
    local log="$1"
    shift
    "$@" > "$log" 2>&1 || {
        tail -n 40 "$log" >&2
        fail "failed: $* (log: $log)"
    }
}

# libmpg123 alone (not the player or the output libraries), with its plain C
# decoder alone: the sound bank asks for that one ("generic"), which every
# build has, Linux's too, so that a file decodes the same everywhere. The
# library's own compiler flags stay as its configure sets them (Debian's
# build keeps them too): on x64 the samples are the Linux build's to the bit.
build_mpg123() {
    local build="$WORK/mpg123"
    cp -a "${TREE[mpg123]}" "$build"
    cd "$build"
    logged "$WORK/mpg123-configure.log" ./configure --host="$TRIPLE" --prefix="$PREFIX" CFLAGS="$CFLAGS_ARCH" \
        --enable-static --disable-shared --disable-dependency-tracking --disable-modules \
        --with-audio=dummy --with-default-audio=dummy --with-cpu=generic --disable-network
    logged "$WORK/mpg123-make.log" make -j "$JOBS" src/libmpg123/libmpg123.la
    cp src/libmpg123/.libs/libmpg123.a "$PREFIX/lib/"
    cp src/libmpg123/mpg123.h src/libmpg123/fmt123.h "$PREFIX/include/"
    cp libmpg123.pc "$PREFIX/lib/pkgconfig/"
}

build_libsamplerate() {
    local build="$WORK/libsamplerate"
    logged "$WORK/libsamplerate-configure.log" cmake -S "${TREE[libsamplerate]}" -B "$build" \
        -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER="$TRIPLE-gcc" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_C_FLAGS_RELEASE="$CFLAGS_ARCH" -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_INSTALL_LIBDIR=lib \
        -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF -DLIBSAMPLERATE_EXAMPLES=OFF -DLIBSAMPLERATE_INSTALL=ON
    logged "$WORK/libsamplerate-make.log" cmake --build "$build" -j "$JOBS"
    logged "$WORK/libsamplerate-install.log" cmake --install "$build"
}

for lib in "${LIBRARIES[@]}"; do
    say "building $lib ${VERSION[$lib]} for $TRIPLE"
    "build_$lib"
done
for lib in "${LIBRARIES[@]}"; do
    echo "$lib ${VERSION[$lib]}"
done > "$PREFIX/versions"
touch "$PREFIX/complete"
rm -rf "$WORK"
# Prefixes of other versions or recipes are not used again.
for old in "$DEPS/$TRIPLE"/*/; do
    [ "${old%/}" = "$PREFIX" ] || rm -rf "${old%/}"
done
say "built $PREFIX"
echo "$PREFIX"
