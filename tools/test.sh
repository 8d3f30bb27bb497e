#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer, holds the sources'
# layout and names to the project's style, and runs every test: a short run of each fuzzer
# (FUZZ_SECONDS, 10 unless told otherwise), the Windows build under wine, the Debian package,
# then the whole suite.
#
# Each stage prints one line with its time; everything the stages print goes to
# build/test/test.log. The first stage that fails ends the run with its exit status, after
# printing what it said about the failure.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/test
log=$build/test.log
mkdir -p "$build"
: >"$log"

# Lines that only say what went well: ninja's progress and CTest's starts and passes.
progress='^\[[0-9]+/[0-9]+\] |^ *Start +[0-9]+: |^ *[0-9]+/[0-9]+ Test +#[0-9]+: .* Passed +[0-9.]+ sec$'
# The most of a failing stage's own lines that are shown; the log keeps all of them.
readonly shown_lines=400

# Runs one stage: "stage NAME COMMAND...". The command must be a program, not a shell
# function, so that it stops at its own first failure.
stage() {
  local name=$1
  shift
  local first_line started status=0
  first_line=$(($(wc -l <"$log") + 1))
  started=$SECONDS
  printf '== %s: %s\n' "$name" "$*" >>"$log"
  "$@" </dev/null >>"$log" 2>&1 || status=$?
  local took=$((SECONDS - started))
  if [ "$status" -eq 0 ]; then
    # CTest's summary, where the stage ran a suite.
    local result
    result=$(tail -n +"$first_line" "$log" | grep -E 'tests passed, [0-9]+ tests failed' | tail -n 1 || true)
    printf '%-12s ok      %4d s%s\n' "$name" "$took" "${result:+   $result}"
    return 0
  fi
  printf '%-12s FAILED  %4d s   (exit status %d)\n' "$name" "$took" "$status"
  local said
  said=$(tail -n +"$first_line" "$log" | grep -Ev "$progress" || true)
  if [ "$(printf '%s\n' "$said" | wc -l)" -gt "$shown_lines" ]; then
    echo "... (the stage's first lines are in $log)"
    printf '%s\n' "$said" | tail -n "$shown_lines"
  else
    printf '%s\n' "$said"
  fi
  echo "log: $log"
  exit "$status"
}

stage deps tools/install-deps.sh
stage configure cmake --preset test
stage build cmake --build --preset test
stage format tools/check-format.sh
stage names tools/check-names.sh
stage fuzz tools/fuzz.sh "${FUZZ_SECONDS:-10}"
stage windows tools/windows-test.sh
stage package tools/package-test.sh
stage 'linux suite' ctest --preset test --parallel "$(nproc)"
echo "log: $log"
