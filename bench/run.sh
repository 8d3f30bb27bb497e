#!/usr/bin/env bash
# Times whole repairs at three sizes and compares the largest with two neighbours that do
# less work: a copy flushed to disk as the safe write must be, and sed doing only the
# slashed-zero replacement. Builds a release binary without sanitizers first.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh bc
build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKURVOLIN_TESTS=OFF \
  -DKURVOLIN_UI=OFF -DKURVOLIN_BENCH=ON >/dev/null
cmake --build "$build" --target kurvolin_bench >/dev/null
bench="$build/bench/kurvolin_bench"
work=$(mktemp -d "${TMPDIR:-/var/tmp}/kurvolin-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
runs=${RUNS:-5}

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
seconds_of() {  # runs a command $runs times, prints the median wall time in seconds
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s.%N); "$@" >/dev/null 2>&1; t1=$(date +%s.%N)
    echo "$t1 - $t0" | bc -l
  done | median
}

printf '%-8s %12s %10s %14s %14s\n' size median_s MB/s peak_MiB 'limit_MiB'
declare -A time_of
for entry in 16K:16384 1M:1048576 64M:67108864; do
  label=${entry%%:*}; bytes=${entry#*:}
  "$bench" generate "$bytes" "$work/p$label.plt"
  read -r size median mbs peak_kib < <("$bench" repair "$work/p$label.plt" "$runs")
  time_of[$label]=$median
  limit=$(echo "3 * $size / 1048576 + 20" | bc -l)
  printf '%-8s %12.6f %10.1f %14.1f %14.1f\n' "$label" "$median" "$mbs" \
    "$(echo "$peak_kib / 1024" | bc -l)" "$limit"
done

big="$work/p64M.plt"
copy=$(seconds_of dd if="$big" of="$work/copy.plt" bs=4096 conv=fsync)
sedt=$(seconds_of env LC_ALL=C sed 's/\x03LB0\x08\/\x03;;LB/0/g' "$big")
echo
printf 'flushed copy (dd conv=fsync) %10.6f s   repair / copy = %6.2f   (target <= 2)\n' \
  "$copy" "$(echo "${time_of[64M]} / $copy" | bc -l)"
printf 'sed slashed zeros only       %10.6f s   repair / sed  = %6.2f   (target < 1)\n' \
  "$sedt" "$(echo "${time_of[64M]} / $sedt" | bc -l)"
printf '64M / 1M time                                 = %6.1f   (target <= 80)\n' \
  "$(echo "${time_of[64M]} / ${time_of[1M]}" | bc -l)"
