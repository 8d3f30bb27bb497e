# shellcheck shell=bash
# Helpers for the scripts under tools/ and bench/. They source this file from the project's
# folder (source tools/lib.sh), or from beside them where they keep the caller's working
# folder. It only defines functions; each script still says set -euo pipefail itself.

# Starts one of the checks that CTest runs on a built program, named $1, given $2 as CTest
# gives it: program becomes its full name and scratch a fresh folder, removed on exit, and
# fail ends the check with its reason, under the check's name, on standard error.
start_check() {
  check_name=$1
  # shellcheck disable=SC2034  # for the check that sources this file
  program=$(realpath "$2")
  scratch=$(mktemp -d "${TMPDIR:-/tmp}/kurvolin-$1.XXXXXX")
  trap 'rm -rf "$scratch"' EXIT
}

# Scripts with failures of another kind define their own fail after sourcing this file.
fail() {
  echo "${check_name:-${0##*/}}: $*" >&2
  exit 1
}

# Configures and builds one of the presets in CMakePresets.json. The configure step says
# nothing unless it fails; the build shows its progress, which callers may send elsewhere.
build_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
}

# Sets up the scripts that draw the README's pictures with the program itself: builds the
# cli preset, whose folder is $build, and makes $work, a scratch folder named after $1 and
# removed at exit.
start_pictures() {
  tools/install-deps.sh
  # shellcheck disable=SC2034  # read by the scripts that source this file
  build=build/cli
  build_preset cli >/dev/null
  work=$(mktemp -d "${TMPDIR:-/tmp}/kurvolin-$1.XXXXXX")
  trap 'rm -rf "$work"' EXIT
}

# Runs the command until it succeeds, at most $1 seconds.
wait_until() {
  local tries=$(($1 * 10))
  shift
  until "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# The name wine gives a Linux path: on drive Z:, with backslashes.
windows_name() { printf 'Z:%s' "${1//\//\\}"; }

# A slashed zero as the HP 8590 family prints it, "0" struck over by "/", for printf '%b'.
# shellcheck disable=SC2034  # read by the scripts that source this file
slashed_zero='\x03LB0\x08/\x03;;LB'

# Writes a plot shaped like the analyser's to $1: slashed zeros, the reference and scale
# annotations, the reference-level softkey, the marker readout, a trace and the marker with
# its label.
write_trace_plot() {
  local z=$slashed_zero
  printf '%b' \
    "IN;SP1;LT;;PU;PA1270,900;PD;PA8490,900,8490,6547,1270,6547,1270,900;PU;\r\n" \
    "PA1270,6650;LBREF -2${z}.${z} dBm\x03PU;PA4300,6650;LBLOG 1${z} dB/\x03PU;\r\n" \
    "PA8600,6000;LBREF LEVEL\x03PU;PA8600,5850;LB\r\n-2${z}.${z} dBm\x03PU;\r\n" \
    "PA5600,6650;LBMARKER\x03PU;PA5600,6500;LB88.5${z} MHz\x03PU;" \
    "PA5600,6350;LB-45.37 dBm\x03PU;\r\n" \
    "PA1270,1100;PD;PA1342,1133,1414,1098,1486,1204,1558,3900,1630,1150;PU;\r\n" \
    "PA1558,3900;PD;PR50,80;PR50,-80;PR-100,0;PU;" \
    "PA1480,4050;LB   -45.37 dBm\x03PU;PA1480,3950;LBMKR 88.5${z} MHz\x03PU;\r\n" \
    "PU;SP0;\n" >"$1"
}

# Writes to $1 a screen plot whose trace reads as numbers, of the HP 8590 family's shape
# ($2 "log": one closed frame, REF and LOG with slashed zeros, START and STOP, CR LF) or of
# the HP 856xE's ("rl": the frame in pieces, RL in dBuV, the scale alone, CENTER and SPAN,
# LF alone).
write_screen_plot() {
  local z=$slashed_zero points="" i
  for i in $(seq 0 80); do
    points+="${points:+,}$((1000 + i * 100)),$((1500 + (i * 37 % 50) * 100))"
  done
  if [ "$2" = log ]; then
    printf '%b' \
      "IN;SP1;PU;PA1000,1000;PD;PA9000,1000,9000,7400,1000,7400,1000,1000;PU;\r\n" \
      "PA1000,7600;LBREF -1${z}.${z} dBm\x03PU;PA4000,7600;LBLOG 1${z} dB/\x03PU;\r\n" \
      "PA1000,800;LBSTART 1${z}${z}.${z}${z} MHz\x03PU;" \
      "PA6000,800;LBSTOP 2${z}${z}.${z}${z} MHz\x03PU;\r\n" \
      "SP2;PA1000,1500;PD;PA$points;PU;SP0;\r\n" >"$1"
  else
    printf '%b' \
      "IN;SP1;PU;PA1000,1000;PD;PA9000,1000;PU;PA9000,1000;PD;PA9000,7400;PU;" \
      "PA9000,7400;PD;PA1000,7400;PU;PA1000,7400;PD;PA1000,1000;PU;\n" \
      "PA1000,7600;LBRL 60.0dBuV\x03PU;PA4000,7600;LB5dB/\x03PU;\n" \
      "PA1000,800;LBCENTER 1.500GHz\x03PU;PA6000,800;LBSPAN 10.00MHz\x03PU;\n" \
      "SP3;PA1000,1500;PD;PA$points;PU;SP0;\n" >"$1"
  fi
}
