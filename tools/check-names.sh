#!/usr/bin/env bash
# Holds the names in every source file under src/ to the project's style (.clang-tidy):
# clang-tidy's readability-identifier-naming over each file the test build compiles, with
# the project's headers they include, several files at once. Any name out of style fails
# the run; each is shown once, with the name the style would give it.
#
#   tools/check-names.sh [JOBS]
#
# The Windows backends are compiled only by the Windows build and are not looked at here.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib.sh
jobs=${1:-$(nproc)}
build=build/test
# The compile commands, and what the sources include from the build: the version header,
# the Qt tests' meta-object code.
build_preset test >/dev/null

out=$(mktemp -d "${TMPDIR:-/tmp}/kurvolin-names.XXXXXX")
trap 'rm -rf "$out"' EXIT
root=$(pwd)
# Each file's findings go to a file of their own, so that the runs side by side do not mix
# their lines.
status=0
python3 - "$build/compile_commands.json" "$root/src/" <<'EOF' |
import json, sys
entries, prefix = json.load(open(sys.argv[1])), sys.argv[2]
for name in sorted({e["file"] for e in entries if e["file"].startswith(prefix)}):
    print(name)
EOF
  xargs -d '\n' -P "$jobs" -I '{}' sh -c \
    'exec clang-tidy -p "$1" --quiet "$2" >"$3/$(echo "$2" | tr / _).txt" 2>&1' \
    _ "$build" '{}' "$out" || status=$?

# A finding in a header comes once from every file that includes it. The line after the
# source line and its caret, where there is one, is the name the style asks for.
findings=$(cat "$out"/*.txt | awk '
  /: (warning|error): / { if (held != "") print held; held = $0; seen = 0; next }
  held != "" { seen++; if (seen == 3 && $0 ~ /^ *[A-Za-z_][A-Za-z0-9_]* *$/) {
      gsub(/ /, ""); held = held " (" $0 ")" } }
  END { if (held != "") print held }' | sed "s|$root/||; s|src/[a-z]*/\.\./|src/|" | sort -u)
if [ -n "$findings" ]; then
  printf '%s\n' "$findings"
  echo "check-names: $(printf '%s\n' "$findings" | wc -l) names out of style" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  cat "$out"/*.txt >&2
  echo "check-names: clang-tidy failed" >&2
  exit 1
fi
