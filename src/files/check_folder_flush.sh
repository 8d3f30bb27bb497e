#!/usr/bin/env bash
# Runs kurvolin-cli on a plot with the flush of its folder after the move answered as the
# system answers it, through strace's fault injection: a file system with no flush for
# folders at all (EINVAL, as VirtualBox's shared folders give) leaves a repair done, and a
# flush that fails (EIO) is that file's failure, though its output stands under its name.
# Exit status 77 (skipped) where strace is missing or may not trace.
#
#   check_folder_flush.sh PROGRAM
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/../../tools/lib.sh"

start_check check_folder_flush "$1"

if ! command -v strace >/dev/null || ! strace -f -o /dev/null true 2>/dev/null; then
  echo "check_folder_flush: no strace that may trace here" >&2
  exit 77
fi
# The leak checker stops the process to look at it, which a traced process cannot allow.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# The flush of the file comes first, the folder's second: the premise is checked on the
# traced calls themselves, by the name strace gives the descriptor (-y).
run() {
  local error=$1
  rm -f "$scratch"/a_neu.plt
  status=0
  (cd "$scratch/plots" && strace -f -y -o "$scratch/trace" -e trace=fsync \
    -e inject=fsync:error="$error":when=2 "$program" repair a.plt >"$scratch/out" \
    2>"$scratch/err") || status=$?
  local injected
  injected=$(grep -F '(INJECTED)' "$scratch/trace" || true)
  [ "$(printf '%s\n' "$injected" | grep -c .)" = 1 ] || fail "not one flush failed: $injected"
  case "$injected" in
    *"<$(realpath "$scratch/plots")>"*) ;;
    *) fail "the failed flush is not the folder's: $injected" ;;
  esac
}

mkdir "$scratch/plots"
write_trace_plot "$scratch/plots/a.plt"

run EINVAL
[ "$status" = 0 ] || fail "no flush for folders: exit status $status; stderr: $(cat "$scratch/err")"
[ -s "$scratch/plots/a_neu.plt" ] || fail "no flush for folders: no output"
grep -qF "a.plt -> a_neu.plt" "$scratch/out" || fail "no flush for folders: not reported done"
[ ! -s "$scratch/err" ] || fail "no flush for folders: $(cat "$scratch/err")"

run EIO
[ "$status" = 1 ] || fail "a failed flush: exit status $status, not 1"
grep -qF "a_neu.plt was written but could not be flushed to the disk" "$scratch/err" ||
  fail "a failed flush is not named: $(cat "$scratch/err")"
left=$(cd "$scratch/plots" && ls -A | sort | tr '\n' ' ')
[ "$left" = "a.plt a_neu.plt " ] || fail "the folder holds $left"
