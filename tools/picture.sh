#!/usr/bin/env bash
# Draws the README's pictures with the program itself: the analyser-shaped test plot as it
# is (docs/plot-before.png) and repaired as for a 10 dB attenuator (docs/repaired-plot.png)
# (the plot comes from the repair's test fixtures; kurvolin-cli draws and repairs it), and
# the plots in docs/plots (a network analyser's polar chart, on black as on its screen, and
# a drawing of filled bars) beside their names in docs.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib.sh
start_pictures picture
"$build/tools/fixture-plot" PlotCorrectionOff >"$work/trace.plt"

"$build/src/cli/kurvolin-cli" render --format png "$work/trace.plt"
"$build/src/cli/kurvolin-cli" repair --attenuation 10 --picture png "$work/trace.plt"
mkdir -p docs
cp "$work/trace.png" docs/plot-before.png
cp "$work/trace_neu.png" docs/repaired-plot.png
echo "docs/plot-before.png docs/repaired-plot.png"
cp docs/plots/polar-chart.plt docs/plots/filled-drawing.plt "$work/"
"$build/src/cli/kurvolin-cli" render --width 800 --background black "$work/polar-chart.plt"
"$build/src/cli/kurvolin-cli" render --width 800 "$work/filled-drawing.plt"
cp "$work/polar-chart.png" "$work/filled-drawing.png" docs/
echo "docs/polar-chart.png docs/filled-drawing.png"
