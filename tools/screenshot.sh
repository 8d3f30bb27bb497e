#!/usr/bin/env bash
# Shows the main window on a virtual X display (Xvfb, with openbox drawing the title bar)
# and saves a picture of it, frame included, as docs/screenshot.png. Then closes the window
# the way a user would and fails unless the program ends with exit code 0.
#
# Usage: tools/screenshot.sh [program]   (default: build it in build/release)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib.sh
tools/install-deps.sh imagemagick openbox wmctrl xdotool x11-utils

program=${1:-}
if [ -z "$program" ]; then
  build_preset release >/dev/null
  program=build/release/src/ui/kurvolin
fi
output=docs/screenshot.png
mkdir -p "$(dirname "$output")"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and writes it to the descriptor it is given.
Xvfb -displayfd 3 -screen 0 800x480x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
has_display() { [ -s "$work/display" ]; }
wait_until 10 has_display || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

have_wm=0
if command -v openbox >/dev/null; then
  openbox --sm-disable >/dev/null 2>&1 &
  pids+=($!)
  # The window manager must own the screen before the window maps, or the frame is missing.
  wm_running() { wmctrl -m >/dev/null 2>&1; }
  if wait_until 10 wm_running; then have_wm=1; fi
fi

"$program" &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kurvolin')
window=${window%%$'\n'*}
sleep 1  # let the first paint and the frame settle

# The picture takes in the frame the window manager draws around the client area.
read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS |
  sed -n 's/.*= *//p' | tr -d ',' ; true)
left=${left:-0} right=${right:-0} top=${top:-0} bottom=${bottom:-0}
geometry=$(xwininfo -id "$window" | awk -v l="$left" -v r="$right" -v t="$top" -v b="$bottom" '
  /Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
  /^ *Width:/ {w=$2} /^ *Height:/ {h=$2}
  END {printf "%dx%d+%d+%d", w+l+r, h+t+b, x-l, y-t}')
import -window root -crop "$geometry" +repage "$output"
echo "wrote $output ($(identify -format '%wx%h' "$output"))"

if [ "$have_wm" -eq 1 ]; then
  wmctrl -i -c "$window"
  status=0
  timeout 20 tail --pid="$app" -f /dev/null || true
  if kill -0 "$app" 2>/dev/null; then
    echo "the program was still running 20 s after its window was closed" >&2
    kill "$app"
    exit 1
  fi
  wait "$app" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "the program ended with exit code $status after its window was closed" >&2
    exit 1
  fi
  echo "closed: exit code 0"
else
  kill "$app"
  wait "$app" || true
fi
