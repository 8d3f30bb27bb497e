#!/usr/bin/env bash
# Times one batch over 1,000 and one over 20,000 small plots, each in a folder of its own,
# and prints the time per plot (target: the larger batch no slower per plot than within
# noise, 20,000 plots within 20 times the time of 1,000). Each batch is one process, as one
# run of the command line over a folder is. Builds a release binary without sanitizers
# first.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
start_bench folder-bench
bench=$bench_folder/kurvolin_bench

printf '%-8s %12s %16s\n' plots total_s per_plot_ms
declare -A total_of
for count in 1000 20000; do
  mkdir "$work/f$count"
  read -r _ total per_plot < <("$bench" batch "$count" "$work/f$count")
  total_of[$count]=$total
  printf '%-8s %12.3f %16.4f\n' "$count" "$total" "$(echo "$per_plot * 1000" | bc -l)"
  rm -rf "$work/f$count"
done
echo
printf '20000 / 1000 time                  = %6.1f   (target <= 20)\n' \
  "$(ratio "${total_of[20000]}" "${total_of[1000]}")"
