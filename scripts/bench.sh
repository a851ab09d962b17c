#!/usr/bin/env bash
# Builds the release preset and measures the frame cost against its limit:
# each level's busy moment and a fight, a fade, the boss and the rescue, the
# whole frame into a null host beside the same frames' recorded call streams
# replayed into that host (the median of interleaved takes, one ratio a
# moment), start-up, a frame after ten hours, a savestate's save and load
# beside the frame, an hour of headless game time, (when the player is built)
# a software-rendered headless run, and the browser build: its hour against
# the native module, and (with Chromium) the page's cost a frame against a
# page that only shows one picture a frame.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
cmake --preset release > /dev/null
cmake --build --preset release -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" > /dev/null
# Every level's busy moment and the busier ones (a fight, a fade, the boss,
# the rescue): the whole frame against its own call stream, interleaved.
echo "The frame against its own host calls replayed, on one core:"
echo
taskset -c 0 build/release/bench/ravelmoor_bench --ratios
echo

out=build/release/bench-results.json
build/release/bench/ravelmoor_bench --benchmark_format=json --benchmark_min_time=0.5 \
  --benchmark_filter='BM_Frame/|BM_Initialize|BM_FrameAfterHours' > "$out"

python3 - "$out" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
runs = {b["name"]: b for b in data["benchmarks"] if "error_occurred" not in b}
ctx = data["context"]
print(f"machine: {ctx.get('num_cpus')} cpus at {ctx.get('mhz_per_cpu')} MHz, {ctx.get('host_name', '')}")
init = runs.get("BM_Initialize")
if init:
    print(f"Initialize: {init['cpu_time']:.0f} ns")
for minutes in (1, 600):
    r = runs.get(f"BM_FrameAfterHours/minutes:{minutes}/iterations:20000")
    if r:
        print(f"frame after {minutes} game minutes: {r['cpu_time']:.0f} ns")
PY

# A savestate beside the frame it is taken between, from the same moments.
state_out=build/release/bench-state-results.json
build/release/bench/ravelmoor_state_bench --benchmark_format=json --benchmark_min_time=0.5 > "$state_out"
python3 - "$state_out" <<'PY'
import json, sys
runs = {b["name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"] if "error_occurred" not in b}
print()
print("| level | frame ns | save ns | load ns | state bytes |")
print("|---|---|---|---|---|")
for level in range(1, 5):
    f = runs.get(f"BM_StateFrame/level:{level}")
    s = runs.get(f"BM_SaveState/level:{level}")
    l = runs.get(f"BM_LoadState/level:{level}")
    if not f or not s or not l:
        print(f"| {level} | not reached | | | |")
        continue
    print(f"| {level} | {f['cpu_time']:.0f} | {s['cpu_time']:.0f} | {l['cpu_time']:.0f} | {s['bytes']:.0f} |")
PY

# The raster's drawn frame against the floor of storing each covered pixel
# once, every level's moment and the busier ones, on one core.
if [ -x build/release/bench/ravelmoor_raster_bench ]; then
  echo
  taskset -c 0 build/release/bench/ravelmoor_raster_bench
  echo
fi

# An hour of game time headless without rendering, on one core.
start=$(date +%s.%N)
taskset -c 0 build/release/ravelmoor-play --headless --frames 216000 --seed 1 > /dev/null
end=$(date +%s.%N)
python3 -c "t=$end-$start; print(f'an hour of game time headless: {t:.2f} s (goal under 4 s: ' + ('met' if t < 4 else 'MISSED') + ')')"

# A software-rendered headless run against real time (the player draws each frame).
if build/release/ravelmoor-play --help 2>&1 | grep -q -- '--render'; then
  start=$(date +%s.%N)
  build/release/ravelmoor-play --headless --render --frames 3600 --seed 1 > /dev/null
  end=$(date +%s.%N)
  python3 - "$out" "$start" "$end" <<'PY'
import json, sys
t = float(sys.argv[3]) - float(sys.argv[2])
x = 60.0 / t
print(f"software-rendered headless: 60 s of game in {t:.2f} s, {x:.1f}x real time (goal at least 4x: " + ("met" if x >= 4 else "MISSED") + ")")
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b["name"].startswith("BM_Frame/level:") and "error_occurred" not in b]
if runs:
    game_ns = sum(b["cpu_time"] for b in runs) / len(runs)
    frame_ns = t / 3600 * 1e9
    print(f"rendered frame: {frame_ns / 1000:.0f} us, of which the game's own work about {game_ns:.0f} ns ({100 * game_ns / frame_ns:.3f} %)")
PY
fi

# The browser build against the native module: a game hour from Node into a
# host that does nothing, on the autopilot's presses.
if command -v node > /dev/null && [ -x build/release/bench/ravelmoor_hour_bench ]; then
  # The same web build and site the release tree's browser tests use.
  web=build/release/tests/web
  scripts/build-web.sh --build-dir "$web/build-wasm" "$web/site" > /dev/null
  echo
  # The page's packages are where the web build installed them.
  NODE_OPTIONS="--import=$PWD/tests/web/node_packages.mjs" RAVELMOOR_NODE_MODULES="$PWD/$web/build-wasm/npm/node_modules" \
    node bench/web_hour.mjs --wasm "$web/site/ravelmoor.wasm" \
    --bench build/release/bench/ravelmoor_hour_bench --module build/release/libravelmoor.so --repeats 5
fi

# The frontend core in Debian's frontend, against a core that only hands over
# a picture and silence: frames a second with and without run-ahead, and the
# core's resident memory above that ceiling.
if command -v retroarch > /dev/null && [ -f build/release/bench/ravelmoor_ceiling_libretro.so ]; then
  echo
  bench/core_in_frontend.sh build/release/ravelmoor_libretro.so build/release/ravelmoor_libretro.info \
    build/release/bench/ravelmoor_ceiling_libretro.so 2400 3
fi

# The browser page in headless Chromium against a page that only puts one
# picture on its canvas a frame: all of Chromium's processor time a frame
# over the autopilot's play, and the page's own time a frame.
chromium_bin="$(command -v chromium || command -v chromium-browser || true)"
if command -v node > /dev/null && [ -n "$chromium_bin" ] && [ -x build/release/tests/web/ravelmoor_trace_replay ]; then
  web=build/release/tests/web
  echo
  NODE_OPTIONS="--import=$PWD/tests/web/node_packages.mjs" RAVELMOOR_NODE_MODULES="$PWD/$web/build-wasm/npm/node_modules" \
    node bench/web_frame_cpu.mjs --site "$web/site" --replay "$web/ravelmoor_trace_replay" \
    --module build/release/libravelmoor.so
fi
