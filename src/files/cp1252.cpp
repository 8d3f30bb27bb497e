#include "files/cp1252.hpp"

#include "files/os_file.hpp"

namespace kurvolin {

namespace {

// Bytes 80 to 9F, the only ones whose character differs from ISO 8859-1. Windows leaves
// 81, 8D, 8F, 90 and 9D undefined and passes them through as the C1 controls of the same
// value.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

constexpr char kReplacement = '?';

// The byte for one unit that is not a surrogate, or kReplacement.
char ByteFor(char16_t unit) {
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return static_cast<char>(unit);
  for (unsigned i = 0; i < 32; ++i) {
    if (kHighControls[i] == unit) return static_cast<char>(0x80 + i);
  }
  return kReplacement;
}

}  // namespace

std::string UnitsToCp1252(std::u16string_view units) {
  std::string text;
  text.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (IsHighSurrogate(unit)) {
      // A whole pair is one character beyond the code page: one replacement, not two.
      if (i + 1 < units.size() && IsLowSurrogate(units[i + 1])) ++i;
      text += kReplacement;
    } else if (IsLowSurrogate(unit)) {
      text += kReplacement;
    } else {
      text += ByteFor(unit);
    }
  }
  return text;
}

}  // namespace kurvolin
