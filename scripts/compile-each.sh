# Sourced by the build scripts that compile the game without CMake (the
# browser's and the Windows DLL's).
#
#   compile_each COMPILER OBJ_DIR FLAG... -- SOURCE...
#
# Compiles each SOURCE (relative to $ROOT) into OBJ_DIR, one compiler per
# core; returns 1 if any of them failed.
compile_each() {
    local compiler="$1" obj="$2"
    shift 2
    local flags=()
    while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do
        flags+=("$1")
        shift
    done
    shift
    local jobs running=0 failed=0 src
    jobs="$(nproc 2>/dev/null || echo 2)"
    for src in "$@"; do
        "$compiler" "${flags[@]}" -c "$ROOT/$src" -o "$obj/$(echo "$src" | tr '/' '_').o" &
        running=$((running + 1))
        if [ "$running" -ge "$jobs" ]; then
            wait -n || failed=1
            running=$((running - 1))
        fi
    done
    while [ "$running" -gt 0 ]; do
        wait -n || failed=1
        running=$((running - 1))
    done
    return "$failed"
}
