#!/usr/bin/env bash
# Fuzzes for SECONDS in all (default 60) with libFuzzer, address and
# undefined-behaviour sanitizers, split between the three targets: the
# client's calls, savestates and the raster's drawing calls. Fails on any finding; prints the figures of each.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
case "$seconds" in
  ''|*[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac
build=build/fuzz
CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVELMOOR_FUZZ=ON \
  -DRAVELMOOR_TESTS=OFF -DRAVELMOOR_HOSTS=OFF -DRAVELMOOR_WERROR=ON > /dev/null
cmake --build "$build" --target ravelmoor_client_fuzz ravelmoor_state_fuzz ravelmoor_raster_fuzz -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" > /dev/null
mkdir -p "$build/findings"

# fuzz TARGET SEED_CORPUS WORK_FOLDER SECONDS MAX_LEN
fuzz() {
  local target=$1 corpus=$2 work=$3 time=$4 max_len=$5
  local log="$build/$target.log"
  mkdir -p "$work"
  set +e
  "$build/fuzz/$target" "$work" "$corpus" -max_total_time="$time" -max_len="$max_len" \
    -artifact_prefix="$build/findings/$target-" -print_final_stats=1 -timeout=20 > "$log" 2>&1
  local rc=$?
  set -e
  echo "$target:"
  grep -E '^#[0-9]+.*(DONE|pulse)' "$log" | tail -n 1 || true
  grep -E 'stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" || true
  grep -E 'cov: [0-9]+' "$log" | tail -n 1 | sed -E 's/.*(cov: [0-9]+ ft: [0-9]+).*/coverage: \1/' || true
  if [ "$rc" -ne 0 ]; then
    echo "fuzzing $target found a fault (exit $rc); the input is under $build/findings/:" >&2
    tail -n 40 "$log" >&2
    return 1
  fi
}

first=$((seconds * 2 / 5))
second=$((seconds * 2 / 5))
third=$((seconds - first - second))
[ "$first" -gt 0 ] || first=1
[ "$second" -gt 0 ] || second=1
[ "$third" -gt 0 ] || third=1
fuzz ravelmoor_client_fuzz fuzz/corpus "$build/corpus" "$first" 4096
# A state is some four kilobytes; a little more lets the fuzzer try longer ones.
fuzz ravelmoor_state_fuzz fuzz/state_corpus "$build/state_corpus" "$second" 8192
# The raster starts from nothing: its calls are short, and the fuzzer finds them.
mkdir -p "$build/raster_seeds"
fuzz ravelmoor_raster_fuzz "$build/raster_seeds" "$build/raster_corpus" "$third" 4096
echo "no findings in ${seconds}s"
