#!/usr/bin/env bash
# Draws the README's trace pictures with the program itself: a screen plot shaped like a
# capture (docs/trace-plot.png), the first rows of the CSV kurvolin-cli trace writes of it
# (docs/trace-rows.csv) and a chart drawn from that CSV (docs/trace-chart.png).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib.sh
start_pictures trace-picture
"$build/tools/trace-chart" plot >"$work/sweep.plt"
"$build/src/cli/kurvolin-cli" render --width 1000 "$work/sweep.plt"
"$build/src/cli/kurvolin-cli" trace "$work/sweep.plt"
"$build/tools/trace-chart" chart "$work/sweep.csv" "$work/chart.png"
mkdir -p docs
cp "$work/sweep.png" docs/trace-plot.png
cp "$work/chart.png" docs/trace-chart.png
head -6 "$work/sweep.csv" >docs/trace-rows.csv
echo "docs/trace-plot.png docs/trace-chart.png docs/trace-rows.csv"
