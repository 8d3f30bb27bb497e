#!/usr/bin/env bash
# Builds the Debian package in a temporary folder and checks it as a packager would: the
# file list with its modes, stripped programs without RUNPATH, the icon sizes, the desktop
# entry and the metainfo against their validators, the HPGL file names the desktop opens
# with the window (its MIME types and "Open with"), the manual pages, the copyright and
# changelog, the dependencies found, and lintian, whose errors fail the run (its warnings
# are shown). The package is not installed.
#
#   tools/package-test.sh
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib.sh
tools/install-deps.sh lintian appstream desktop-file-utils dpkg-dev man-db binutils \
  shared-mime-info libglib2.0-bin

readonly id=org.example.kurvolin
version=$(sed -n 's/^project(kurvolin VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "package-test: no version in CMakeLists.txt" >&2; exit 1; }
readonly deb_version=$version-1

build=build/release
build_preset release >/dev/null

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kurvolin-package.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "package-test: $*" >&2
  failures=$((failures + 1))
}

(cd "$build" && cpack -G DEB -B "$scratch" >"$scratch/cpack.log" 2>&1) || {
  cat "$scratch/cpack.log" >&2
  echo "package-test: cpack -G DEB failed" >&2
  exit 1
}
deb=$scratch/kurvolin_${deb_version}_amd64.deb
[ -f "$deb" ] || { echo "package-test: no $(basename "$deb"): $(ls "$scratch")" >&2; exit 1; }
echo "package-test: built $(basename "$deb") ($(stat -c %s "$deb") bytes)"

# Every file with its mode, and nothing else; every directory 755; all owned by root.
expected=(
  "-rwxr-xr-x ./usr/bin/kurvolin"
  "-rwxr-xr-x ./usr/bin/kurvolin-cli"
  "-rw-r--r-- ./usr/share/applications/$id.desktop"
  "-rw-r--r-- ./usr/share/doc/kurvolin/README"
  "-rw-r--r-- ./usr/share/doc/kurvolin/changelog.Debian.gz"
  "-rw-r--r-- ./usr/share/doc/kurvolin/copyright"
  "-rw-r--r-- ./usr/share/icons/hicolor/256x256/apps/$id.png"
  "-rw-r--r-- ./usr/share/icons/hicolor/48x48/apps/$id.png"
  "-rw-r--r-- ./usr/share/icons/hicolor/scalable/apps/$id.svg"
  "-rw-r--r-- ./usr/share/man/man1/kurvolin-cli.1.gz"
  "-rw-r--r-- ./usr/share/man/man1/kurvolin.1.gz"
  "-rw-r--r-- ./usr/share/metainfo/$id.metainfo.xml"
  "-rw-r--r-- ./usr/share/mime/packages/$id.xml"
)
programs=(kurvolin kurvolin-cli)
dpkg-deb -c "$deb" >"$scratch/contents"
awk '$1 !~ /^d/ { print $1, $6 }' "$scratch/contents" | LC_ALL=C sort >"$scratch/files"
printf '%s\n' "${expected[@]}" | LC_ALL=C sort >"$scratch/expected"
diff -u "$scratch/expected" "$scratch/files" >&2 || fail "the package's files differ from the list (- expected, + packaged)"
awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print }' "$scratch/contents" | grep . >&2 &&
  fail "directories not 755"
awk '$2 != "root/root" { print }' "$scratch/contents" | grep . >&2 && fail "files not owned by root"

root=$scratch/root
dpkg-deb -x "$deb" "$root"

for program in "${programs[@]}"; do
  binary=$root/usr/bin/$program
  [ -f "$binary" ] || continue
  if readelf -d "$binary" | grep -E 'RPATH|RUNPATH' >&2; then fail "$program has a library path"; fi
  if readelf -S "$binary" | grep -E '\.symtab|\.debug_' >/dev/null; then fail "$program is not stripped"; fi
  page=$root/usr/share/man/man1/$program.1.gz
  [ -f "$page" ] || continue
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >"$scratch/page") ||
    fail "man cannot show $program(1)"
  [ -z "$warnings" ] || fail "man warns about $program(1): $warnings"
  grep -q "^NAME" "$scratch/page" && grep -q "^ *$program - " "$scratch/page" ||
    fail "$program(1) has no NAME line for $program"
  # scdoc drops a "." that begins a line of text, so ".5" would be printed as "5".
  if grep -nE '^[[:space:]]*\.' "data/$program.1.scd" >&2; then
    fail "a line of data/$program.1.scd begins with \".\", which scdoc leaves out"
  fi
done

# The icon's PNG sizes, from the width and height in the PNG header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }
for size in 48 256; do
  icon=$root/usr/share/icons/hicolor/${size}x$size/apps/$id.png
  [ -f "$icon" ] || continue
  [ "$(png_size "$icon")" = "${size}x$size" ] || fail "the ${size}x$size icon is $(png_size "$icon")"
done

desktop=$root/usr/share/applications/$id.desktop
if [ -f "$desktop" ]; then
  desktop-file-validate "$desktop" >&2 || fail "desktop-file-validate refuses the desktop entry"
  grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
  grep -qx "Exec=kurvolin %f" "$desktop" ||
    fail "the desktop entry does not start kurvolin with the file it is opened with"
  grep -qx "MimeType=application/vnd.hp-hpgl;" "$desktop" ||
    fail "the desktop entry does not open HPGL plots"
fi

# "Open with" as a desktop finds it once the package's triggers have run: a MIME database of
# the system's types and the package's, and the entries' cache, in a folder of their own.
# Every name a plot goes by, in any case, is HPGL there, and the window opens it.
mime=$root/usr/share/mime/packages/$id.xml
if [ -f "$mime" ] && [ -f "$desktop" ]; then
  share=$scratch/share
  mkdir -p "$share/mime/packages" "$share/applications" "$scratch/home" "$scratch/bin" \
    "$scratch/plots"
  cp /usr/share/mime/packages/freedesktop.org.xml "$mime" "$share/mime/packages/"
  cp "$desktop" "$share/applications/"
  update-mime-database "$share/mime" >"$scratch/mime.log" 2>&1 || {
    cat "$scratch/mime.log" >&2
    fail "update-mime-database refuses the package's MIME types"
  }
  update-desktop-database "$share/applications" >&2 || fail "update-desktop-database failed"
  # GLib passes over an entry whose program is not on the PATH.
  cp "$root/usr/bin/kurvolin" "$scratch/bin/"
  desktop_env=(env PATH="$scratch/bin:$PATH" XDG_DATA_DIRS="$share" XDG_DATA_HOME="$scratch/home"
               XDG_CONFIG_HOME="$scratch/home" XDG_CONFIG_DIRS="$scratch/home")
  for name in trace.plt TRACE.PLT capture.hpgl capture.hpg capture.HGL notes.txt; do
    printf 'IN;DF;SP1;PA0,0;PD100,100;\r\n' >"$scratch/plots/$name"
    type=$("${desktop_env[@]}" gio info -a standard::content-type "$scratch/plots/$name" |
      sed -n 's/^ *standard::content-type: //p')
    want=application/vnd.hp-hpgl
    [ "$name" != notes.txt ] || want=text/plain
    [ "$type" = "$want" ] || fail "$name is $type to the desktop, not $want"
  done
  "${desktop_env[@]}" gio mime application/vnd.hp-hpgl >"$scratch/apps" 2>&1
  grep -q "^Default application for .*: $id.desktop$" "$scratch/apps" ||
    fail "the desktop does not open HPGL plots with $id.desktop: $(cat "$scratch/apps")"
fi
metainfo=$root/usr/share/metainfo/$id.metainfo.xml
if [ -f "$metainfo" ]; then
  appstreamcli validate --no-net "$metainfo" >"$scratch/appstream" 2>&1 || {
    cat "$scratch/appstream" >&2
    fail "appstreamcli refuses the metainfo"
  }
  grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo's release is not $version"
  grep -q "<launchable type=\"desktop-id\">$id.desktop<" "$metainfo" ||
    fail "the metainfo does not name the desktop entry"
fi

copyright=$root/usr/share/doc/kurvolin/copyright
if [ -f "$copyright" ]; then
  grep -q "^License: Expat" "$copyright" && grep -q "Permission is hereby granted" "$copyright" ||
    fail "the copyright file does not carry the MIT licence"
fi
changelog=$root/usr/share/doc/kurvolin/changelog.Debian.gz
if [ -f "$changelog" ]; then
  zcat "$changelog" | head -n 1 | grep -q "^kurvolin ($deb_version) " ||
    fail "the changelog's first entry is not $deb_version"
fi

readme=$root/usr/share/doc/kurvolin/README
if [ -f "$readme" ]; then
  grep -q "^## Using Kurvolin" "$readme" && grep -q "^### The command-line program" "$readme" ||
    fail "the installed README lacks the users' sections"
  if grep -nE '\]\(docs/|^## (Layout|Commands)' "$readme" >&2; then
    fail "the installed README holds pictures or developers' sections"
  fi
fi
for program in "${programs[@]}"; do
  dpkg-deb -f "$deb" Description | grep -qw -- "$program" ||
    fail "the package's description does not name $program"
done

[ "$(dpkg-deb -f "$deb" Version)" = "$deb_version" ] || fail "version $(dpkg-deb -f "$deb" Version)"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' ||
  fail "the dependencies lack Qt Widgets: $(dpkg-deb -f "$deb" Depends)"

# lintian warns that it runs as root, which CI does.
lintian --fail-on error --display-info "$deb" >"$scratch/lintian" 2>"$scratch/lintian.err" || {
  cat "$scratch/lintian.err" >&2
  fail "lintian found errors"
}
if grep -q . "$scratch/lintian"; then
  echo "package-test: lintian says:"
  sed 's/^/  /' "$scratch/lintian"
fi

if [ "$failures" -ne 0 ]; then
  echo "package-test: $failures check(s) failed" >&2
  exit 1
fi
echo "package-test: $(basename "$deb") holds what it should, and lintian finds no error"
