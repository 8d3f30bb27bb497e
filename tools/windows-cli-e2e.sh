#!/usr/bin/env bash
# Runs the Windows command-line program under wine on folders of plots, as a cmd user
# would, repairing them and tracing them, and holds everything it wrote and printed against
# the Linux build's program run the same way.
#
#   tools/windows-cli-e2e.sh PROGRAM.exe LINUX_PROGRAM
#
# Called by tools/windows-test.sh, which builds both programs and provides the wine prefix
# with its server and wine's environment (WINE names wine's loader).
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/lib.sh"
# Read by lib.sh's fail, which puts it in front of each failure.
check_name="windows-cli-e2e"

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

# Plots shaped like the analyser's: the trace plot, one with LF line ends and a Latin-1
# byte, one with a UTF-8 mark.
write_plots() {
  local z=$slashed_zero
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
[ "$(grep -c ' -> ' "$scratch/windows.out.sorted")" -eq 3 ] || fail "not three plots repaired"
grep -qx 'done: 3 repaired, 0 skipped, 2 failed' "$scratch/windows.out.sorted" ||
  fail "no count line: $(cat "$scratch/windows.out")"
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

# The trace as numbers: a plot of each family's shape and one that prints no frequency
# axis, which fails alone. Every table and every line is the Linux program's, and a table
# on standard output keeps its bytes: "\n" line ends, no CR put in front of them.
for side in windows linux; do
  mkdir "$scratch/trace-$side"
  write_screen_plot "$scratch/trace-$side/sweep.plt" log
  write_screen_plot "$scratch/trace-$side/NARROW.HPGL" rl
  write_trace_plot "$scratch/trace-$side/nofreq.plt"
done
run_in trace-windows "$scratch/trace-windows" env LC_ALL=en_US.UTF-8 "$wine" "$program" \
  trace '*.plt' --attenuation 10,5 '*.HPGL'
run_in trace-linux "$scratch/trace-linux" \
  sh -c '"$0" trace *.plt --attenuation 10,5 *.HPGL' "$linux_program"
for side in windows linux; do
  [ "$(cat "$scratch/trace-$side.status")" = 1 ] ||
    fail "trace: the $side program's exit status is $(cat "$scratch/trace-$side.status"), not 1:" \
      "$(cat "$scratch/trace-$side.err")"
done
diff "$scratch/trace-linux.out.sorted" "$scratch/trace-windows.out.sorted" >&2 ||
  fail "trace: the lines on stdout differ from the Linux program's"
diff "$scratch/trace-linux.err.sorted" "$scratch/trace-windows.err.sorted" >&2 ||
  fail "trace: the lines on stderr differ from the Linux program's"
grep -qx 'done: 2 traced, 0 skipped, 1 failed' "$scratch/trace-windows.out.sorted" ||
  fail "trace: no count line: $(cat "$scratch/trace-windows.out")"
grep -qx 'kurvolin-cli: nofreq.plt: no readable frequency axis; nothing was written' \
  "$scratch/trace-windows.err.sorted" || fail "trace: no refusal: $(cat "$scratch/trace-windows.err")"
[ "$(cd "$scratch/trace-windows" && LC_ALL=C ls -A | tr '\n' ' ')" = \
  "$(cd "$scratch/trace-linux" && LC_ALL=C ls -A | tr '\n' ' ')" ] ||
  fail "trace: the folders hold different files"
for output in sweep.csv NARROW.csv; do
  cmp "$scratch/trace-windows/$output" "$scratch/trace-linux/$output" ||
    fail "trace: $output differs from the Linux program's"
done
[ "$(head -1 "$scratch/trace-windows/NARROW.csv")" = frequency_Hz,level_dBuV ] ||
  fail "trace: NARROW.csv begins $(head -c 40 "$scratch/trace-windows/NARROW.csv")"
! grep -q $'\r' "$scratch/trace-windows/sweep.csv" || fail "trace: sweep.csv holds a CR"
run_in json-windows "$scratch/trace-windows" env LC_ALL=en_US.UTF-8 "$wine" "$program" \
  trace --format json sweep.plt -o -
run_in json-linux "$scratch/trace-linux" "$linux_program" trace --format json sweep.plt -o -
[ "$(cat "$scratch/json-windows.status")" = 0 ] || fail "trace -o -: $(cat "$scratch/json-windows.err")"
cmp "$scratch/json-windows.out" "$scratch/json-linux.out" ||
  fail "trace --format json -o - wrote other bytes to standard output than the Linux program"
grep -q '"frequency_rule": "sweep points"' "$scratch/json-windows.out" ||
  fail "trace --format json -o - wrote no JSON: $(head -c 200 "$scratch/json-windows.out")"
echo "windows-cli-e2e: trace --attenuation 10,5 wrote the Linux program's tables, JSON on" \
  "standard output the same bytes, and the plot without a frequency axis failed alone"
