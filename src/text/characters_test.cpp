#include "text/characters.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kurvolin {
namespace {

// Each class at its edges, and the bytes of a plot's 8-bit text above 127 ("\xC4" is the
// Windows-1252 "A" with diaeresis), which no locale makes a letter, digit or other case here.
TEST(Characters, Table) {
  struct Case {
    char c;
    bool digit;
    bool letter;
    char lower;
  };
  const Case cases[] = {
      {'0', true, false, '0'},        {'9', true, false, '9'},
      {'/', false, false, '/'},       {':', false, false, ':'},
      {'A', false, true, 'a'},        {'Z', false, true, 'z'},
      {'@', false, false, '@'},       {'[', false, false, '['},
      {'a', false, true, 'a'},        {'z', false, true, 'z'},
      {'`', false, false, '`'},       {'{', false, false, '{'},
      {' ', false, false, ' '},       {'\0', false, false, '\0'},
      {'\xC4', false, false, '\xC4'}, {'\xE4', false, false, '\xE4'},
      {'\xFF', false, false, '\xFF'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.c)));
    EXPECT_EQ(IsAsciiDigit(c.c), c.digit);
    EXPECT_EQ(IsAsciiLetter(c.c), c.letter);
    EXPECT_EQ(AsciiLowerCase(c.c), c.lower);
  }
  EXPECT_EQ(AsciiLowerCase(std::string_view("TRACE.PLT \xC4\xE4 Png")), "trace.plt \xC4\xE4 png");
  EXPECT_EQ(AsciiLowerCase(std::string_view("")), "");
}

TEST(Characters, SkipWhileEndsAtTheFirstCharacterOutsideTheRun) {
  struct Case {
    const char* text;
    std::size_t at;
    std::size_t end;
  };
  const Case cases[] = {
      {"123x", 0, 3}, {"123", 0, 3}, {"x123", 0, 0}, {"x123", 1, 4},
      {"", 0, 0},     {"12", 2, 2},  {"12", 5, 5},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SkipWhile(c.text, c.at, IsAsciiDigit), c.end) << c.text << " from " << c.at;
  }
}

// Only A to Z meet their lower case: a byte above 127 and its neighbour in Windows-1252's
// other case ("\xC4", "\xE4") stay two characters, as do "@" and "`" beside the letters.
TEST(Characters, SameInAnyCaseFoldsOnlyAsciiLetters) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"MHz", "mhz", true},    {"kHz", "KHZ", true}, {".PLT", ".plt", true},
      {"", "", true},          {"Hz", "Hz ", false}, {"Hz", "H", false},
      {"\xC4", "\xE4", false}, {"@", "`", false},    {"[", "{", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameInAnyCase(c.a, c.b), c.same) << c.a << " ~ " << c.b;
  }
}

}  // namespace
}  // namespace kurvolin
