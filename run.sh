#!/usr/bin/env bash
# Builds zorvel.exe and runs it under Wine. The Wine prefix is kept between runs in
# ~/.local/share/zorvel/wine; the settings file window.ini lands beside the program in build/windows.
# Without a display ($DISPLAY unset) it starts a virtual one and says how to look at it.
# To try it without a flash drive, in a second terminal: tools/plug-drive E   (then tools/unplug-drive E);
# tools/plug-drive E before ./run.sh gives a stick that is already in when the program starts.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps
cmake --preset windows >/dev/null
cmake --build --preset windows --target zorvel zorvel-drive
source tools/run-env
if [ -z "${DISPLAY:-}" ]; then
  display=${ZORVEL_DISPLAY:-:77}
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
  export DISPLAY=$display
  echo "No display: started a virtual one at $display."
  echo "  Look at it:  import -display $display -window root /tmp/zorvel.png"
  echo "  Click:       DISPLAY=$display xdotool mousemove X Y click 1"
fi
zorvel_prepare_prefix
zorvel_map_demo_drives
echo "Starting Зорвель (end it from its tray menu: \"Exit\", in Russian \"выход\")."
zorvel_wine "$ZORVEL_BUILD/zorvel.exe"
