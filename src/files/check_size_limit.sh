#!/usr/bin/env bash
# Runs kurvolin-cli on three plots under a file size limit (ulimit -f) that only the middle
# one's output passes: that file alone must fail, saying why, and the plots after it must
# still be repaired, where the limit's signal would end the whole run at once without a
# word (exit status 153).
#
#   check_size_limit.sh PROGRAM
set -euo pipefail
# shellcheck source=tools/lib.sh
source "$(dirname "$0")/../../tools/lib.sh"

start_check check_size_limit "$1"

# The limit in KiB, as bash's ulimit counts: the small plots' outputs stay far below it,
# the large one's passes it by half.
limit=256
write_trace_plot "$scratch/a.plt"
cp "$scratch/a.plt" "$scratch/c.plt"
cp "$scratch/a.plt" "$scratch/b.plt"
trace="PA1270,1100;PD;PA1342,1133,1414,1098,1486,1204,1558,3900,1630,1150;PU;"
while [ "$(stat -c %s "$scratch/b.plt")" -lt $((limit * 1024 * 3 / 2)) ]; do
  for _ in $(seq 1 500); do printf '%s\r\n' "$trace"; done >>"$scratch/b.plt"
done

status=0
(cd "$scratch" && ulimit -f "$limit" && "$program" repair a.plt b.plt c.plt >"$scratch/out" \
  2>"$scratch/err") || status=$?
[ "$status" != 153 ] || fail "the run was ended by the file size limit's signal"
[ "$status" = 1 ] || fail "exit status $status, not 1; stderr: $(cat "$scratch/err")"
grep -qF "b_neu.plt cannot be created: the file size limit is reached" "$scratch/err" ||
  fail "the failure is not named: $(cat "$scratch/err")"
[ "$(wc -l <"$scratch/err")" = 1 ] || fail "more than the one failure: $(cat "$scratch/err")"
for plot in a c; do
  [ -s "$scratch/${plot}_neu.plt" ] || fail "${plot}.plt was not repaired"
  grep -qF "${plot}.plt -> ${plot}_neu.plt" "$scratch/out" || fail "${plot}.plt not reported"
done
# Nothing of the large one, no part and no temporary.
left=$(cd "$scratch" && ls -A | sort | tr '\n' ' ')
[ "$left" = "a.plt a_neu.plt b.plt c.plt c_neu.plt err out " ] || fail "the folder holds $left"
