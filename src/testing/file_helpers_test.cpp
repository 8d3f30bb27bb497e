// The helpers that fixtures are written and checked with: a fault here would hide one in
// every test that uses them.
#include "testing/file_helpers.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

using namespace std::string_literals;

TEST(FileHelpersTest, Utf16GivesLittleEndianUnitsWithoutAMark) {
  struct Case {
    std::string got;
    std::string bytes;
  };
  const Case cases[] = {
      {Utf16(u""), ""},
      {Utf16(u"A\u20AC"), "A\0\xAC\x20"s},
      // A lone surrogate stays as it stands, as a broken file would hold it.
      {Utf16(u"\xD800z"), "\0\xD8z\0"s},
      {Utf16(""), ""},
      // Latin-1: each byte its own character, the high ones included.
      {Utf16("A\xE4\r\n"), "A\0\xE4\0\r\0\n\0"s},
      {Utf16("LB"s + "\x03"), "L\0B\0\x03\0"s},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.bytes);
}

TEST(FileHelpersTest, EntriesAndModesAreThoseOfTheNamesThemselves) {
  TempFolder folder;
  EXPECT_EQ(Entries(folder.Name()), std::set<std::string>{});
  WriteWholeFile(folder / "plot.plt", "IN;");
  ASSERT_TRUE(std::filesystem::create_directory(folder / "sub"));
  WriteWholeFile(folder / "sub/inner.plt", "IN;");
  EXPECT_EQ(Entries(folder.Name()), (std::set<std::string>{"plot.plt", "sub"}));
  EXPECT_EQ(ReadWholeFile(folder / "plot.plt"), "IN;");
  // No expected mode is ~0u: a missing file never passes for one with some mode.
  EXPECT_EQ(ModeOf(folder / "missing.plt"), ~0u);
  EXPECT_NE(ModeOf(folder / "plot.plt"), ~0u);
}

}  // namespace
}  // namespace kurvolin
