#!/usr/bin/env bash
# Holds the manual pages against what they describe: every option that --help lists
# stands in kurvolin-cli(1) and every option that page names is one that --help lists;
# every text of the window that the README's table of refusals quotes stands in
# kurvolin(1). Both pages must also be valid scdoc.
#
#   check_manual_pages.sh PROGRAM SOURCE_DIR
set -euo pipefail

program=$1
source_dir=$2
data="$source_dir/data"
failed=0

fail() {
  echo "check_manual_pages: $*" >&2
  failed=1
}

# A page as its reader sees the words: scdoc's marks and escapes taken out.
page_text() { sed -e 's/\\\([_*\\]\)/\1/g' -e 's/[*]//g' "$1"; }

# Whether `text` holds `word` standing alone, not as part of a longer option name.
holds_option() {
  grep -qE -- "(^|[^A-Za-z0-9-])$2([^A-Za-z0-9-]|\$)" <<<"$1"
}

help=$("$program" --help)
cli_page=$(page_text "$data/kurvolin-cli.1.scd")
help_options=$(grep -oE -- '(^|[ ,(])--?[A-Za-z][A-Za-z-]*' <<<"$help" | sed -E 's/^[ ,(]//' | sort -u)
[ -n "$help_options" ] || fail "--help lists no option"
for option in $help_options; do
  holds_option "$cli_page" "$option" || fail "kurvolin-cli(1) lacks $option, which --help lists"
done
# The page's own list: the lines that name an option, as "*--width* _PIXELS_".
page_options=$(grep -E '^\*-' "$data/kurvolin-cli.1.scd" | page_text /dev/stdin |
  grep -oE -- '(^|[ ,])--?[A-Za-z][A-Za-z-]*' | sed -E 's/^[ ,]//' | sort -u)
[ -n "$page_options" ] || fail "kurvolin-cli(1) lists no option"
for option in $page_options; do
  holds_option "$help" "$option" || fail "kurvolin-cli(1) lists $option, which --help does not"
done

# The window's texts in the README's table of refusals: the box's and the footer's
# columns, each quoted text of them.
window_page=$(page_text "$data/kurvolin.1.scd")
table=$(sed -n '/^### What is refused, and why/,/^#/p' "$source_dir/README.md" |
  grep -E '^\| ' | tail -n +2)
[ -n "$table" ] || fail "the README has no table of refusals"
texts=$(awk -F' [|] ' '{ print $2; print $3 }' <<<"$table" | grep -oE '"[^"]+"' | tr -d '"')
[ "$(wc -l <<<"$texts")" -ge 10 ] || fail "the README's table quotes too few texts: $texts"
while IFS= read -r text; do
  # A text may break across the page's lines, where one space stands in the README.
  flat=$(tr '\n\t' '  ' <<<"$window_page" | tr -s ' ')
  grep -qF -- "$text" <<<"$flat" || fail "kurvolin(1) lacks \"$text\", which the README quotes"
done <<<"$texts"

if command -v scdoc >/dev/null; then
  for page in kurvolin kurvolin-cli; do
    scdoc <"$data/$page.1.scd" >/dev/null || fail "$page(1) is no valid scdoc"
  done
fi
exit "$failed"
