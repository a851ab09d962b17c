#!/usr/bin/env bash
# Debian's frontend finds the frontend core where a package installs it: the
# core by its name in CORE_DIR, its info file in INFO_DIR; a state saved
# through its SAVE_STATE command shows it read the info file too (without it,
# it offers no savestates).
# Usage: find_installed_core.sh CORE_DIR INFO_DIR OUT_DIR
set -uo pipefail
cores=$1 info=$2 out=$3
mkdir -p "$out/states" "$out/home"
export HOME="$out/home" XDG_CONFIG_HOME="$out/home/config"
unset XDG_RUNTIME_DIR
exec 5> >(cat >"$out/display")
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null' EXIT
for _ in $(seq 50); do
  [ -s "$out/display" ] && break
  sleep 0.1
done
[ -s "$out/display" ] || { echo "Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$out/display")"
cat >"$out/retroarch.cfg" <<CFG
video_driver = "gl"
audio_driver = "null"
video_vsync = "false"
config_save_on_exit = "false"
gamemode_enable = "false"
libretro_directory = "$cores"
libretro_info_path = "$info"
savestate_directory = "$out/states"
savefile_directory = "$out/states"
stdin_cmd_enable = "true"
quit_press_twice = "false"
CFG
{
  sleep 1.5
  echo SAVE_STATE
  sleep 1
  echo QUIT
} | timeout 60 dbus-run-session -- retroarch --config "$out/retroarch.cfg" --verbose -L ravelmoor \
  --max-frames=1000000 >"$out/retroarch.log" 2>&1 || { echo "retroarch exited with $? (see $out/retroarch.log)"; exit 1; }
grep -q "matches core file \"$cores/ravelmoor_libretro.so\"" "$out/retroarch.log" ||
  { echo "the frontend did not find the core by its name (see $out/retroarch.log)"; exit 1; }
ls "$out"/states/*.state >/dev/null 2>&1 || { echo "no state saved: the frontend did not take the info file"; exit 1; }
echo "the frontend found the installed core and its info file"
