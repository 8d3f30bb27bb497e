#include "cli/shown_name.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kurvolin {
namespace {

struct Shown {
  std::string name;
  std::string shown;
};

// What either spelling of names escapes: the C0 controls and DEL.
const std::vector<Shown>& ControlCases() {
  static const std::vector<Shown> cases = {
      {"trace.plt", "trace.plt"},
      // No name at all is shown as a shell writes it, so that a line still names it.
      {"", "''"},
      // Spaces, quotes and shell signs are no control characters.
      {"my trace 'A'.plt", "my trace 'A'.plt"},
      {"C:\\Messungen\\$x;&.plt", "C:\\Messungen\\$x;&.plt"},
      {"a\nb.plt", "'a'$'\\n''b.plt'"},
      {"\nb", "$'\\n''b'"},
      {"b\n", "'b'$'\\n'"},
      {"\x1b[31mred\x1b[0m.plt", "$'\\033''[31mred'$'\\033''[0m.plt'"},
      // A run of control characters stays in one escape.
      {"a\r\n\t\a\b\v\f.plt", "'a'$'\\r\\n\\t\\a\\b\\v\\f''.plt'"},
      {std::string("x\x01y\x1fz\x7f", 6), "'x'$'\\001''y'$'\\037''z'$'\\177'"},
      {"it's\n", "'it'\\''s'$'\\n'"},
      {"'\n'", "\\'$'\\n'\\'"},
  };
  return cases;
}

TEST(ShownNameTest, QuotesNamesWithControlCharactersInEitherSpelling) {
  for (const NameBytes bytes : {NameBytes::Utf8, NameBytes::CodePage}) {
    for (const Shown& row : ControlCases()) {
      EXPECT_EQ(ShownName(row.name, bytes), row.shown) << ::testing::PrintToString(row.name);
    }
  }
}

TEST(ShownNameTest, InUtf8QuotesWhatATerminalWouldTakeForAControl) {
  const std::vector<Shown> cases = {
      // Printable characters beyond ASCII, of two, three and four bytes.
      {"Pegel \xc2\xb5V \xc3\xa4.plt", "Pegel \xc2\xb5V \xc3\xa4.plt"},
      {"\xc2\xa0\xe2\x82\xac\xf0\x9f\x93\x88.plt", "\xc2\xa0\xe2\x82\xac\xf0\x9f\x93\x88.plt"},
      {"\xe2\x80\xa7\xe2\x80\xaa", "\xe2\x80\xa7\xe2\x80\xaa"},
      // The C1 controls as UTF-8 holds them: CSI, which starts an escape sequence as ESC "["
      // does, and NEL, a line end.
      {"\xc2\x9b"
       "31mred.plt",
       "$'\\302\\233''31mred.plt'"},
      {"a\xc2\x85"
       "b.plt",
       "'a'$'\\302\\205''b.plt'"},
      {"\xc2\x80\xc2\x9f", "$'\\302\\200\\302\\237'"},
      // The line and the paragraph separator end a line where they stand.
      {"a\xe2\x80\xa8"
       "b.plt",
       "'a'$'\\342\\200\\250''b.plt'"},
      {"\xe2\x80\xa9", "$'\\342\\200\\251'"},
      // A raw CSI byte, and every other byte that begins no character.
      {"\x9b"
       "2J.plt",
       "$'\\233''2J.plt'"},
      {"Pegel \xb5V.plt", "'Pegel '$'\\265''V.plt'"},
      {"caf\xe9.plt", "'caf'$'\\351''.plt'"},
      {"\xff\xfe", "$'\\377\\376'"},
      // Cut short at the end, or by a byte that continues nothing.
      {"a\xc2", "'a'$'\\302'"},
      {"a\xe2\x80", "'a'$'\\342\\200'"},
      {"\xe2\x80"
       "b",
       "$'\\342\\200''b'"},
      // Overlong forms, a surrogate and what lies beyond U+10FFFF are no characters.
      {"\xc0\xaf", "$'\\300\\257'"},
      {"\xe0\x80\xaf", "$'\\340\\200\\257'"},
      {"\xed\xa0\x80", "$'\\355\\240\\200'"},
      {"\xf4\x90\x80\x80", "$'\\364\\220\\200\\200'"},
      {"\xf5\x80\x80\x80", "$'\\365\\200\\200\\200'"},
  };
  for (const Shown& row : cases) {
    EXPECT_EQ(ShownName(row.name, NameBytes::Utf8), row.shown)
        << ::testing::PrintToString(row.name);
  }
}

// In a code page every byte from 0x80 up is a character of its own: Windows names such as
// "Messung_M\xe4rz.plt" are shown as typed.
TEST(ShownNameTest, InACodePageEveryHighByteIsACharacter) {
  const std::vector<Shown> cases = {
      {"Messung_M\xe4rz.plt", "Messung_M\xe4rz.plt"},
      {"\x9b\x85\xb5.plt", "\x9b\x85\xb5.plt"},
      {"\xe2\x80\xa8", "\xe2\x80\xa8"},
      {"\xe4\n", "'\xe4'$'\\n'"},
  };
  for (const Shown& row : cases) {
    EXPECT_EQ(ShownName(row.name, NameBytes::CodePage), row.shown)
        << ::testing::PrintToString(row.name);
  }
}

// What a POSIX shell makes of a shown name: '...' taken as it stands, \' a quote, $'...'
// with C's escapes. False when the text is none of these.
bool ReadAsShellWord(std::string_view shown, std::string* word) {
  word->clear();
  std::size_t at = 0;
  while (at < shown.size()) {
    if (shown.substr(at, 2) == "\\'") {
      *word += '\'';
      at += 2;
    } else if (shown.substr(at, 2) == "$'") {
      at += 2;
      while (at < shown.size() && shown[at] != '\'') {
        if (shown[at] != '\\' || at + 1 >= shown.size()) return false;
        const char c = shown[at + 1];
        const std::string_view simple = "abtnvfr";
        const std::string_view meant = "\a\b\t\n\v\f\r";
        if (const std::size_t i = simple.find(c); i != std::string_view::npos) {
          *word += meant[i];
          at += 2;
        } else if (at + 3 < shown.size() && c >= '0' && c <= '3') {
          *word +=
              static_cast<char>((c - '0') * 64 + (shown[at + 2] - '0') * 8 + (shown[at + 3] - '0'));
          at += 4;
        } else {
          return false;
        }
      }
      if (at >= shown.size()) return false;
      ++at;
    } else if (shown[at] == '\'') {
      const std::size_t end = shown.find('\'', at + 1);
      if (end == std::string_view::npos) return false;
      *word += shown.substr(at + 1, end - at - 1);
      at = end + 1;
    } else {
      *word += shown[at++];
    }
  }
  return true;
}

// Every name of two bytes, and every one of three that begins as a three- or four-byte
// character would: shown, it holds no control character and no byte a terminal could take
// for one, and a shell reads it back as the name.
TEST(ShownNameTest, EveryShortNameIsShownSafelyAndReadsBack) {
  std::vector<std::string> names;
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      names.push_back({static_cast<char>(first), static_cast<char>(second)});
    }
  }
  for (const unsigned char lead : {0xE0, 0xE2, 0xED, 0xEF, 0xF0, 0xF4}) {
    for (int second = 0x80; second < 0xC0; ++second) {
      for (int third = 0; third < 256; ++third) {
        names.push_back(
            {static_cast<char>(lead), static_cast<char>(second), static_cast<char>(third)});
      }
    }
  }
  for (const std::string& name : names) {
    const std::string shown = ShownName(name, NameBytes::Utf8);
    // The premise: what is shown is clean UTF-8 without controls, so showing it again
    // leaves it as it is.
    ASSERT_EQ(ShownName(shown, NameBytes::Utf8), shown) << ::testing::PrintToString(name);
    if (shown != name) {
      std::string back;
      ASSERT_TRUE(ReadAsShellWord(shown, &back)) << shown;
      ASSERT_EQ(back, name) << shown;
    }
  }
}

}  // namespace
}  // namespace kurvolin
