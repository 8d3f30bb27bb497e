#!/usr/bin/env bash
# Holds the names in every source file under src/ to the project's style (.clang-tidy):
# clang-tidy's readability-identifier-naming over each file that the test build compiles,
# and each that only the Windows build compiles (the Win32 backends), with the project's
# headers they include, several files at once. Any name out of style fails the run; each is
# shown once, with the name the style would give it.
#
#   tools/check-names.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib.sh
tools/install-deps.sh g++-mingw-w64-x86-64 libz-mingw-w64-dev googletest
jobs=${1:-$(nproc)}
root=$(pwd)
# The compile commands, and what the sources include from the build: the version header,
# the Qt tests' meta-object code. The Windows files need only the configured build.
build_preset test >/dev/null
cmake --preset windows >/dev/null

out=$(mktemp -d "${TMPDIR:-/tmp}/kurvolin-names.XXXXXX")
trap 'rm -rf "$out"' EXIT

# The files under src/ in the compile commands of $1, less those in the compile commands of
# $2 (if given), one a line.
sources() {
  python3 - "$root/src/" "$@" <<'EOF'
import json, sys
prefix = sys.argv[1]
def files(db):
    return {e["file"] for e in json.load(open(db)) if e["file"].startswith(prefix)
            and e["file"].endswith(".cpp")}
names = files(sys.argv[2]) - (files(sys.argv[3]) if len(sys.argv) > 3 else set())
print("\n".join(sorted(names)))
EOF
}

# Runs clang-tidy on the files named on standard input with the compile commands in $1 and
# the further arguments given. Each file's findings go to a file of their own, so that the
# runs side by side do not mix their lines.
tidy() {
  local build=$1
  shift
  xargs -d '\n' -P "$jobs" -I '{}' sh -c \
    'b=$1 o=$2 f=$3; shift 3; exec clang-tidy -p "$b" --quiet "$@" "$f" >"$o/$(echo "$f" | tr / _).txt" 2>&1' \
    _ "$build" "$out" '{}' "$@"
}

# clang reads the MinGW build as the cross compiler does: for its target, with the
# compiler's own C++ library in place of the system's.
cross=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[0]["command"].split()[0])' \
  build/windows/compile_commands.json)
cross_args=(--extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc++)
while read -r folder; do
  cross_args+=("--extra-arg=-isystem$folder")
done < <("$cross" -E -x c++ -v - </dev/null 2>&1 |
           sed -n '/^#include <...> search starts here:$/,/^End of search list\.$/p' |
           grep '/c++' | sed 's/^ *//')

status=0
sources build/test/compile_commands.json | tidy build/test || status=$?
sources build/windows/compile_commands.json build/test/compile_commands.json |
  tidy build/windows "${cross_args[@]}" || status=$?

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
