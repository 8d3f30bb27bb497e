#include "render/hpgl/commands.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kurvolin::hpgl {
namespace {

int NameOf(const std::string& mnemonic) { return Mnemonic(mnemonic[0], mnemonic[1]); }

// What polygon mode allows: the moves that build the polygon, and every setting; not what
// draws a shape or a character of its own.
TEST(CommandTableTest, PolygonModeAllowsWhatBuildsThePolygon) {
  for (const std::string mnemonic :
       {"EA", "ER", "RA", "RR", "WG", "EW", "EP", "FP", "LB", "UC", "XT", "YT"}) {
    const Command* command = CommandNamed(NameOf(mnemonic));
    ASSERT_NE(command, nullptr) << mnemonic;
    EXPECT_FALSE(command->in_polygon_mode) << mnemonic;
  }
  for (const std::string mnemonic :
       {"PA", "PR", "PU", "PD", "PE", "CI", "AA", "AR", "PM", "SP", "LT", "PW", "PC", "FT",
        "IN", "DF", "IP", "SC", "IW", "RO", "SI", "DI", "LO", "DT", "SM", "TL", "OP", "VS"}) {
    const Command* command = CommandNamed(NameOf(mnemonic));
    ASSERT_NE(command, nullptr) << mnemonic;
    EXPECT_TRUE(command->in_polygon_mode) << mnemonic;
  }
}

TEST(CommandTableTest, EachCommandIsFoundUnderItsOwnName) {
  for (char a = 'A'; a <= 'Z'; ++a) {
    for (char b = 'A'; b <= 'Z'; ++b) {
      const Command* command = CommandNamed(Mnemonic(a, b));
      if (command != nullptr) {
        EXPECT_EQ(command->name, Mnemonic(a, b)) << a << b;
      }
    }
  }
  EXPECT_EQ(CommandNamed(NameOf("ZZ")), nullptr);
  EXPECT_EQ(CommandNamed(NameOf("pa")), nullptr);  // the scanner gives upper case
  EXPECT_EQ(CommandNamed(Mnemonic('P', '1')), nullptr);
}

}  // namespace
}  // namespace kurvolin::hpgl
