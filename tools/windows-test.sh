#!/usr/bin/env bash
# Cross-builds the Windows program and its tests with MinGW-w64 and runs them under wine,
# in a wine prefix of its own that is thrown away at the end.
#
#   tools/windows-test.sh            build, then run the cross-built test suites
#
# The build lands in build/windows. Wine's processes outlive the programs they run, so the
# whole script runs in a PID namespace of its own: when it ends, nothing it started is left.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${KURVOLIN_WINDOWS_NAMESPACE:-}" ]; then
  tools/install-deps.sh g++-mingw-w64-x86-64 wine64 googletest
  export KURVOLIN_WINDOWS_NAMESPACE=1
  for unshare in "unshare --pid --fork --mount-proc" \
                 "unshare --user --map-root-user --pid --fork --mount-proc"; do
    if $unshare true 2>/dev/null; then exec $unshare "$0" "$@"; fi
  done
  echo "windows-test: no PID namespace here; wine's processes may linger a few seconds" >&2
fi

build=build/windows
cmake -S . -B "$build" -G Ninja --toolchain cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release \
  --no-warn-unused-cli >/dev/null
cmake --build "$build" --parallel

# Debian's wine64 alone has no "wine" on the PATH, only the loader and the server.
wine=$(command -v wine || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kurvolin-wine.XXXXXX")
server_pid=
cleanup() {
  if [ -n "$server_pid" ]; then
    "$wineserver" -k 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$scratch"
}
trap cleanup EXIT

export WINEPREFIX="$scratch/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
# An English locale: the ANSI code page is Windows-1252, which the tests expect. Wine reads
# the name itself, so the locale need not be installed (only wine's commands get it).
locale=(env LC_ALL=en_US.UTF-8)
unset DISPLAY
mkdir -p "$WINEPREFIX"

"${locale[@]}" "$wineserver" -f &
server_pid=$!
"${locale[@]}" "$wine" wineboot --init >/dev/null 2>&1

# The locale tests set a glibc locale by name, and hp2xx is a Linux program.
"${locale[@]}" ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" \
  -E '^(kurvolin_text_locale|kurvolin_repair_hp2xx_test$)'
