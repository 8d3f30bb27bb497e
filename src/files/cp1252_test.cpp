/*
 * Checks the conversion of 16-bit units to Windows-1252 from three sides. A table of pairs pins
 * single bytes at the edges of the ranges, a sweep over the 16-bit units shows that no byte is
 * produced twice, and a list of short texts fixes how many question marks surrogates and other
 * unmappable units leave.
 */
#include "files/cp1252.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace kurvolin {
namespace {

struct Mapping {
  unsigned char byte;
  char16_t unit;
};

// The bytes where Windows-1252 leaves ISO 8859-1, and the ends of the plain ranges.
constexpr Mapping kMappings[] = {
    {0x00, 0x0000}, {0x7F, 0x007F}, {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A},
    {0x8A, 0x0160}, {0x8D, 0x008D}, {0x8E, 0x017D}, {0x8F, 0x008F}, {0x90, 0x0090},
    {0x91, 0x2018}, {0x96, 0x2013}, {0x99, 0x2122}, {0x9C, 0x0153}, {0x9D, 0x009D},
    {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xB0, 0x00B0}, {0xE4, 0x00E4}, {0xFF, 0x00FF},
};

TEST(Cp1252Test, MapsEachUnitToItsByte) {
  for (const Mapping& m : kMappings) {
    EXPECT_EQ(UnitsToCp1252(std::u16string(1, m.unit)), std::string(1, static_cast<char>(m.byte)))
        << int{m.byte};
  }
}

// Every byte stands for exactly one character: no two units share a byte, and only "?"
// itself gives a "?" that is no replacement.
TEST(Cp1252Test, EveryByteComesFromOneUnitAlone) {
  std::map<char, char16_t> unit_of;
  // The counter is wider than char16_t, which would wrap from 0xFFFF to 0 and never end the loop.
  for (unsigned unit = 0; unit < 0x10000; ++unit) {
    const auto u = static_cast<char16_t>(unit);
    if (u == u'?' || (u >= 0xD800 && u <= 0xDFFF)) continue;
    const std::string byte = UnitsToCp1252(std::u16string(1, u));
    ASSERT_EQ(byte.size(), 1u) << unit;
    if (byte != "?") {
      EXPECT_TRUE(unit_of.emplace(byte[0], u).second) << unit;
    }
  }
  // 256 byte values less 0x3F, the question mark skipped above, leave 255. A smaller count means
  // that some byte is never produced.
  EXPECT_EQ(unit_of.size(), 255u);
}

struct Unmappable {
  const char* what;
  std::u16string units;
  std::string text;
};

TEST(Cp1252Test, EachCharacterItCannotHoldBecomesOneQuestionMark) {
  const Unmappable cases[] = {
      {"the C1 control that 80 does not give", u"\u0080", "?"},
      {"a letter beyond the code page", u"a\u0100b", "a?b"},
      {"no look-alike for a Greek letter", u"\u03A9", "?"},
      {"a surrogate pair is one character", u"x\xD83D\xDE00y", "x?y"},
      {"a lone high surrogate", u"x\xD83Dy", "x?y"},
      {"a lone low surrogate", u"x\xDE00y", "x?y"},
      {"a high surrogate at the end", u"x\xD83D", "x?"},
      {"two high surrogates, then a low one", u"\xD83D\xD83D\xDE00", "??"},
      {"a low surrogate before a high one", u"\xDE00\xD83D", "??"},
  };
  for (const Unmappable& c : cases) EXPECT_EQ(UnitsToCp1252(c.units), c.text) << c.what;
}

}  // namespace
}  // namespace kurvolin
