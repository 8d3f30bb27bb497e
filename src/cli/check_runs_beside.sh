#!/usr/bin/env bash
# Runs kurvolin-cli eight times at once on one folder, as users or scripts started at the
# same moment would: each repairs every plot of the folder with its picture, a few times
# over. The runs replace each other's outputs all the while, and the file system hands the
# numbers of replaced files on to new ones. No run may refuse a file for what another run
# did, every run must end with status 0 and say nothing on standard error, and each output
# and picture must be the one that every run makes of that plot.
#
#   check_runs_beside.sh PROGRAM
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/../../tools/lib.sh"

start_check check_runs_beside "$1"

runs=8
rounds=4
plots=30
folder="$scratch/plots"
mkdir "$folder"
write_trace_plot "$scratch/trace.plt"
for i in $(seq -w 1 "$plots"); do cp "$scratch/trace.plt" "$folder/plot-$i.plt"; done

# What a run alone makes of a plot, to hold every output against.
mkdir "$scratch/reference"
cp "$scratch/trace.plt" "$scratch/reference/"
"$program" repair --picture svg --width 200 "$scratch/reference/trace.plt" >/dev/null

# Each run goes through its rounds and ends by itself; the bound only keeps a run that
# hangs from holding up the suite for ever.
pids=()
for run in $(seq 1 "$runs"); do
  (
    cd "$folder"
    status=0
    for _ in $(seq 1 "$rounds"); do
      timeout 600 "$program" repair -q --picture svg --width 200 plot-??.plt \
        2>>"$scratch/err-$run" || status=$?
    done
    echo "$status" >"$scratch/status-$run"
  ) &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

for run in $(seq 1 "$runs"); do
  status=$(cat "$scratch/status-$run")
  if [ "$status" != 0 ] || [ -s "$scratch/err-$run" ]; then
    fail "run $run: exit status $status; standard error: $(head -5 "$scratch/err-$run")"
  fi
done
for i in $(seq -w 1 "$plots"); do
  cmp -s "$folder/plot-${i}_neu.plt" "$scratch/reference/trace_neu.plt" ||
    fail "plot-${i}_neu.plt is not the repair of its plot"
  cmp -s "$folder/plot-${i}_neu.svg" "$scratch/reference/trace_neu.svg" ||
    fail "plot-${i}_neu.svg is not the picture of its repair"
done
# Nothing else: every run cleared up after itself.
entries=$(find "$folder" -mindepth 1 | wc -l)
[ "$entries" -eq $((plots * 3)) ] || fail "$entries names in the folder, not $((plots * 3))"
echo "check_runs_beside: $runs runs of $rounds rounds over $plots plots, no file refused"
