// UTF-8 lines read into 8-bit text, with ISO 8859-1 as the 8-bit character set: characters
// up to U+00FF keep their byte, every other becomes "?".
#pragma once

#include <string>
#include <string_view>

namespace kurvolin {

// Decodes one line. A sequence is judged within the line only: a lead byte whose sequence
// would run past the line's end, a stray continuation byte and the bytes F8 to FF vanish.
std::string Utf8LineToLatin1(std::string line);

}  // namespace kurvolin
