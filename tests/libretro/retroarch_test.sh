#!/usr/bin/env bash
# The frontend core in Debian's frontend, retroarch, under its own Xvfb and
# session bus:
#   1. 600 frames with no content, seed 7 and the autopilot: its last frame is
#      the headless player's screenshot of frame 600, pixel for pixel;
#   2. a state saved with its SAVE_STATE command loads back with LOAD_STATE,
#      and the module's state inside its state file is one the module accepts;
#   3. rewind and one frame of run-ahead: 600 frames without a fault, the
#      frame shown last the headless player's frame 601;
#   4. a recording it makes has the game's sound;
#   5. a zip art pack as content plays as the headless player plays its files.
# Usage: retroarch_test.sh CORE INFO PLAYER MODULE STATE_TOOL OUT_DIR
# Exit 0 passed, 1 failed, 77 skipped (no retroarch, Xvfb or session bus).
set -uo pipefail

core=$1 info=$2 player=$3 module=$4 state_tool=$5 out=$6
for tool in retroarch Xvfb dbus-run-session compare convert zip ffmpeg ffprobe; do
  if ! command -v "$tool" >/dev/null; then
    echo "retroarch test: $tool is not installed (scripts/install-deps.sh test)"
    exit 77
  fi
done

rm -rf "$out"
mkdir -p "$out/cores" "$out/states" "$out/shots" "$out/home"
cp "$core" "$info" "$out/cores/"
export HOME="$out/home" XDG_CONFIG_HOME="$out/home/config" XDG_RUNTIME_DIR=""
unset XDG_RUNTIME_DIR

# Our own X server on a free display, stopped however the script ends.
exec 5> >(cat >"$out/display")
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null' EXIT
for _ in $(seq 50); do
  [ -s "$out/display" ] && break
  sleep 0.1
done
if [ ! -s "$out/display" ]; then
  echo "retroarch test: Xvfb did not start"
  cat "$out/xvfb.log"
  exit 1
fi
export DISPLAY=":$(head -n1 "$out/display")"

cat >"$out/retroarch.cfg" <<CFG
video_driver = "gl"
audio_driver = "null"
video_vsync = "false"
video_scale = "1.0"
config_save_on_exit = "false"
video_gpu_screenshot = "false"
gamemode_enable = "false"
libretro_directory = "$out/cores"
libretro_info_path = "$out/cores"
savestate_directory = "$out/states"
screenshot_directory = "$out/shots"
savefile_directory = "$out/states"
core_options_path = "$out/options.cfg"
game_specific_options = "false"
stdin_cmd_enable = "true"
quit_press_twice = "false"
pause_nonactive = "false"
CFG
cat >"$out/options.cfg" <<CFG
ravelmoor_seed = "7"
ravelmoor_autopilot = "on"
ravelmoor_controls_hint = "off"
CFG

failed=0
fail() {
  echo "FAILED: $*"
  failed=1
}
frontend() { # LOG EXTRA_CONFIG ARGS...
  local log=$1 extra=$2
  shift 2
  cp "$out/retroarch.cfg" "$out/run.cfg"
  printf '%s\n' "$extra" >>"$out/run.cfg"
  # A sanitizer build's core brings its run-time libraries (RAVELMOOR_FRONTEND_PRELOAD).
  timeout 120 dbus-run-session -- env ${RAVELMOOR_FRONTEND_PRELOAD:+LD_PRELOAD="$RAVELMOOR_FRONTEND_PRELOAD"} \
    ASAN_OPTIONS=detect_leaks=0 retroarch --config "$out/run.cfg" --verbose -L "$out/cores/$(basename "$core")" "$@" \
    >"$log" 2>&1
}

# 1. Frame 600 against the headless player's.
frontend "$out/frames.log" "" --max-frames=600 --max-frames-ss --max-frames-ss-path="$out/retroarch-frame-600.png" </dev/null ||
  fail "retroarch exited with $? running 600 frames (see frames.log)"
"$player" --module "$module" --headless --seed 7 --autoplay --frames 600 --screenshot "600:$out/headless-frame-600.png" \
  >"$out/headless.log" 2>&1 || fail "the headless player failed"
if [ -f "$out/retroarch-frame-600.png" ]; then
  differing=$(compare -metric AE "$out/retroarch-frame-600.png" "$out/headless-frame-600.png" "$out/frame-600-diff.png" 2>&1)
  [ "$differing" = "0" ] || fail "frame 600 differs from the headless player's in $differing pixels"
  echo "frame 600 as retroarch drew it: $out/retroarch-frame-600.png ($differing pixels differ from the headless player's)"
else
  fail "retroarch wrote no screenshot of frame 600"
fi

# 2. SAVE_STATE, then LOAD_STATE, through its commands on standard input.
# Each command waits until the frontend's log shows the one before it done.
waitfor() { # LOG PATTERN: up to 60 s
  for _ in $(seq 600); do
    grep -q "$2" "$1" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}
{
  waitfor "$out/states.log" "\[ravelmoor\]" && sleep 0.5
  echo SAVE_STATE
  waitfor "$out/states.log" 'Saving state "' && sleep 0.3
  echo LOAD_STATE
  waitfor "$out/states.log" 'Loading state "' && sleep 0.3
  echo QUIT
} | frontend "$out/states.log" "" --max-frames=1000000 || fail "retroarch exited with $? saving and loading (see states.log)"
grep -q 'Saving state "'"$out"'/states/' "$out/states.log" || fail "retroarch saved no state (see states.log)"
grep -q 'Loading state "'"$out"'/states/' "$out/states.log" || fail "retroarch loaded no state (see states.log)"
grep -qi "failed to load state\|failed to save\|does not support save states" "$out/states.log" &&
  fail "retroarch could not save or load (see states.log)"
state=$(ls "$out"/states/*.state 2>/dev/null | head -n1)
if [ -n "$state" ]; then
  "$state_tool" "$state" "$out/module.state" || fail "the frontend's state file does not hold the core's state"
  "$player" --module "$module" --headless --load-state "$out/module.state" --frames 60 >"$out/load.log" 2>&1 ||
    fail "the module refuses the state inside the frontend's state file (see load.log)"
else
  fail "no state file in $out/states"
fi

# 3. Rewind and run-ahead: a state saved and loaded every frame.
frontend "$out/rewind.log" 'rewind_enable = "true"
rewind_granularity = "1"
run_ahead_enabled = "true"
run_ahead_frames = "1"
run_ahead_secondary_instance = "false"' --max-frames=600 --max-frames-ss --max-frames-ss-path="$out/run-ahead-frame-600.png" \
  </dev/null || fail "retroarch exited with $? with rewind and run-ahead (see rewind.log)"
# Run-ahead shows the frame after: its frame 600 is the headless player's 601,
# which holds only if every state loaded plays on exactly as the run that saved it.
"$player" --module "$module" --headless --seed 7 --autoplay --frames 601 --screenshot "601:$out/headless-frame-601.png" \
  >>"$out/headless.log" 2>&1 || fail "the headless player failed"
if [ -f "$out/run-ahead-frame-600.png" ]; then
  differing=$(compare -metric AE "$out/run-ahead-frame-600.png" "$out/headless-frame-601.png" null: 2>&1)
  [ "$differing" = "0" ] || fail "with run-ahead, frame 600 differs from the headless player's 601 in $differing pixels"
else
  fail "no frame 600 with rewind and run-ahead"
fi
grep -qi "does not support save states\|failed to load state\|failed to save state\|run-ahead.*disabled" "$out/rewind.log" &&
  fail "run-ahead or rewind gave up (see rewind.log)"
grep -q "frames unseen" "$out/rewind.log" || fail "run-ahead played no hidden frame (see rewind.log)"
grep -q "Initializing rewind buffer" "$out/rewind.log" || fail "rewind was not on (see rewind.log)"

# 4. A recording it makes (through FFmpeg) has the game's sound: the stand-in
# tune, well above silence.
frontend "$out/record.log" "" --max-frames=240 -r "$out/recording.mkv" </dev/null ||
  fail "retroarch exited with $? recording (see record.log)"
if [ -f "$out/recording.mkv" ]; then
  ffprobe -v error -show_entries stream=codec_type -of csv=p=0 "$out/recording.mkv" | grep -qx audio ||
    fail "the recording has no sound stream"
  loudest=$(ffmpeg -hide_banner -nostats -i "$out/recording.mkv" -vn -af volumedetect -f null - 2>&1 |
    sed -n 's/.*max_volume: \(-*[0-9.]*\) dB.*/\1/p')
  echo "the recording's loudest sample: ${loudest:-none} dB"
  awk -v v="${loudest:--200}" 'BEGIN { exit !(v > -40) }' || fail "the recording is silent (loudest ${loudest:-none} dB)"
else
  fail "retroarch wrote no recording"
fi

# 5. A zip art pack as content: handed to the core whole, never unpacked by
# the frontend, and drawn as the headless player draws the same files.
mkdir -p "$out/pack/Media"
"$player" --module "$module" --export-art "$out/pack/Media" >/dev/null || fail "the player cannot export its art"
convert "$out/pack/Media/Heart.png" -channel RGB -negate "$out/pack/Media/Heart.png" || fail "convert failed"
(cd "$out/pack" && zip -qr "$out/pack.zip" Media) || fail "zip failed"
frontend "$out/pack.log" "" "$out/pack.zip" --max-frames=120 --max-frames-ss \
  --max-frames-ss-path="$out/pack-frame-120.png" </dev/null || fail "retroarch exited with $? playing a pack (see pack.log)"
grep -q "art and sound pack $out/pack.zip" "$out/pack.log" || fail "the core was not handed the pack (see pack.log)"
"$player" --module "$module" --headless --seed 7 --autoplay --frames 120 --media "$out/pack/Media" \
  --screenshot "120:$out/headless-pack-120.png" >>"$out/headless.log" 2>&1 || fail "the headless player failed"
if [ -f "$out/pack-frame-120.png" ]; then
  differing=$(compare -metric AE "$out/pack-frame-120.png" "$out/headless-pack-120.png" null: 2>&1)
  [ "$differing" = "0" ] || fail "with the pack, frame 120 differs from the headless player's in $differing pixels"
else
  fail "no frame 120 with the pack"
fi

[ "$failed" = 0 ] && echo "retroarch test passed"
exit "$failed"
