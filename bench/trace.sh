#!/usr/bin/env bash
# Times `kurvolin-cli trace` over 1,000 capture-shaped plots in one call against
# `kurvolin-cli repair` over the same plots in one call, both with an attenuation, each
# writing its output beside every plot through the safe write (target: the trace at most
# 1.5 times the repair). Each run gives both commands a fresh folder of their own with the
# same plots, so that neither meets the other's outputs, and every other run has the trace
# first, as a later call meets a warmer disk cache; the median of RUNS runs (5 unless told
# otherwise) counts. Builds release binaries without sanitizers first.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
start_bench trace-bench
bench=$bench_folder/kurvolin_trace_bench
program=build/bench/src/cli/kurvolin-cli
count=1000

# The wall time of one call of the program on every plot of a folder, in seconds.
time_call() {
  local command=$1 folder=$2 t0 t1
  t0=$(date +%s.%N)
  "$program" "$command" --attenuation 10.5 -q "$folder"/*.plt
  t1=$(date +%s.%N)
  [ "$(find "$folder" -name '*_neu.plt' -o -name '*.csv' | wc -l)" = "$count" ] || {
    echo "trace-bench: $command wrote no output for every plot" >&2
    exit 1
  }
  echo "$t1 - $t0" | bc -l
}

repairs=() traces=()
for run in $(seq "$runs"); do
  mkdir -p "$work/r$run" "$work/t$run"
  "$bench" plots "$count" "$work/r$run"
  "$bench" plots "$count" "$work/t$run"
  if [ $((run % 2)) = 0 ]; then
    traces+=("$(time_call trace "$work/t$run")")
    repairs+=("$(time_call repair "$work/r$run")")
  else
    repairs+=("$(time_call repair "$work/r$run")")
    traces+=("$(time_call trace "$work/t$run")")
  fi
  rm -rf "$work/r$run" "$work/t$run"
done
repair=$(printf '%s\n' "${repairs[@]}" | median)
trace=$(printf '%s\n' "${traces[@]}" | median)
printf '%-8s %12s %16s\n' call median_s per_plot_ms
printf '%-8s %12.3f %16.4f\n' repair "$repair" "$(echo "$repair * 1000 / $count" | bc -l)"
printf '%-8s %12.3f %16.4f\n' trace "$trace" "$(echo "$trace * 1000 / $count" | bc -l)"
echo
printf 'trace / repair time                = %6.2f   (target <= 1.5)\n' "$(ratio "$trace" "$repair")"
