// File names as the program's messages show them.
#pragma once

#include <string>
#include <string_view>

namespace kurvolin {

// How the bytes of a name become characters on the terminal the messages go to.
enum class NameBytes {
  Utf8,      // Linux: names and terminals in UTF-8
  CodePage,  // Windows: each byte one character of the system's code page
};

// `name` as it can stand in a line on a terminal. A name of printable characters alone is
// shown as it is, spaces and all, and the empty name as ''. Any other is quoted as GNU ls
// quotes it in its shell-escape style, so that the line stays one line, nothing reaches
// the terminal as a command, and the text pasted into a POSIX shell is the name again:
// printable runs in '...', each "'" as \', the rest in $'...' as C writes it (\n, \t,
// \033, \177, and the bytes of a character one by one, \302\233). Escaped are the C0
// controls and DEL, and in UTF-8 also the C1 controls (a terminal takes U+009B for CSI as
// it takes ESC "["), the line and paragraph separators U+2028 and U+2029, and every byte
// that begins no valid sequence (a raw 0x9B is CSI to a terminal in an 8-bit mode).
std::string ShownName(std::string_view name, NameBytes bytes);

// ShownName for this system's names: UTF-8 on POSIX systems, the code page on Windows.
std::string ShownName(std::string_view name);

}  // namespace kurvolin
