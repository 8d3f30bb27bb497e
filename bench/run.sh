#!/usr/bin/env bash
# Times whole repairs at three sizes and compares the largest with two neighbours that do
# less work: a copy flushed to disk as the safe write must be (in wall time and in the user
# and system time spent), and sed doing only the slashed-zero replacement; then a 64 MiB
# plot dense in slashed zeros against its flushed copy. Then the text operations the
# repair is built on, on a 64 MiB text. Builds release binaries without sanitizers first.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
start_bench bench
bench=$bench_folder/kurvolin_bench

printf '%-8s %12s %10s %14s %14s\n' size median_s MB/s peak_MiB 'limit_MiB'
declare -A time_of cpu_of
for entry in 16K:16384 1M:1048576 64M:67108864; do
  label=${entry%%:*}; bytes=${entry#*:}
  "$bench" generate "$bytes" "$work/p$label.plt"
  read -r size median mbs peak_kib cpu < <("$bench" repair "$work/p$label.plt" "$runs")
  time_of[$label]=$median
  cpu_of[$label]=$cpu
  limit=$(echo "3 * $size / 1048576 + 20" | bc -l)
  printf '%-8s %12.6f %10.1f %14.1f %14.1f\n' "$label" "$median" "$mbs" \
    "$(echo "$peak_kib / 1024" | bc -l)" "$limit"
done

# The median seconds of a flushed copy of $1 and of its repair, as "copy repair". Side by
# side: a copy, then a repair, and so on, so that both meet the same disk and load.
copy_and_repair_seconds() {
  local copies=() repairs=() seconds
  for _ in $(seq "$runs"); do
    copies+=("$(runs=1 seconds_of dd if="$1" of="$work/copy.plt" bs=4096 conv=fsync)")
    read -r _ seconds _ < <("$bench" repair "$1" 1)
    repairs+=("$seconds")
  done
  echo "$(printf '%s\n' "${copies[@]}" | median) $(printf '%s\n' "${repairs[@]}" | median)"
}

big="$work/p64M.plt"
read -r copy repair < <(copy_and_repair_seconds "$big")
time_of[64M]=$repair
copy_cpu=$(cpu_seconds_of dd if="$big" of="$work/copy.plt" bs=4096 conv=fsync)
sedt=$(seconds_of env LC_ALL=C sed 's/\x03LB0\x08\/\x03;;LB/0/g' "$big")
echo
printf 'flushed copy (dd conv=fsync) %10.6f s   repair / copy = %6.2f   (target <= 1.1)\n' \
  "$copy" "$(ratio "${time_of[64M]}" "$copy")"
printf 'user+system: copy %.6f s, repair %.6f s   repair / copy = %6.2f   (target <= 1.5)\n' \
  "$copy_cpu" "${cpu_of[64M]}" "$(ratio "${cpu_of[64M]}" "$copy_cpu")"
printf 'sed slashed zeros only       %10.6f s   repair / sed  = %6.2f   (target < 1)\n' \
  "$sedt" "$(ratio "${time_of[64M]}" "$sedt")"
printf '64M / 1M time                                 = %6.1f   (target <= 80)\n' \
  "$(ratio "${time_of[64M]}" "${time_of[1M]}")"

# A plot of readouts whose every zero is slashed: the replacement then runs on nearly
# every few bytes, and must still cost no more than the copy around it.
dense="$work/dense64M.plt"
"$bench" generate 67108864 "$dense" dense
read -r copy repair < <(copy_and_repair_seconds "$dense")
printf 'dense in slashed zeros, 64M: copy %.6f s, repair %.6f s   repair / copy = %6.2f   (target <= 1.1)\n' \
  "$copy" "$repair" "$(ratio "$repair" "$copy")"
rm -f "$dense"

echo
"$bench_folder/kurvolin_text_bench"
