#!/usr/bin/env bash
# Times tracing a batch of 1,000 capture-shaped plots against repairing the same batch in
# one process, each writing its output beside every plot through the safe write (target:
# the trace at most 1.5 times the repair). The median of RUNS batches (5 unless told
# otherwise) counts, each in fresh folders, every other one with the trace first. Builds a release binary without sanitizers
# first.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
start_bench trace-bench
bench=$bench_folder/kurvolin_trace_bench
count=1000

repairs=() traces=()
for run in $(seq "$runs"); do
  mkdir "$work/t$run"
  order=$([ $((run % 2)) = 0 ] && echo trace-first || echo repair-first)
  read -r _ repair trace < <("$bench" batch "$count" "$work/t$run" "$order")
  repairs+=("$repair") traces+=("$trace")
  rm -rf "$work/t$run"
done
repair=$(printf '%s\n' "${repairs[@]}" | median)
trace=$(printf '%s\n' "${traces[@]}" | median)
printf '%-8s %12s %16s\n' what median_s per_plot_ms
printf '%-8s %12.3f %16.4f\n' repair "$repair" "$(echo "$repair * 1000 / $count" | bc -l)"
printf '%-8s %12.3f %16.4f\n' trace "$trace" "$(echo "$trace * 1000 / $count" | bc -l)"
echo
printf 'trace / repair time                = %6.2f   (target <= 1.5)\n' "$(ratio "$trace" "$repair")"
