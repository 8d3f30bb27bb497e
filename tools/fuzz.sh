#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer on) and runs each for the given number of seconds, 60 by default.
# Any crash, hang, leak or sanitizer report fails the run; libFuzzer leaves the input
# that caused it as crash-*, leak-* or timeout-* in build/fuzz/artifacts.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib.sh
seconds=${1:-60}
tools/install-deps.sh clang libclang-rt-14-dev
build=build/fuzz
build_preset fuzz >/dev/null
mkdir -p "$build/artifacts"

# A repair seed well past the 4096-byte buffer: many lines and one line longer than a
# buffer, behind the stored seed, so that the fuzzer starts out at lengths where buffer
# boundaries fall inside lines.
generated=$build/seeds
mkdir -p "$generated/repair"
{
  cat fuzz/seeds/repair/annotated.bin
  for _ in $(seq 200); do printf 'PA1270,1100;PD;PA1342,1133;PU;\r\n'; done
  printf 'PU;PA1270,6650;LB'
  head -c 6000 /dev/zero | tr '\0' 'A'
  printf '\003PU;\r\n'
} >"$generated/repair/long.bin"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
for target in text_ops read_line repair hpgl_reader picture trace; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus"
  echo "fuzzing $target for ${seconds}s"
  # Without length control libFuzzer grows inputs only slowly from the seeds' lengths; off,
  # it tries long inputs up to -max_len from the start.
  "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -len_control=0 -artifact_prefix="$build/artifacts/$target-" \
    -print_final_stats=0 "$corpus" $(ls -d "fuzz/seeds/$target" "$generated/$target" 2>/dev/null) \
    2>"$build/$target.log" || {
      tail -n 40 "$build/$target.log" >&2
      echo "fuzzing $target failed; see $build/$target.log" >&2
      exit 1
    }
done
echo "fuzzers ran clean"
