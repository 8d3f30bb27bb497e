#!/usr/bin/env bash
# Builds the program in release mode and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib.sh
tools/install-deps.sh
build_preset release
exec build/release/src/ui/kurvolin
