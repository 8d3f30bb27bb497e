#!/usr/bin/env bash
# Times pictures beside hp2xx drawing the same plots to PNG in the same run, and prints the
# ratios. Every program runs as a process of its own from start to end, as a user would run
# it, the median of RUNS runs (5 unless told otherwise); hp2xx at 200 dots per inch (about
# 1580 pixels across a plot of A4's shape), ours at the width hp2xx's picture has.
#
#   1. plots shaped like instruments' captures (a spectrum analyser's screen, a network
#      analyser's polar chart, a logo of long outlines, a drawing of thousands of short
#      strokes, a narrow strip) and generated plots of 1 MiB and 16 MiB, each with 0.1 mm
#      and 0.35 mm pens: wall and CPU (user + system) seconds of hp2xx, PNG and SVG, and the
#      PNG's ratios to hp2xx (targets: wall 0.5 at most, CPU 1.0 at most); then the same
#      with every program held to one core (taskset -c 0), where wall is CPU;
#   2. the PDF of the 16 MiB plot against its SVG (target: within 1.5 times);
#   3. hostile plots in every format: seconds and peak memory, against 2 s and
#      3 x input + 100 MiB (hp2xx is stopped after 120 s). BIG=1 makes the plot of
#      full-height strokes ten times larger (10 million strokes, 250 MB).
#
# Builds a release binary without sanitizers first.
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
tools/install-deps.sh time
start_bench render-bench
gen=$bench_folder/kurvolin_bench
bench=$bench_folder/kurvolin_render_bench

# Wall seconds and peak resident KiB of one process, on one line (time's last: before it
# stands a line on the exit status when the command failed or was stopped).
measure() {
  /usr/bin/time -o "$work/time" -f '%e %M' "$@" >/dev/null 2>&1 || true
  tail -n 1 "$work/time"
}

# A plot drawn with pens $2 mm wide: PW after every IN, which would reset it.
with_pen() { sed "s/IN;/IN;PW$2;/g" "$1"; }

"$gen" generate 16384 "$work/analyser.plt"
"$gen" generate 1048576 "$work/1MiB.plt"
"$gen" generate 16777216 "$work/16MiB.plt"

echo "1. Seconds per picture, whole processes, medians of $runs: wall and CPU (user + system)"
printf '%-10s %-5s %6s | %13s | %13s | %13s | %7s %7s | %13s %7s\n' plot pen pixels \
  'hp2xx wall cpu' 'png wall cpu' 'svg wall cpu' 'png/hp' 'cpu/hp' '1 core hp png' 'png/hp'
for shape in analyser polar logo strokes narrow 1MiB 16MiB; do
  for pen in 0.1 0.35; do
    plot=$work/$shape-$pen.plt
    case $shape in
      polar | logo | strokes | narrow) "$bench" shape "$shape" "$pen" "$plot" ;;
      *) with_pen "$work/$shape.plt" "$pen" >"$plot" ;;
    esac
    read -r hp hp_cpu < <(wall_and_cpu_of hp2xx -q -m png -d 200 -f "$work/h.png" "$plot")
    # The PNG's width, from its header: bytes 16 to 19, big-endian.
    pixels=$(od -An -tu1 -j16 -N4 "$work/h.png" |
      awk '{print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4}')
    read -r png png_cpu < <(wall_and_cpu_of "$bench" draw "$plot" png "$work/o.png" "$pixels")
    read -r svg svg_cpu < <(wall_and_cpu_of "$bench" draw "$plot" svg "$work/o.svg" "$pixels")
    read -r hp1 _ < <(wall_and_cpu_of taskset -c 0 hp2xx -q -m png -d 200 -f "$work/h.png" "$plot")
    read -r png1 _ < <(wall_and_cpu_of taskset -c 0 "$bench" draw "$plot" png "$work/o.png" \
      "$pixels")
    printf '%-10s %-5s %6d | %6.3f %6.3f | %6.3f %6.3f | %6.3f %6.3f | %7.2f %7.2f | %6.3f %6.3f %7.2f\n' \
      "$shape" "$pen" "$pixels" "$hp" "$hp_cpu" "$png" "$png_cpu" "$svg" "$svg_cpu" \
      "$(ratio "$png" "$hp")" "$(ratio "$png_cpu" "$hp_cpu")" "$hp1" "$png1" "$(ratio "$png1" "$hp1")"
  done
done

echo
echo "2. The PDF of the 16 MiB plot against its SVG"
svg=$(seconds_of "$bench" draw "$work/16MiB-0.1.plt" svg "$work/o.svg")
pdf=$(seconds_of "$bench" draw "$work/16MiB-0.1.plt" pdf "$work/o.pdf")
printf 'svg %.3f s (%d bytes), pdf %.3f s (%d bytes), pdf/svg %.2f (target: 1.5 at most)\n' \
  "$svg" "$(stat -c %s "$work/o.svg")" "$pdf" "$(stat -c %s "$work/o.pdf")" "$(ratio "$pdf" "$svg")"
rm -f "$work"/*MiB*.plt

echo
echo "3. Hostile plots: seconds and peak MiB of one process each"
strokes=25000000
if [ "${BIG:-0}" = 1 ]; then strokes=250000000; fi
printf '%-13s %10s %9s %6s | %13s | %13s | %13s | %s\n' plot bytes hp2xx_s bound png svg pdf \
  'MiB limit'
for kind in dashes zigzag strokes label bigarcs smallarcs nullarcs hatch hatches zoomedcircles; do
  case $kind in
    dashes) bytes=37000 ;;       # LT6,0.2 over full-height strokes
    zigzag) bytes=4000000 ;;     # a million points in a 9-unit box
    strokes) bytes=$strokes ;;   # a million full-height strokes (BIG=1: ten million)
    label) bytes=52428800 ;;     # one label of 50 MiB without its terminator
    bigarcs) bytes=30000 ;;      # 2,000 circles far larger than the page
    smallarcs) bytes=4000000 ;;  # AR9,9,999,0 333,000 times
    nullarcs) bytes=4000000 ;;   # AR0,0,999,0 333,000 times
    hatch) bytes=30 ;;           # one hatching a hair apart over the page
    hatches) bytes=600 ;;        # twenty of them
    zoomedcircles) bytes=60000 ;;  # 10,000 circles of 3 units, zoomed onto the page
  esac
  plot=$work/$kind.plt
  "$bench" hostile "$kind" "$bytes" "$plot"
  size=$(stat -c %s "$plot")
  read -r hp _ < <(measure timeout 120 hp2xx -q -m png -d 200 -f "$work/h.png" "$plot")
  bound=2
  line=$(printf '%-13s %10d %9.2f %6.1f' "$kind" "$size" "$hp" "$bound")
  for format in png svg pdf; do
    read -r seconds kib < <(measure "$bench" draw "$plot" "$format" "$work/o.$format")
    line+=$(printf ' | %6.2f %6.0f' "$seconds" "$(echo "$kib / 1024" | bc -l)")
  done
  printf '%s | %.0f\n' "$line" "$(echo "3 * $size / 1048576 + 100" | bc -l)"
  rm -f "$plot" "$work"/o.*
done

echo
"$bench" line 104857600 "$work/line.plt"
read -r size median _ peak _ < <("$bench" time "$work/line.plt" png 1)
printf '100 MiB line to PNG: %.2f s, peak %.0f MiB, limit %.0f MiB (3 x input + 100)\n' "$median" \
  "$(echo "$peak / 1024" | bc -l)" "$(echo "3 * $size / 1048576 + 100" | bc -l)"
