#!/usr/bin/env bash
# Draws the README's picture of a repaired plot with the program itself: the analyser-shaped
# test plot, repaired as for a 10 dB attenuator and drawn as PNG, into docs/repaired-plot.png.
# The plot comes from the repair's test fixtures; kurvolin-cli repairs and draws it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
build=build/picture
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKURVOLIN_UI=OFF >/dev/null
cmake --build "$build" --parallel >/dev/null
c++ -std=c++20 -O2 -Isrc tools/fixture-plot.cpp "$build/src/testing/libkurvolin_repair_testsupport.a" \
  "$build/src/repair/libkurvolin_repair.a" "$build/src/files/libkurvolin_files.a" \
  "$build/src/text/libkurvolin_text.a" -o "$build/fixture-plot"
work=$(mktemp -d "${TMPDIR:-/tmp}/kurvolin-picture.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$build/fixture-plot" PlotCorrectionOff >"$work/trace.plt"

"$build/src/cli/kurvolin-cli" repair --attenuation 10 --picture png "$work/trace.plt"
mkdir -p docs
cp "$work/trace_neu.png" docs/repaired-plot.png
echo "docs/repaired-plot.png"
