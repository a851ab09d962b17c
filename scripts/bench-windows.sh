#!/usr/bin/env bash
# Measures the Windows DLL under Wine, x64 and (where 32-bit Wine is
# installed) x86: the scripted game's frames through the DLL into a host that
# only counts, against the same frames' recorded calls played straight into
# that host, the best of seven rounds from a freshly loaded DLL (the test
# host's speed case). Builds into build/windows-bench with a Wine prefix of
# its own.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="$PWD/build/windows-bench"
for arch in x64 x86; do
    if [ "$arch" = x86 ]; then
        flags=(--x86)
        loader=/usr/lib/wine/wine
        winearch=win32
    else
        flags=()
        loader=/usr/lib/wine/wine64
        winearch=win64
    fi
    if [ ! -x "$loader" ]; then
        echo "$arch: $loader is not installed; scripts/install-deps.sh windows installs it"
        continue
    fi
    scripts/build-windows.sh "${flags[@]}" --tests --build-dir "$dir/build-$arch" "$dir/$arch" > /dev/null
    echo "$arch:"
    (cd "$dir/$arch" && WINEPREFIX="$dir/wineprefix-$arch" WINEARCH="$winearch" WINEDEBUG=-all \
        WINEDLLOVERRIDES="mscoree,mshtml=" "$loader" ravelmoor-wine-tests.exe ravelmoor.dll speed)
done
