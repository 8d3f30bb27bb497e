#include "files/latin1_utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kurvolin {
namespace {

struct Decoding {
  std::string bytes;
  std::string text;
};

TEST(Latin1Utf8Test, DecodesALineByItsRules) {
  const Decoding cases[] = {
      {"plain", "plain"},
      {"\xC3\xA4", "\xE4"},
      {"\xC2\xB0", "\xB0"},
      {"\xE2\x82\xAC", "?"},
      {"a\xC3\xA4"
       "b",
       "a\xE4"
       "b"},
      // Two bytes with a value beyond FF.
      {"\xC4\x80", "?"},
      {"\xDF\xBF", "?"},
      // An overlong form is not refused: its value is taken.
      {"\xC1\x81", "A"},
      // A two-byte lead without its continuation: "?" and the next byte stands for itself.
      {"\xC3"
       "A",
       "?A"},
      {"\xC3\xC3\xA4", "?\xE4"},
      // Lead bytes whose sequence would run past the line's end vanish.
      {"\xC3", ""},
      {"x\xE2\x82", "x"},
      {"x\xF0\x9F\x98", "x"},
      // Longer sequences take only the continuation bytes right behind them.
      {"\xE2"
       "AB",
       "?AB"},
      {"\xE2\x82"
       "A",
       "?A"},
      {"\xE2\x82\xAC\x80", "?"},
      {"\xF0\x9F\x98\x80", "?"},
      {"\xF0\x9F"
       "AB",
       "?AB"},
      {"\xF7\x80\x80\x80\x80"
       "A",
       "?A"},
      // Stray continuation bytes and bytes no lead can be.
      {"\x80"
       "A\xBF",
       "A"},
      {"\xF8\xF9\xFE\xFF"
       "A",
       "A"},
      {"\xF8\x80\x80\x80"
       "A",
       "A"},
      {"", ""},
      // A long ASCII run before and after the first multi-byte sequence.
      {"abcdefg\xC3\xA4", "abcdefg\xE4"},
      {"abcdefgh\xC3\xA4", "abcdefgh\xE4"},
      {"abcdefghijklmnop\xE2\x82\xAC"
       "abcdefghij\xC3\xA4",
       "abcdefghijklmnop?abcdefghij\xE4"},
  };
  for (const Decoding& c : cases) {
    EXPECT_EQ(Utf8LineToLatin1(c.bytes), c.text) << testing::PrintToString(c.bytes);
  }
}

// Each Latin-1 character written as UTF-8, one or two bytes, comes back as its byte.
TEST(Latin1Utf8Test, EveryLatin1CharacterComesBack) {
  std::string all;
  std::string utf8;
  for (unsigned b = 1; b < 256; ++b) {
    all += static_cast<char>(b);
    if (b < 0x80) {
      utf8 += static_cast<char>(b);
    } else {
      utf8 += static_cast<char>(0xC0 | (b >> 6));
      utf8 += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  EXPECT_EQ(Utf8LineToLatin1(utf8), all);
}

}  // namespace
}  // namespace kurvolin
