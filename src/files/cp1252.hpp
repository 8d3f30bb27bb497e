// Windows-1252, the 8-bit code page that plot files written on Western Windows systems use,
// and 16-bit units, as Windows itself converts between them.
#pragma once

#include <string>
#include <string_view>

namespace kurvolin {

// Every character the code page cannot hold becomes one "?": a surrogate pair is one
// character, and so is a surrogate that stands alone. Nothing is mapped to a look-alike.
std::string UnitsToCp1252(std::u16string_view units);

// Every byte has its unit; the five bytes the code page leaves undefined (81, 8D, 8F, 90,
// 9D) give the control characters of the same value, as on Windows.
std::u16string Cp1252ToUnits(std::string_view text);

}  // namespace kurvolin
