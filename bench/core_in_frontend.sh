#!/usr/bin/env bash
# What players feel of the frontend core in Debian's frontend, retroarch:
# frames a second of wall time, unthrottled (vsync off, null audio,
# --max-frames), for the game's core with the autopilot playing and for the
# ceiling core (bench/ceiling_core.cpp: a fixed 800 × 600 picture and silence),
# in turn in the same run, without run-ahead and with one frame of it; then the
# ratio of the two, and the resident memory the game's core takes above the
# ceiling's. A run of one frame is timed beside each long one: the frames a
# second are those of play, the long run less that start (the frontend's and
# the core's loading), and the start is printed on its own. Each figure is the
# median of the rounds.
# Usage: core_in_frontend.sh CORE INFO CEILING_CORE [FRAMES] [ROUNDS]
set -euo pipefail

if [ $# -lt 3 ]; then
  echo "usage: bench/core_in_frontend.sh CORE INFO CEILING_CORE [FRAMES] [ROUNDS] (scripts/bench.sh builds and passes them)" >&2
  exit 2
fi
core=$(realpath "$1") info=$(realpath "$2") ceiling=$(realpath "$3")
frames=${4:-2400} rounds=${5:-3}
for tool in retroarch Xvfb dbus-run-session python3; do
  command -v "$tool" >/dev/null || {
    echo "core_in_frontend: $tool is not installed (scripts/install-deps.sh test)" >&2
    exit 2
  }
done
out=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null; rm -rf "$out"' EXIT
mkdir -p "$out/cores" "$out/home"
cp "$core" "$info" "$out/cores/"
cp "$ceiling" "$out/cores/ceiling_libretro.so"
export HOME="$out/home" XDG_CONFIG_HOME="$out/home/config"
unset XDG_RUNTIME_DIR

exec 5> >(cat >"$out/display")
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do
  [ -s "$out/display" ] && break
  sleep 0.1
done
[ -s "$out/display" ] || { echo "core_in_frontend: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$out/display")"

cat >"$out/base.cfg" <<CFG
video_driver = "gl"
audio_driver = "null"
video_vsync = "false"
video_scale = "1.0"
config_save_on_exit = "false"
gamemode_enable = "false"
libretro_directory = "$out/cores"
libretro_info_path = "$out/cores"
savestate_directory = "$out/home"
savefile_directory = "$out/home"
core_options_path = "$out/options.cfg"
game_specific_options = "false"
pause_nonactive = "false"
CFG
cat >"$out/options.cfg" <<CFG
ravelmoor_seed = "7"
ravelmoor_autopilot = "on"
ravelmoor_controls_hint = "off"
CFG
cp "$out/base.cfg" "$out/ahead.cfg"
cat >>"$out/ahead.cfg" <<CFG
run_ahead_enabled = "true"
run_ahead_frames = "1"
run_ahead_secondary_instance = "false"
CFG

# One run: prints its wall seconds and its largest resident size in kB.
run() { # CORE_FILE CONFIG [FRAMES]
  python3 - "$out/cores/$1" "$out/$2" "${3:-$frames}" <<'PY'
import resource, subprocess, sys, time
core, config, frames = sys.argv[1:4]
start = time.monotonic()
subprocess.run(["dbus-run-session", "--", "retroarch", "--config", config, "-L", core,
                "--max-frames=" + frames], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
               stderr=subprocess.DEVNULL, check=True)
print("%.4f %d" % (time.monotonic() - start, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss))
PY
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

game=$(basename "$core")
for mode in base ahead; do
  : >"$out/$mode.game" && : >"$out/$mode.ceiling"
  for r in $(seq "$rounds"); do
    paste -d' ' <(run "$game" "$mode.cfg") <(run "$game" "$mode.cfg" 1) >>"$out/$mode.game"
    paste -d' ' <(run ceiling_libretro.so "$mode.cfg") <(run ceiling_libretro.so "$mode.cfg" 1) >>"$out/$mode.ceiling"
    echo "core_in_frontend: $mode round $r of $rounds done" >&2
  done
done

# Each line: the long run's seconds and resident kB, then the one frame's.
play() { awk '{ print $1 - $3 }' "$1" | median; }
start() { cut -d' ' -f3 "$1" | median; }
printf '%-22s %12s %12s %8s %8s %14s\n' "frontend run" "core fps" "ceiling fps" "ratio" "goal" "start s (ceil)"
for mode in base ahead; do
  g=$(play "$out/$mode.game")
  c=$(play "$out/$mode.ceiling")
  goal=$([ $mode = base ] && echo 0.85 || echo 0.80)
  label=$([ $mode = base ] && echo "without run-ahead" || echo "run-ahead of 1 frame")
  awk -v f="$((frames - 1))" -v g="$g" -v c="$c" -v l="$label" -v goal="$goal" \
    -v gs="$(start "$out/$mode.game")" -v cs="$(start "$out/$mode.ceiling")" \
    'BEGIN { printf "%-22s %12.1f %12.1f %8.2f %8s %7.2f (%.2f)\n", l, f / g, f / c, c / g, goal, gs, cs }'
done
gm=$(cut -d' ' -f2 "$out/base.game" | median)
cm=$(cut -d' ' -f2 "$out/base.ceiling" | median)
awk -v g="$gm" -v c="$cm" 'BEGIN { printf "resident memory: %.1f MB with the core, %.1f MB with the ceiling core, %.1f MB above it\n", g / 1024, c / 1024, (g - c) / 1024 }'
