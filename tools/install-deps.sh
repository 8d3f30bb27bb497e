#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, but only those that are
# missing, so a machine that already has them is never touched and needs no root.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev          # GoogleTest
  libagg-dev            # the raster painter (its headers alone, in both builds)
  locales               # locale sources, so tests can build a comma-decimal locale
  qt6-base-dev qt6-qpa-plugins  # the window, with its platform plugins
  qt6-translations-l10n # Qt's own texts in the user's language, for the file dialog
  fonts-dejavu-core     # a font, so text can be measured where none is installed
  fonts-urw-base35      # a narrow font, on which the window's font rule is tested
  hp2xx                 # an independent HPGL reader that checks repaired plots and pictures
  zlib1g-dev            # PNG pictures
  hershey-fonts-data    # the stroke font that labels are drawn in, compiled into the program
  poppler-utils         # pdftoppm, which reads the PDF pictures back in the tests
  xvfb xauth            # screenshot script
  scdoc                 # the manual pages, from their readable sources
  librsvg2-bin          # the icon's PNG sizes, drawn from its SVG; SVG pictures read back
  strace                # fault injection into the programs' own system calls (folder flushes)
  clang-tidy            # the names held to the project's style (tools/check-names.sh)
  clang-format          # the layout held to .clang-format (tools/check-format.sh)
)
if [ "$#" -gt 0 ]; then packages+=("$@"); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ "${#missing[@]}" -eq 0 ] && exit 0

echo "installing: ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
else
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
