# The part of README.md for users, as the package installs it beside the copyright: the
# introduction, "Using Kurvolin", the command-line program's section and what the trace's
# numbers are, without the pictures, which the package does not carry.
#   awk -f user-readme.awk README.md
/^## Commands/ { printing = 0; next }
/^### The command-line program/ { printing = 1 }
/^### Windows/ { printing = 0 }
/^## / && !/^## Using Kurvolin/ && !/^## Commands/ && !/^## The trace as numbers/ { printing = 0 }
NR == 1 { printing = 1 }
/^## Using Kurvolin/ || /^## The trace as numbers/ { printing = 1 }
/^### How the numbers are held/ { printing = 0 }
!printing { next }
# A picture, the table of pictures, and the note under the screenshot.
/^!\[/ || /\]\(docs\// { next }
/^\| before \| after/ || /^\| the plot \| its CSV/ { skip_rule = 1; next }
skip_rule && /^\|---/ { skip_rule = 0; next }
/^\(The picture is taken/ || /^\(A plot in the shape of/ { in_note = 1 }
in_note { if ($0 == "") in_note = 0; next }
# No two empty lines where a picture was.
$0 == "" { if (blank) next; blank = 1; print; next }
{ blank = 0; print }
