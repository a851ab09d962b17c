#!/usr/bin/env bash
# Fuzzes the client for SECONDS (default 60) with libFuzzer, address and
# undefined-behaviour sanitizers. Fails on any finding; prints the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
case "$seconds" in
  ''|*[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac
build=build/fuzz
CXX=clang++-14 cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVELMOOR_FUZZ=ON \
  -DRAVELMOOR_TESTS=OFF -DRAVELMOOR_HOSTS=OFF -DRAVELMOOR_WERROR=ON > /dev/null
cmake --build "$build" --target ravelmoor_client_fuzz -j "$(nproc)" > /dev/null
work="$build/corpus"
mkdir -p "$work" "$build/findings"
log="$build/fuzz.log"
set +e
"$build/fuzz/ravelmoor_client_fuzz" "$work" fuzz/corpus -max_total_time="$seconds" -max_len=4096 \
  -artifact_prefix="$build/findings/" -print_final_stats=1 -timeout=20 > "$log" 2>&1
rc=$?
set -e
grep -E '^#[0-9]+.*(DONE|pulse)' "$log" | tail -n 1 || true
grep -E 'stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" || true
grep -E 'cov: [0-9]+' "$log" | tail -n 1 | sed -E 's/.*(cov: [0-9]+ ft: [0-9]+).*/coverage: \1/' || true
if [ "$rc" -ne 0 ]; then
  echo "fuzzing found a fault (exit $rc); the input is under $build/findings/:" >&2
  tail -n 40 "$log" >&2
  exit 1
fi
echo "no findings in ${seconds}s"
