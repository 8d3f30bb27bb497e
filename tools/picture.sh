#!/usr/bin/env bash
# Draws the README's picture of a repaired plot with the program itself: the analyser-shaped
# test plot, repaired as for a 10 dB attenuator and drawn as PNG, into docs/repaired-plot.png.
# The plot comes from the repair's test fixtures; kurvolin-cli repairs and draws it.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib.sh
tools/install-deps.sh
build=build/cli
build_preset cli >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/kurvolin-picture.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/tools/fixture-plot" PlotCorrectionOff >"$work/trace.plt"

"$build/src/cli/kurvolin-cli" repair --attenuation 10 --picture png "$work/trace.plt"
mkdir -p docs
cp "$work/trace_neu.png" docs/repaired-plot.png
echo "docs/repaired-plot.png"
