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

TEST(ShownNameTest, QuotesOnlyNamesWithControlCharacters) {
  const std::vector<Shown> cases = {
      {"trace.plt", "trace.plt"},
      {"", ""},
      // Spaces, quotes, shell signs and bytes beyond ASCII are no control characters.
      {"my trace 'A'.plt", "my trace 'A'.plt"},
      {"C:\\Messungen\\$x;&.plt", "C:\\Messungen\\$x;&.plt"},
      {"Pegel \xb5V \xc3\xa4.plt", "Pegel \xb5V \xc3\xa4.plt"},
      {"a\nb.plt", "'a'$'\\n''b.plt'"},
      {"\nb", "$'\\n''b'"},
      {"b\n", "'b'$'\\n'"},
      {"\x1b[31mred\x1b[0m.plt", "$'\\033''[31mred'$'\\033''[0m.plt'"},
      // A run of control characters stays in one escape.
      {"a\r\n\t\a\b\v\f.plt", "'a'$'\\r\\n\\t\\a\\b\\v\\f''.plt'"},
      {std::string("x\x01y\x1fz\x7f", 6), "'x'$'\\001''y'$'\\037''z'$'\\177'"},
      {"it's\n", "'it'\\''s'$'\\n'"},
      {"'\n'", "\\'$'\\n'\\'"},
      // The C1 controls as UTF-8 holds them: CSI, which starts an escape sequence as ESC "["
      // does, and NEL, a line end. Other characters from the same lead byte are printable.
      {"\xc2\x9b"
       "31mred.plt",
       "$'\\302\\233''31mred.plt'"},
      {"a\xc2\x85"
       "b.plt",
       "'a'$'\\302\\205''b.plt'"},
      {"\xc2\x80\xc2\x9f", "$'\\302\\200\\302\\237'"},
      {"\xc2\xa0\xc2\xb5V\xc2", "\xc2\xa0\xc2\xb5V\xc2"},
  };
  for (const Shown& row : cases) {
    EXPECT_EQ(ShownName(row.name), row.shown) << ::testing::PrintToString(row.name);
  }
}

}  // namespace
}  // namespace kurvolin
