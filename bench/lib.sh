# shellcheck shell=bash
# What the benchmark scripts share; they source it from the project's folder:
#
#   source bench/lib.sh
source tools/lib.sh

# Builds the benchmarks in release mode without sanitizers (the bench preset) and sets up
# what the timing below uses: $bench_folder, the built programs; $work, a scratch folder
# named after $1 and removed at exit; $runs, how often each command runs (RUNS, 5 unless
# told otherwise).
start_bench() {
  tools/install-deps.sh bc
  build_preset bench >/dev/null
  # shellcheck disable=SC2034  # read by the scripts that source this file
  bench_folder=build/bench/bench
  work=$(mktemp -d "${TMPDIR:-/var/tmp}/kurvolin-$1.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  runs=${RUNS:-5}
}

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# Runs a command $runs times, each as a process of its own from start to end, and prints
# the median wall time in seconds.
seconds_of() {
  for _ in $(seq "$runs"); do
    local t0 t1
    t0=$(date +%s.%N); "$@" >/dev/null 2>&1; t1=$(date +%s.%N)
    echo "$t1 - $t0" | bc -l
  done | median
}

# The median user and system seconds of $runs runs of a command, each a process of its own.
cpu_seconds_of() {
  for _ in $(seq "$runs"); do
    local TIMEFORMAT='%U %S' took
    took=$( { time "$@" >/dev/null 2>&1; } 2>&1 )
    echo "${took% *} + ${took#* }" | bc -l
  done | median
}

# The median wall seconds and the median user + system seconds of $runs runs of a command,
# each a process of its own, on one line; each run gives both, to the millisecond.
wall_and_cpu_of() {
  local walls=() cpus=()
  for _ in $(seq "$runs"); do
    local TIMEFORMAT='%3R %3U %3S' took wall user sys
    took=$( { time "$@" >/dev/null 2>&1; } 2>&1 ) || true
    read -r wall user sys <<<"${took##*$'\n'}"
    walls+=("$wall")
    cpus+=("$(echo "$user + $sys" | bc -l)")
  done
  echo "$(printf '%s\n' "${walls[@]}" | median) $(printf '%s\n' "${cpus[@]}" | median)"
}

ratio() { echo "$1 / $2" | bc -l; }
