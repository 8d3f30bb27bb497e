#!/usr/bin/env bash
# Runs the Windows command-line program under wine on a folder of plots, as a cmd user
# would, and holds everything it wrote and printed against the Linux build's program run
# the same way.
#
#   tools/windows-cli-e2e.sh PROGRAM.exe LINUX_PROGRAM
#
# Called by tools/windows-test.sh, which builds both programs and provides the wine prefix
# with its server and wine's environment (WINE names wine's loader).
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"

program=$(realpath "$1")
linux_program=$(realpath "$2")
wine=${WINE:?}
: "${WINEPREFIX:?}"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kurvolin-cli-e2e.XXXXXX")
finish() {
  local status=$?
  rm -rf "$scratch"
  if [ "$status" -ne 0 ]; then echo "windows-cli-e2e: FAILED" >&2; fi
}
trap finish EXIT

fail() {
  echo "windows-cli-e2e: $*" >&2
  exit 1
}

# Plots shaped like the analyser's: the trace plot, one with LF line ends and a Latin-1
# byte, one with a UTF-8 mark.
write_plots() {
  local z='\x03LB0\x08/\x03;;LB'
  write_trace_plot "$1/trace.plt"
  printf '%b' \
    "IN;SP1;PA1270,6650;LBREF -1${z}.${z} dBm\x03PU;\nPA4300,6650;LBLOG 5 dB/\x03PU;\n" \
    "PA5600,6500;LB1.2${z} \xb5s\x03PU;PA5600,6350;LB-3${z}.5 dBm\x03PU;\nSP0;\n" \
    >"$1/second.plt"
  printf '%b' "\xef\xbb\xbfIN;SP1;PA1270,6650;LBREF 1${z} dBm\x03PU;PA4300,6650;LBLOG 2 dB/\x03PU;\r\nSP0;\r\n" >"$1/marked.plt"
  # Its output's name is taken by a folder: this file fails alone, on both systems.
  cp "$1/trace.plt" "$1/broken.plt"
  mkdir "$1/broken_neu.plt"
}

windows=$scratch/windows
linux=$scratch/linux
mkdir -p "$windows" "$linux"
write_plots "$windows"
write_plots "$linux"

# Runs a program in a folder; its status, stdout and stderr land in $scratch/NAME.*. The
# counters go (behind the program's name on standard error), and the lines are sorted: wine
# lists a folder in its own order.
run_in() {
  local name=$1 folder=$2
  shift 2
  local status=0
  (cd "$folder" && "$@" </dev/null >"$scratch/$name.out" 2>"$scratch/$name.err") || status=$?
  echo "$status" >"$scratch/$name.status"
  for stream in out err; do
    tr -d '\r' <"$scratch/$name.$stream" | sed -E 's/^(kurvolin-cli: )?\[[0-9]+\/[0-9]+\] /\1/' | LC_ALL=C sort \
      >"$scratch/$name.$stream.sorted"
  done
}

# cmd hands "*.plt" over as it is; the program expands it.
run_in windows "$windows" env LC_ALL=en_US.UTF-8 "$wine" "$program" repair --attenuation 10.5 '*.plt'
# The Linux shell expands the pattern itself, in the folder.
run_in linux "$linux" sh -c '"$0" repair --attenuation 10.5 *.plt' "$linux_program"

[ "$(cat "$scratch/windows.status")" = 1 ] ||
  fail "exit status $(cat "$scratch/windows.status"), not 1: $(cat "$scratch/windows.err")"
[ "$(cat "$scratch/linux.status")" = 1 ] || fail "the Linux program's exit status is not 1"
diff "$scratch/linux.out.sorted" "$scratch/windows.out.sorted" >&2 ||
  fail "the lines on stdout differ from the Linux program's"
diff "$scratch/linux.err.sorted" "$scratch/windows.err.sorted" >&2 ||
  fail "the lines on stderr differ from the Linux program's"
[ "$(wc -l <"$scratch/windows.out.sorted")" -eq 3 ] || fail "not three plots repaired"
# The pattern matches the folder in the output's place too, which cannot be opened.
grep -q '^\[[1-5]/5\] ' "$scratch/windows.out" || fail "no counter in front of the lines"
[ "$(cd "$windows" && LC_ALL=C ls -A | tr '\n' ' ')" = "$(cd "$linux" && LC_ALL=C ls -A | tr '\n' ' ')" ] ||
  fail "the folders hold different files"
for output in trace_neu.plt second_neu.plt marked_neu.plt; do
  cmp "$windows/$output" "$linux/$output" || fail "$output differs from the Linux program's"
done
echo "windows-cli-e2e: repair --attenuation 10.5 *.plt wrote the Linux program's bytes, and one file failed alone"

# A plot dropped onto the program in Explorer arrives as its full name, alone.
mkdir "$scratch/dropped"
cp "$windows/second.plt" "$scratch/dropped/second.plt"
run_in dropped "$scratch" env LC_ALL=en_US.UTF-8 "$wine" "$program" \
  "$(windows_name "$scratch/dropped/second.plt")"
[ "$(cat "$scratch/dropped.status")" = 0 ] || fail "a dropped plot: $(cat "$scratch/dropped.err")"
"$linux_program" repair "$linux/second.plt" >/dev/null
cmp "$scratch/dropped/second_neu.plt" "$linux/second_neu.plt" ||
  fail "the dropped plot's output differs from the Linux program's"
echo "windows-cli-e2e: a dropped plot was repaired as without options"
