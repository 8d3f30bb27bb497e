// Windows-1252, the 8-bit code page that plot files written on Western Windows systems use:
// 16-bit units into it, as Windows itself converts them.
#pragma once

#include <string>
#include <string_view>

namespace kurvolin {

// Every character the code page cannot hold becomes one "?": a surrogate pair is one
// character, and so is a surrogate that stands alone. Nothing is mapped to a look-alike.
std::string UnitsToCp1252(std::u16string_view units);

}  // namespace kurvolin
