#!/usr/bin/env bash
# Cross-builds the Windows program and its tests with MinGW-w64 and runs them under wine,
# in a wine prefix of its own that is thrown away at the end.
#
#   tools/windows-test.sh
#
# Builds build/windows/src/ui/kurvolin.exe, build/windows/src/cli/kurvolin-cli.exe and the
# test suites, runs the suites (the .exe files' resources among them; the window's again at
# 120 and 144 DPI), holds the pictures of
# every fixture against the Linux build's byte for byte, packs the zip (cpack -G
# ZIP) and checks what it holds, then drives the zip's window program end to end
# (tools/windows-e2e.sh) and runs the command-line program on folders of plots, repairing
# and tracing them (tools/windows-cli-e2e.sh), holding their outputs against the Linux
# build's (build/cli). Everything runs on one virtual screen (Xvfb, with openbox as
# window manager) and one wine server. Wine's processes outlive the programs they run, so the
# whole script runs in a PID namespace of its own: when it ends, nothing it started is left.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib.sh

if [ -z "${KURVOLIN_WINDOWS_NAMESPACE:-}" ]; then
  tools/install-deps.sh g++-mingw-w64-x86-64 libz-mingw-w64-dev wine64 googletest fonts-wine \
    xvfb openbox xdotool wmctrl x11-utils imagemagick librsvg2-bin icoutils
  export KURVOLIN_WINDOWS_NAMESPACE=1
  for unshare in "unshare --pid --fork --mount-proc" \
                 "unshare --user --map-root-user --pid --fork --mount-proc"; do
    if $unshare true 2>/dev/null; then exec $unshare "$0" "$@"; fi
  done
  echo "windows-test: no PID namespace here; wine's processes may linger a few seconds" >&2
fi

build=build/windows
build_preset windows

# The Linux build's command-line program, without a window, for the end-to-end comparisons,
# and the picture hashes.
reference=build/cli
build_preset cli

# Debian's wine64 alone has no "wine" on the PATH, only the loader and the server.
wine=$(command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kurvolin-wine.XXXXXX")
server_pid=
openbox_pid=
xvfb_pid=
cleanup() {
  if [ -n "$server_pid" ]; then "$wineserver" -k 2>/dev/null || true; fi
  for pid in $server_pid $openbox_pid $xvfb_pid; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$scratch"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$scratch/display" \
  >"$scratch/xvfb.log" 2>&1 &
xvfb_pid=$!
has_display() { [ -s "$scratch/display" ]; }
if ! wait_until 20 has_display; then
  echo "windows-test: Xvfb did not start: $(cat "$scratch/xvfb.log")" >&2
  exit 1
fi
export DISPLAY=":$(head -n 1 "$scratch/display")"
# A window manager gives new windows the focus and turns wmctrl -c into a real close request.
openbox >"$scratch/openbox.log" 2>&1 &
openbox_pid=$!
wm_running() { wmctrl -m >/dev/null 2>&1; }
if ! wait_until 20 wm_running; then
  echo "windows-test: openbox did not start: $(cat "$scratch/openbox.log")" >&2
  exit 1
fi

export WINEPREFIX="$scratch/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
# An English locale: the ANSI code page is Windows-1252, which the tests expect. Wine reads
# the name itself, so the locale need not be installed (only wine's commands get it).
locale=(env LC_ALL=en_US.UTF-8)
mkdir -p "$WINEPREFIX"

# Wine's server runs in the foreground of a job of ours, so that the script can wait for
# it; it ends by itself shortly after its last program.
"${locale[@]}" "$wineserver" -f &
server_pid=$!
# The first boot of a fresh prefix fails now and then while the server is still starting
# (seen once in a clean clone, with nothing said): once more, and say why if it fails again.
if ! "${locale[@]}" "$wine" wineboot --init >"$scratch/wineboot.log" 2>&1; then
  sleep 2
  "${locale[@]}" "$wine" wineboot --init >"$scratch/wineboot.log" 2>&1 || {
    echo "windows-test: wine did not boot its prefix: $(cat "$scratch/wineboot.log")" >&2
    exit 1
  }
fi
# Tahoma as on Windows, or wine draws in a stand-in font.
cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf \
  /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"

# The screen's DPI, which each program reads as it starts. Windows scales a program that
# declares no DPI awareness whole, as if at 96 DPI; wine gives it the screen's DPI and a
# default font to match, while the window's controls keep their pixel sizes.
set_dpi() {
  "${locale[@]}" "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
    /d "$1" /f >"$scratch/reg.log" 2>&1 || {
    echo "windows-test: the DPI could not be set to $1: $(cat "$scratch/reg.log")" >&2
    exit 1
  }
}

set_dpi 96
KURVOLIN_TEST_DPI=96 "${locale[@]}" ctest --test-dir "$build" --output-on-failure \
  --parallel "$(nproc)"
# The window's suites once more at the larger DPI values of Windows' display settings, where
# the system's default font is larger than the layout was drawn for; then back to 96 for
# the rest.
for dpi in 120 144; do
  set_dpi "$dpi"
  KURVOLIN_TEST_DPI=$dpi "${locale[@]}" ctest --test-dir "$build" --output-on-failure \
    --parallel "$(nproc)" -R '^kurvolin_ui_(win32_)?test$'
  echo "windows-test: the window's suites passed at $dpi DPI"
done
set_dpi 96

# One painter in both builds: every picture of every fixture the same to the byte.
hashes=tools/picture-hashes
"${locale[@]}" "$wine" "$build/$hashes.exe" </dev/null | tr -d '\r' >"$scratch/pictures.windows"
"$reference/$hashes" >"$scratch/pictures.linux"
if ! diff "$scratch/pictures.linux" "$scratch/pictures.windows" >&2; then
  echo "windows-test: the Windows build's pictures differ from the Linux build's" >&2
  exit 1
fi
echo "windows-test: $(wc -l <"$scratch/pictures.linux") pictures the same to the byte in both builds"

program=$build/src/ui/kurvolin.exe
if [ -f "$program" ]; then
  # The zip: the stripped programs at the top of one folder, with the README and licence.
  version=$(sed -n 's/^project(kurvolin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
  folder=kurvolin-$version-win64
  (cd "$build" && cpack -G ZIP -B "$scratch/zip" >"$scratch/cpack.log" 2>&1) || {
    cat "$scratch/cpack.log" >&2
    echo "windows-test: cpack -G ZIP failed" >&2
    exit 1
  }
  zip=$scratch/zip/$folder.zip
  expected=("$folder/LICENSE.txt" "$folder/LIESMICH.txt" "$folder/README.txt"
            "$folder/kurvolin.exe" "$folder/kurvolin-cli.exe")
  held=$(cd "$scratch/zip" && cmake -E tar tf "$zip" | grep -v '/$' | LC_ALL=C sort)
  if [ "$held" != "$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)" ]; then
    echo "windows-test: $folder.zip holds:" $held >&2
    exit 1
  fi
  (cd "$scratch/zip" && cmake -E tar xf "$zip")
  # The users' texts end every line with CR LF, and none is left with LF alone.
  for text in LIESMICH.txt README.txt; do
    if [ "$(tr -cd '\n' <"$scratch/zip/$folder/$text" | wc -c)" -ne \
         "$(grep -c $'\r$' "$scratch/zip/$folder/$text")" ]; then
      echo "windows-test: $text in the zip has lines without CR LF" >&2
      exit 1
    fi
  done
  # Each of the window's boxes that the README's table of refusals quotes stands in both
  # texts, so that a user of the zip learns every refusal, with its words. A text may break
  # across the lines, where one space stands in the README.
  boxes=$(sed -n '/^### What is refused, and why/,/^#/p' README.md | grep -E '^\| ' |
    tail -n +2 | awk -F' [|] ' '{ print $2 }' | grep -oE '"[^"]+"' | tr -d '"')
  if [ "$(wc -l <<<"$boxes")" -lt 10 ]; then
    echo "windows-test: the README's table of refusals quotes too few boxes: $boxes" >&2
    exit 1
  fi
  for text in LIESMICH.txt README.txt; do
    flat=$(tr -d '\r' <"$scratch/zip/$folder/$text" | tr '\n\t' '  ' | tr -s ' ')
    while IFS= read -r box; do
      if ! grep -qF -- "$box" <<<"$flat"; then
        echo "windows-test: $text in the zip lacks \"$box\", which the README's refusals quote" >&2
        exit 1
      fi
    done <<<"$boxes"
  done
  for exe in "$scratch/zip/$folder"/*.exe; do
    if x86_64-w64-mingw32-objdump -h "$exe" | grep -q '\.debug_'; then
      echo "windows-test: $(basename "$exe") in the zip is not stripped" >&2
      exit 1
    fi
    cmake -DWINDRES=x86_64-w64-mingw32-windres -DPROGRAM="$exe" -DVERSION="$version" \
      -P cmake/check-windows-resources.cmake >/dev/null
  done
  echo "windows-test: $folder.zip holds ${expected[*]#"$folder/"}, stripped, with their resources"
  WINE=$wine KURVOLIN_E2E_PICTURE=$build/window.png KURVOLIN_E2E_ICONS=$build/data \
    tools/windows-e2e.sh "$scratch/zip/$folder/kurvolin.exe" "$reference/src/cli/kurvolin-cli"
else
  echo "windows-test: no $program (the window layer is not in this tree); end-to-end run left out" >&2
fi
WINE=$wine tools/windows-cli-e2e.sh "$build/src/cli/kurvolin-cli.exe" "$reference/src/cli/kurvolin-cli"

"$wineserver" -w
wait "$server_pid" || true
server_pid=
