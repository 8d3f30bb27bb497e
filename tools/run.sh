#!/usr/bin/env bash
# Builds the program in release mode and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKURVOLIN_TESTS=OFF >/dev/null
cmake --build "$build" --parallel
exec "$build/src/ui/kurvolin"
