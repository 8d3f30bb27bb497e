#!/usr/bin/env bash
# Times one batch over 1,000 and one over 20,000 small plots, each in a folder of its own,
# and prints the time per plot (target: 20,000 plots within 20 times the time of 1,000, the
# time per plot the same within noise). Each batch is one process, as one run of the
# command line over a folder is, in a fresh folder each time; the median of RUNS batches
# (5 unless told otherwise) counts. Builds a release binary without sanitizers first.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
start_bench folder-bench
bench=$bench_folder/kurvolin_bench

printf '%-8s %12s %16s\n' plots median_s per_plot_ms
declare -A total_of
for count in 1000 20000; do
  total=$(for run in $(seq "$runs"); do
    mkdir "$work/f$count-$run"
    "$bench" batch "$count" "$work/f$count-$run" | awk '{print $2}'
    rm -rf "$work/f$count-$run"
  done | median)
  total_of[$count]=$total
  printf '%-8s %12.3f %16.4f\n' "$count" "$total" "$(echo "$total * 1000 / $count" | bc -l)"
done
echo
printf '20000 / 1000 time                  = %6.1f   (target <= 20)\n' \
  "$(ratio "${total_of[20000]}" "${total_of[1000]}")"
