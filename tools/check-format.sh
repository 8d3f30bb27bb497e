#!/usr/bin/env bash
# Holds every C++ file the project tracks to .clang-format, so that a change never lands in a
# layout the next clang-format run would rewrite (a moved include is reordered, too). AGG's
# headers and the one of ours in their style are not ours to lay out. Prints each file out of
# format and fails when there is one; `clang-format -i FILE` mends it.
#
#   tools/check-format.sh
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
bad=()
while IFS= read -r file; do
  clang-format --dry-run -Werror "$file" >/dev/null 2>&1 || bad+=("$file")
done < <(git ls-files -- '*.cpp' '*.hpp' '*.h' ':!src/render/agg/*' 2>/dev/null ||
         find src tools bench fuzz \( -name '*.cpp' -o -name '*.hpp' \) ! -path 'src/render/agg/*')
if [ "${#bad[@]}" -gt 0 ]; then
  printf 'not clang-formatted: %s\n' "${bad[@]}"
  echo "check-format: ${#bad[@]} files out of format" >&2
  exit 1
fi
