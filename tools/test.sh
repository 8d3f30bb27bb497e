#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer and runs every test:
# a short run of each fuzzer, the Windows build under wine, the Debian package, then the whole
# suite.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKURVOLIN_SANITIZE=ON >/dev/null
cmake --build "$build" --parallel
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
tools/fuzz.sh "${FUZZ_SECONDS:-10}"
tools/windows-test.sh
tools/package-test.sh
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
