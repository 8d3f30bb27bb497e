// File names as the program's messages show them.
#pragma once

#include <string>
#include <string_view>

namespace kurvolin {

// `name` as it can stand in a line on a terminal. A name without control characters (C0,
// DEL, and the C1 controls in UTF-8) is shown as it is, spaces and all. One with them is
// quoted as GNU ls quotes it in its shell-escape style, so that the line stays one line,
// nothing reaches the terminal as a command, and the text pasted into a POSIX shell is the
// name again: printable runs in '...', each "'" as \', control characters in $'...' as C
// does (\n, \t, \033, \177; a C1 control byte by byte, \302\233).
std::string ShownName(std::string_view name);

}  // namespace kurvolin
