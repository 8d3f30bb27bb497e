#!/usr/bin/env bash
# Drives the Windows program under wine as a user would, with real X input on a virtual
# screen, and holds its output against the Linux build's repair of the same plot, made by
# the Linux command-line program as the window makes it with its box ticked. It also holds
# the icon the window manager shows against the program's own, starts the program once
# more on a plot named on its command line, as Explorer's "Open with" does, and once on two
# plots dropped onto it together, which a box refuses.
#
#   tools/windows-e2e.sh PROGRAM.exe LINUX_CLI_PROGRAM
#
# KURVOLIN_E2E_ICONS names the folder of the icon's images as the build drew them
# (icon-16.png, icon-32.png; build/windows/data by default).
#
# Called by tools/windows-test.sh, which builds both programs and provides the rest: the
# wine prefix with its server and wine's environment (WINE names wine's loader), and a
# virtual screen (DISPLAY) with a window manager.
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"

program=$1
linux_cli=$2
wine=${WINE:?}
# The icon's images as the build drew them for the .exe.
icons=${KURVOLIN_E2E_ICONS:-build/windows/data}
: "${DISPLAY:?}" "${WINEPREFIX:?}"

readonly caption='Kurvolin      00.04'
readonly dialog_caption='Open File'
readonly box_caption='Information'
readonly client_width=289
readonly client_height=186
# Client coordinates of points inside the controls.
readonly check_correct_levels=(15 30)
readonly inside_field=(64 58)
readonly button_repair=(145 148)
readonly attenuation=10.5

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kurvolin-e2e.XXXXXX")
program_pid=
finish() {
  local status=$?
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
  if [ "$status" -ne 0 ]; then echo "windows-e2e: FAILED" >&2; fi
}
trap finish EXIT

# What the screen showed when a step failed, for the one who reads the failure.
failure_picture=${KURVOLIN_E2E_FAILURE_PICTURE:-build/windows/e2e-failure.png}
fail() {
  echo "windows-e2e: $*" >&2
  if import -window root "$failure_picture" 2>/dev/null; then
    echo "windows-e2e: the screen at that moment: $failure_picture" >&2
  fi
  exit 1
}

window_of() { xdotool search --name "^$1\$" 2>/dev/null | head -n 1; }
has_window() { [ -n "$(window_of "$1")" ]; }
lacks_window() { [ -z "$(window_of "$1")" ]; }
exists() { [ -e "$1" ]; }

# Waits up to 20 seconds for the program to end after $1 (for the failure's message), and
# sets status to its exit code.
ended() { ! kill -0 "$program_pid" 2>/dev/null; }
await_end() {
  wait_until 20 ended || fail "the program did not end $1"
  status=0
  wait "$program_pid" || status=$?
  program_pid=
}

# Presses Enter in the window captioned $1 until it has gone, three times at most, as a key
# sent before the window has the focus is lost.
press_enter_in() {
  local window
  window=$(window_of "$1")
  for _ in 1 2 3; do
    xdotool windowactivate --sync "$window"
    sleep 0.5
    xdotool key Return
    if wait_until 5 lacks_window "$1"; then break; fi
  done
}

# A real close request, as the close box sends it: the program must end, with exit code 0.
close_window() {
  wmctrl -F -c "$caption"
  await_end "on a close request"
  [ "$status" -eq 0 ] || fail "the program ended with exit code $status"
  echo "windows-e2e: a close request ended the program with exit code 0"
}

# Geometry as xwininfo reports it: xdotool's is off by the frame under some window managers.
geometry() {
  xwininfo -id "$1" | awk '
    /Absolute upper-left X:/ { x = $NF }
    /Absolute upper-left Y:/ { y = $NF }
    /Width:/ { w = $NF }
    /Height:/ { h = $NF }
    END { print x, y, w, h }'
}

# The colour of one pixel at client coordinates of window $1, as #RRGGBB.
pixel() {
  local x y w h
  read -r x y w h < <(geometry "$1")
  import -window root -crop "1x1+$((x + $2))+$((y + $3))" -depth 8 txt:- |
    grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1
}

click() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# The pixels of the window's icon of one size as wine hands it to the window manager
# (_NET_WM_ICON: width, height and the pixels as 0xAARRGGBB, for each size), one a line
# as aarrggbb.
window_icon() {
  xprop -id "$1" -notype 32x _NET_WM_ICON | sed 's/^[^=]*= *//' | tr -d ' ' | tr ',' '\n' |
    awk -v size="$2" '
      function number(text,   digits, i, n) {
        digits = tolower(substr(text, 3))
        for (i = 1; i <= length(digits); i++)
          n = n * 16 + index("0123456789abcdef", substr(digits, i, 1)) - 1
        return n
      }
      { value[NR] = $0 }
      END {
        for (i = 1; i + 1 <= NR; i += 2 + width * height) {
          width = number(value[i]); height = number(value[i + 1])
          if (width != size || height != size) continue
          for (j = i + 2; j < i + 2 + width * height; j++) {
            pixel = tolower(substr(value[j], 3))
            while (length(pixel) < 8) pixel = "0" pixel
            print pixel
          }
        }
      }'
}

# The same for the program's own icon image of that size, as drawn for the .exe's icon.
program_icon() {
  convert "$icons/icon-$1.png" -alpha on -depth 8 txt:- | grep -o '#[0-9A-Fa-f]\{8\}' |
    sed 's/#\(..\)\(..\)\(..\)\(..\)/\4\1\2\3/' | tr 'A-F' 'a-f'
}

# The dialog takes a typed name in its file-name field, which Alt+N focuses with its text
# selected. A dialog still drawing itself may miss the keys, so they are given again until
# the dialog closes.
choose_file() {
  local dialog attempt
  wait_until 20 has_window "$dialog_caption" || fail "no \"$dialog_caption\" dialog"
  dialog=$(window_of "$dialog_caption")
  for attempt in 1 2 3; do
    xdotool windowactivate --sync "$dialog"
    sleep 0.5
    xdotool key alt+n
    xdotool type --delay 10 "$1"
    xdotool key Return
    if wait_until 5 lacks_window "$dialog_caption"; then return; fi
  done
  fail "the dialog did not take the name $1"
}

plots=$scratch/plots
reference=$scratch/reference
mkdir -p "$plots" "$reference"
write_trace_plot "$plots/trace.plt"
cp "$plots/trace.plt" "$plots/trace2.plt"
cp "$plots/trace.plt" "$scratch/original.plt"
cp "$plots/trace.plt" "$reference/trace.plt"
cp "$plots/trace.plt" "$plots/named.plt"
cp "$plots/trace.plt" "$reference/named.plt"
# A folder where the second output would go: it cannot be replaced.
mkdir "$plots/trace2_neu.plt"
"$linux_cli" repair --attenuation "$attenuation" "$reference/trace.plt" >/dev/null ||
  fail "the Linux repair failed"
"$linux_cli" repair "$reference/named.plt" >/dev/null || fail "the Linux repair failed"

# The English locale of the rest of the run: its ANSI code page is Windows-1252.
env LC_ALL=en_US.UTF-8 "$wine" "$program" >"$scratch/program.log" 2>&1 &
program_pid=$!
wait_until 60 has_window "$caption" || fail "no window \"$caption\": $(cat "$scratch/program.log")"
main=$(window_of "$caption")
xdotool windowactivate --sync "$main"

read -r _ _ width height < <(geometry "$main")
[ "$width" -eq "$client_width" ] && [ "$height" -eq "$client_height" ] ||
  fail "client area ${width}x${height}, not ${client_width}x${client_height}"
echo "windows-e2e: window \"$caption\" with a ${width}x${height} client area"
# A picture of the window as it first shows, frame included, when asked for one.
if [ -n "${KURVOLIN_E2E_PICTURE:-}" ]; then
  sleep 0.5
  read -r x y w h < <(geometry "$main")
  read -r left right top bottom < <(xprop -id "$main" _NET_FRAME_EXTENTS |
    sed -n 's/.*= *//p' | tr -d ',' ; true)
  left=${left:-0} right=${right:-0} top=${top:-0} bottom=${bottom:-0}
  frame="$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))"
  import -window root -crop "$frame" +repage "$KURVOLIN_E2E_PICTURE"
  echo "windows-e2e: the window's picture: $KURVOLIN_E2E_PICTURE"
fi

# The title bar and the task bar show the program's icon, large and small, not wine's.
for size in 32 16; do
  shown=$(window_icon "$main" "$size")
  [ -n "$shown" ] || fail "the window has no ${size}x$size icon"
  [ "$shown" = "$(program_icon "$size")" ] ||
    fail "the window's ${size}x$size icon is not the program's"
done
echo "windows-e2e: the window shows the program's icon at 32 and 16 pixels"

# Ticking the box enables the field: its background turns from grey to the window colour.
before=$(pixel "$main" "${inside_field[@]}")
click "$main" "${check_correct_levels[@]}"
field_enabled() { [ "$(pixel "$main" "${inside_field[@]}")" = "#FFFFFF" ]; }
wait_until 5 field_enabled || fail "the field did not become enabled (it shows $(pixel "$main" "${inside_field[@]}"))"
[ "$before" != "#FFFFFF" ] || fail "the field was enabled before the box was ticked"
echo "windows-e2e: ticking the box enabled the field ($before to #FFFFFF)"

# Tab from the box to the field, whose text it selects; then Tab to the button and Space.
xdotool key Tab
xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 10 "$attenuation"
xdotool key Tab space
wait_until 20 has_window "$dialog_caption" || fail "the button opened no \"$dialog_caption\" dialog"
# The main window takes no input while the dialog is open: a second click opens nothing.
click "$main" "${button_repair[@]}"
sleep 0.5
dialogs=$(xdotool search --name "^$dialog_caption\$" | wc -l)
[ "$dialogs" -eq 1 ] || fail "$dialogs dialogs open after a second click"
choose_file "$(windows_name "$plots/trace.plt")"
wait_until 20 exists "$plots/trace_neu.plt" || fail "no output written"
sleep 0.5
cmp "$plots/trace_neu.plt" "$reference/trace_neu.plt" ||
  fail "the output differs from the Linux build's"
cmp "$plots/trace.plt" "$scratch/original.plt" || fail "the input was changed"
echo "windows-e2e: the output is byte-identical to the Linux build's"

# An output name taken by a folder brings the box.
click "$main" "${button_repair[@]}"
choose_file "$(windows_name "$plots/trace2.plt")"
wait_until 20 has_window "$box_caption" || fail "no \"$box_caption\" box for an output folder"
box=$(window_of "$box_caption")
xdotool windowactivate --sync "$box"
xdotool key Return
wait_until 20 lacks_window "$box_caption" || fail "the box stayed open"
[ -d "$plots/trace2_neu.plt" ] && [ -z "$(ls -A "$plots/trace2_neu.plt")" ] ||
  fail "the folder in the output's place was changed"
left=$(cd "$plots" && LC_ALL=C ls -A | tr '\n' ' ')
[ "$left" = "named.plt trace.plt trace2.plt trace2_neu.plt trace_neu.plt " ] ||
  fail "the plots folder holds: $left"
echo "windows-e2e: a folder of the output's name brought the \"$box_caption\" box"

# A real close request, as the close box sends it.
close_window

# A plot named on the command line, as Explorer's "Open with" passes it: nothing happens
# until the button, and then the dialog opens on it, so that Enter takes it.
env LC_ALL=en_US.UTF-8 "$wine" "$program" "$(windows_name "$plots/named.plt")" \
  >"$scratch/program.log" 2>&1 &
program_pid=$!
wait_until 60 has_window "$caption" || fail "no window \"$caption\": $(cat "$scratch/program.log")"
main=$(window_of "$caption")
xdotool windowactivate --sync "$main"
sleep 1
[ ! -e "$plots/named_neu.plt" ] || fail "the named plot was repaired before the button"
click "$main" "${button_repair[@]}"
wait_until 20 has_window "$dialog_caption" || fail "the button opened no \"$dialog_caption\" dialog"
press_enter_in "$dialog_caption"
wait_until 20 exists "$plots/named_neu.plt" ||
  fail "Enter in the dialog did not repair the named plot"
sleep 0.5
cmp "$plots/named_neu.plt" "$reference/named_neu.plt" ||
  fail "the named plot's output differs from the Linux build's"
echo "windows-e2e: the dialog opened on the plot named on the command line, and Enter repaired it"
close_window

# Two plots dropped onto the .exe together: the window takes one at most. A windowed program
# has no standard error to read, so a box says why, and the program then ends with exit
# code 2 without opening its window or writing anything.
env LC_ALL=en_US.UTF-8 "$wine" "$program" "$(windows_name "$plots/trace.plt")" \
  "$(windows_name "$plots/named.plt")" >"$scratch/program.log" 2>&1 &
program_pid=$!
wait_until 60 has_window "$box_caption" ||
  fail "two plots brought no \"$box_caption\" box: $(cat "$scratch/program.log")"
lacks_window "$caption" || fail "the window opened on two plots"
press_enter_in "$box_caption"
await_end "once its box was closed"
[ "$status" -eq 2 ] || fail "two plots ended the program with exit code $status, not 2"
left=$(cd "$plots" && LC_ALL=C ls -A | tr '\n' ' ')
[ "$left" = "named.plt named_neu.plt trace.plt trace2.plt trace2_neu.plt trace_neu.plt " ] ||
  fail "the plots folder holds: $left"
echo "windows-e2e: two plots dropped onto the program brought a box and exit code 2"
