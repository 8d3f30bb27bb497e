#!/usr/bin/env bash
# Runs kurvolin-cli on a folder of plots as a shell user would, with its standard output
# where it cannot be written: a pipe whose reader leaves after the first line, and a full
# disk. Every plot must still be repaired, and the run must end with status 1 and say why
# once, where a reader did not leave early on purpose. Names with control characters must come out as one line that the shell reads back
# as the name.
#
#   check_streams.sh PROGRAM
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/../../tools/lib.sh"

start_check check_streams "$1"

# More lines than a pipe holds, so that the program writes into the closed pipe whatever
# the timing: 1000 lines of about 100 bytes against the 64 KiB of a Linux pipe.
plots=1000
write_trace_plot "$scratch/trace.plt"
for i in $(seq -w 1 "$plots"); do cp "$scratch/trace.plt" "$scratch/plot-of-the-bench-$i.plt"; done
rm "$scratch/trace.plt"

# The repairs a run with a stream that works writes, to compare against.
mkdir "$scratch/reference"
cp "$scratch/plot-of-the-bench-0001.plt" "$scratch/reference/"
"$program" repair "$scratch/reference/plot-of-the-bench-0001.plt" >/dev/null

count_outputs() { find "$scratch" -maxdepth 1 -name '*_neu.plt' | wc -l; }
check_outputs() {
  [ "$(count_outputs)" -eq "$plots" ] || fail "$1: $(count_outputs) of $plots plots repaired"
  for output in "$scratch"/*_neu.plt; do
    cmp -s "$output" "$scratch/reference/plot-of-the-bench-0001_neu.plt" ||
      fail "$1: $output is not the repair"
  done
  rm "$scratch"/*_neu.plt
}

(
  set +e
  cd "$scratch"
  "$program" repair ./*.plt 2>"$scratch/err" | head -1 >"$scratch/first"
  echo "${PIPESTATUS[0]}" >"$scratch/status"
)
status=$(cat "$scratch/status")
first=$(cat "$scratch/first")
[ "$first" = "[1/$plots] ./plot-of-the-bench-0001.plt -> ./plot-of-the-bench-0001_neu.plt" ] ||
  fail "| head -1 printed \"$first\""
[ "$status" = 1 ] || fail "| head -1: exit status $status, not 1; stderr: $(head -3 "$scratch/err")"
[ ! -s "$scratch/err" ] || fail "| head -1: stderr holds \"$(head -3 "$scratch/err")\""
check_outputs "| head -1"

if [ -w /dev/full ]; then
  status=0
  (cd "$scratch" && "$program" repair ./*.plt >/dev/full 2>"$scratch/err") || status=$?
  [ "$status" = 1 ] || fail ">/dev/full: exit status $status, not 1"
  [ "$(cat "$scratch/err")" = "kurvolin-cli: write error: No space left on device" ] ||
    fail ">/dev/full: stderr holds \"$(head -3 "$scratch/err")\""
  check_outputs ">/dev/full"
fi

# A name with a newline and an escape sequence in it.
rm "$scratch"/*.plt
name=$'bad\n\e[2J.plt'
write_trace_plot "$scratch/$name"
status=0
(cd "$scratch" && "$program" render "$name" "missing"$'\x7f'".plt" >"$scratch/out" 2>"$scratch/err") ||
  status=$?
[ "$status" = 1 ] || fail "hostile names: exit status $status, not 1"
# One line for the file done and the count line; one for the file that failed.
[ "$(wc -l <"$scratch/out")" = 2 ] && [ "$(wc -l <"$scratch/err")" = 1 ] ||
  fail "hostile names: not one line each: $(cat -A "$scratch/out" "$scratch/err")"
if LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' "$scratch/out" "$scratch/err"; then
  fail "hostile names: a control character reached the terminal: $(cat -A "$scratch/out")"
fi
line=$(head -1 "$scratch/out")
shown=${line#"[1/2] "}
shown=${shown%% -> *}
eval "back=$shown"
[ "$back" = "$name" ] || fail "hostile names: \"$shown\" does not read back as the name"
[ -f "$scratch/${name%.plt}.png" ] || fail "hostile names: no picture"

# Standard input and output, and files that are no ordinary files, as a shell hands them
# over: the outputs must be the bytes the program writes into files.
streams="$scratch/streams"
mkdir "$streams" "$streams/out"
cd "$streams"
write_trace_plot trace.plt
"$program" repair trace.plt -o reference_neu.plt >/dev/null
"$program" render trace.plt -o reference.png >/dev/null
cp trace.plt kept.plt

status=0
"$program" repair - -o - <trace.plt >out.plt 2>err || status=$?
[ "$status" = 0 ] || fail "repair - -o -: exit status $status: $(cat err)"
cmp -s out.plt reference_neu.plt || fail "repair - -o -: not the repair"
[ "$(cat err)" = "standard input -> standard output" ] || fail "repair - -o -: said \"$(cat err)\""

# shellcheck disable=SC2002 # a pipe, not a file, on standard input
cat trace.plt | "$program" render - -o - >out.png 2>/dev/null || fail "render - -o - from a pipe"
cmp -s out.png reference.png || fail "render - -o -: not the picture"

# shellcheck disable=SC2002
cat trace.plt | "$program" render /dev/stdin -o named.png >/dev/null ||
  fail "render /dev/stdin -o named.png"
cmp -s named.png reference.png || fail "render /dev/stdin: not the picture"

# No output beside a device: nothing in /dev, and why.
status=0
"$program" render /dev/stdin <trace.plt >/dev/null 2>err || status=$?
[ "$status" = 1 ] || fail "render /dev/stdin without -o: exit status $status"
grep -q "^kurvolin-cli: /dev/stdin: it is no ordinary file" err ||
  fail "render /dev/stdin without -o said \"$(cat err)\""
[ ! -e /dev/stdin.png ] || fail "render /dev/stdin wrote /dev/stdin.png"

# The same however the name is spelt: each of these opens to the redirected plot as an
# ordinary file. An output the program must not write is taken away again, so that a run
# as root leaves nothing in /dev.
up=$(realpath --relative-to="$PWD" /)/
for spelt in ". repair ${up}dev/stdin" ". render //dev/stdin" ". repair /tmp/../dev/./stdin" \
             ". trace ${up}dev/stdin" "/dev repair stdin" "/dev/fd render 0"; do
  read -r from command name <<<"$spelt"
  status=0
  (cd "$from" && "$program" "$command" "$name") <trace.plt >/dev/null 2>err || status=$?
  stray=$(find /dev -maxdepth 1 \( -name '*_neu.plt' -o -name '*.png' -o -name '*.csv' \) \
    -print -delete 2>/dev/null)
  [ -z "$stray" ] || fail "$spelt wrote $stray"
  [ "$status" = 1 ] || fail "$spelt without -o: exit status $status"
  grep -qF "kurvolin-cli: $name: it is no ordinary file" err ||
    fail "$spelt without -o said \"$(cat err)\""
done

# A backslash is a letter of a POSIX name: my\plot.plt and plot.plt are two plots with
# two outputs, the one not put in the other's place.
mkdir backslash backslash/od
cp trace.plt 'backslash/my\plot.plt'
cp kept.plt backslash/plot.plt
status=0
(cd backslash && "$program" --output-dir od 'my\plot.plt' plot.plt >/dev/null 2>../err) ||
  status=$?
[ "$status" = 0 ] || fail "two plots, one with a backslash: exit status $status: $(cat err)"
cmp -s 'backslash/od/my\plot_neu.plt' reference_neu.plt && cmp -s backslash/od/plot_neu.plt reference_neu.plt ||
  fail "a backslash in a name: od holds $(ls backslash/od)"

mkfifo pipe.plt
cat trace.plt >pipe.plt &
"$program" repair pipe.plt --output-dir out >/dev/null || fail "repair of a FIFO into a folder"
wait
cmp -s out/pipe_neu.plt reference_neu.plt || fail "repair of a FIFO: not the repair"

# Nothing goes out of a failure, and a full disk under standard output is a failure.
status=0
printf 'Messung vom 3. Mai\r\n' | "$program" repair - -o - >failed.plt 2>err || status=$?
[ "$status" = 1 ] && [ ! -s failed.plt ] || fail "a failed repair to standard output wrote \"$(cat failed.plt)\""
if [ -w /dev/full ]; then
  status=0
  "$program" render trace.plt -o - >/dev/full 2>err || status=$?
  [ "$status" = 1 ] || fail "render -o - >/dev/full: exit status $status"
  [ "$(cat err)" = "kurvolin-cli: trace.plt: standard output could not be written: No space left on device" ] ||
    fail "render -o - >/dev/full said \"$(cat err)\""
fi
# An output that cannot go out is said once, with its reason, however standard output fails.
status=0
"$program" repair -o - trace.plt >&- 2>err || status=$?
[ "$status" = 1 ] &&
  [ "$(cat err)" = "kurvolin-cli: trace.plt: standard output could not be written: Bad file descriptor" ] ||
  fail "repair -o - >&-: status $status, said \"$(cat err)\""
status=0
# More than a pipe holds, so that the write meets the closed pipe whatever the timing.
head -c 300000 /dev/zero | tr '\0' ' ' >spaced.plt
cat trace.plt >>spaced.plt
(
  set +e
  "$program" repair -o - spaced.plt 2>err | head -c 10 >/dev/null
  echo "${PIPESTATUS[0]}" >status
)
[ "$(cat status)" = 1 ] &&
  [ "$(cat err)" = "kurvolin-cli: spaced.plt: standard output could not be written: Broken pipe" ] ||
  fail "repair -o - | head -c 10: status $(cat status), said \"$(cat err)\""

# Standard input that cannot be read, a folder or closed, is no empty plot: nothing is
# written, and the line says why.
mkdir folder-in
for command in render repair trace; do
  for how in folder closed; do
    status=0
    if [ "$how" = folder ]; then
      "$program" "$command" - -o from-stdin.out <folder-in >/dev/null 2>err || status=$?
      said="kurvolin-cli: standard input: reading it failed part-way: it is a folder; nothing was written"
    else
      "$program" "$command" - -o from-stdin.out <&- >/dev/null 2>err || status=$?
      said="kurvolin-cli: standard input: cannot be opened: it is closed"
    fi
    [ "$status" = 1 ] && [ "$(cat err)" = "$said" ] && [ ! -e from-stdin.out ] ||
      fail "$command - with standard input $how: status $status, said \"$(cat err)\""
  done
done
# A file the run opens while standard input is closed is not taken for it.
status=0
"$program" render trace.plt - --output-dir out <&- >/dev/null 2>err || status=$?
[ "$status" = 1 ] && [ "$(tail -1 err)" = "kurvolin-cli: [2/2] standard input: cannot be opened: it is closed" ] &&
  [ ! -e out/stdin.png ] || fail "render trace.plt - <&-: status $status, said \"$(cat err)\""
rm -f out/trace.png
# Standard output closed: the line meant for it goes nowhere else, and the run says so.
status=0
"$program" --help >&- 2>err || status=$?
[ "$status" = 1 ] && [ "$(cat err)" = "kurvolin-cli: write error: Bad file descriptor" ] ||
  fail "--help >&-: status $status, said \"$(cat err)\""

# A plot redirected from a file is never replaced by its own output.
status=0
"$program" repair - -o kept.plt <kept.plt >/dev/null 2>err || status=$?
[ "$status" = 1 ] && cmp -s kept.plt trace.plt || fail "repair - -o kept.plt <kept.plt replaced it"

# The trace takes its plot as every command does: from a pipe to standard output, from a
# FIFO into a folder, never beside a device; and its bytes are those it writes into a file.
write_screen_plot sweep.plt log
"$program" trace sweep.plt -o reference.csv >/dev/null
# shellcheck disable=SC2002
cat sweep.plt | "$program" trace - -o - >out.csv 2>/dev/null || fail "trace - -o - from a pipe"
cmp -s out.csv reference.csv || fail "trace - -o -: not the table"
mkfifo sweep-pipe.plt
cat sweep.plt >sweep-pipe.plt &
"$program" trace sweep-pipe.plt --output-dir out >/dev/null || fail "trace of a FIFO into a folder"
wait
cmp -s out/sweep-pipe.csv reference.csv || fail "trace of a FIFO: not the table"
status=0
"$program" trace /dev/stdin <sweep.plt >/dev/null 2>err || status=$?
[ "$status" = 1 ] && grep -q "^kurvolin-cli: /dev/stdin: it is no ordinary file" err ||
  fail "trace /dev/stdin without -o: status $status, said \"$(cat err)\""
[ ! -e /dev/stdin.csv ] || fail "trace /dev/stdin wrote /dev/stdin.csv"
if [ -w /dev/full ]; then
  status=0
  "$program" trace sweep.plt -o - --format json >/dev/full 2>err || status=$?
  [ "$status" = 1 ] && grep -q "standard output could not be written: No space left on device" err ||
    fail "trace -o - >/dev/full: status $status, said \"$(cat err)\""
fi

# A usage error wherever it stands touches no file.
status=0
"$program" trace.plt --attenuation 10 --frobnicate >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] && [ ! -e trace_neu.plt ] || fail "a usage error after the files: status $status"
"$program" trace.plt --attenuation 10 >/dev/null || fail "options after the file"
[ -e trace_neu.plt ] && ! cmp -s trace_neu.plt reference_neu.plt ||
  fail "kurvolin-cli trace.plt --attenuation 10 did not correct"
cd /
