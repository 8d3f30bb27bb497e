#!/usr/bin/env bash
# Times pictures of the benchmark's 16 KiB and 1 MiB plots, PNG and SVG, beside hp2xx
# drawing the same files to PNG in the same run, and prints the ratios (target: below 1,
# and growth no worse than the size's). Each program runs as a process of its own from
# start to end, as a user would run it; hp2xx runs at its own default size (75 dots per
# inch, about 590 pixels across) and at 200 dots per inch (about 1580, near our 1600).
# Then the peak memory of a picture of a trace on one 100 MiB line, against 3 x input +
# 100 MiB. Builds a release binary without sanitizers first.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
start_bench render-bench
gen=$bench_folder/kurvolin_bench
bench=$bench_folder/kurvolin_render_bench

declare -A t
for label in 16K 1M; do
  case $label in 16K) bytes=16384 ;; 1M) bytes=1048576 ;; esac
  plot="$work/p$label.plt"
  "$gen" generate "$bytes" "$plot"
  t[png,$label]=$(seconds_of "$bench" draw "$plot" png "$work/o.png")
  t[svg,$label]=$(seconds_of "$bench" draw "$plot" svg "$work/o.svg")
  t[hp75,$label]=$(seconds_of hp2xx -q -m png -f "$work/h75.png" "$plot")
  t[hp200,$label]=$(seconds_of hp2xx -q -m png -d 200 -f "$work/h200.png" "$plot")
  read -r _ t[pngin,$label] _ _ < <("$bench" time "$plot" png "$runs")
  read -r _ t[svgin,$label] _ _ < <("$bench" time "$plot" svg "$runs")
done

printf '%-6s %-34s %10s %10s\n' size program median_s 'vs hp2xx'
for label in 16K 1M; do
  printf '%-6s %-34s %10.4f\n' "$label" 'hp2xx -m png (75 dpi)' "${t[hp75,$label]}"
  printf '%-6s %-34s %10.4f\n' "$label" 'hp2xx -m png -d 200' "${t[hp200,$label]}"
  for f in png svg; do
    printf '%-6s %-34s %10.4f %10.2f\n' "$label" "ours $f, 1600 px, whole process" "${t[$f,$label]}" \
      "$(ratio "${t[$f,$label]}" "${t[hp200,$label]}")"
    printf '%-6s %-34s %10.4f\n' "$label" "ours $f, in process" "${t[${f}in,$label]}"
  done
done
echo
for f in png svg; do
  printf '1M / 16K, ours %s in process: %8.1f   (size ratio 64)\n' "$f" \
    "$(ratio "${t[${f}in,1M]}" "${t[${f}in,16K]}")"
done
printf '1M / 16K, hp2xx -d 200:        %8.1f\n' "$(ratio "${t[hp200,1M]}" "${t[hp200,16K]}")"

echo
"$bench" line 104857600 "$work/line.plt"
read -r size median _ peak < <("$bench" time "$work/line.plt" png 1)
printf '100 MiB line to PNG: %.2f s, peak %.0f MiB, limit %.0f MiB (3 x input + 100)\n' "$median" \
  "$(echo "$peak / 1024" | bc -l)" "$(echo "3 * $size / 1048576 + 100" | bc -l)"
