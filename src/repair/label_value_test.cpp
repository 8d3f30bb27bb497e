#include "repair/label_value.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kurvolin {
namespace {

struct LabelCase {
  const char* name;
  std::string PlotText;
  TextPos label_start;
  std::string prefix;
  std::string new_value;
  std::optional<std::string> ValueText;  // what the rule is given; none when not called
  std::string expected;
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.name; }

class LabelValueTest : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LabelValueTest, ReplacesValueInsideItsLabel) {
  const LabelCase& c = GetParam();
  std::string PlotText = c.PlotText;
  std::optional<std::string> seen;
  const std::optional<std::string> result =
      ReplaceLabelValue(PlotText, c.label_start, c.prefix, [&](std::string_view ValueText) {
        seen = std::string(ValueText);
        return c.new_value;
      });
  EXPECT_EQ(seen, c.ValueText);
  EXPECT_EQ(PlotText, c.expected);
  if (c.ValueText) {
    EXPECT_EQ(result, c.new_value);
  } else {
    EXPECT_EQ(result, std::nullopt);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Labels, LabelValueTest,
    ::testing::Values(
        LabelCase{"SoftkeyValue", "PA0,0;LB\r\n-20.0 dBm\x03PU;", 7, "\r\n", "-10.0", "\r\n-20.0",
                  "PA0,0;LB\r\n-10.0 dBm\x03PU;"},
        LabelCase{"ValueGetsLineBreak", "LB-45.37 dBm\x03PU;", 1, "\r\n", "-35.37", "-45.37",
                  "LB\r\n-35.37 dBm\x03PU;"},
        LabelCase{"MarkerLabel", "PU;LB   -45.37 dBm\x03PU;LBMKR", 4, "   ", "-35.37", "   -45.37",
                  "PU;LB   -35.37 dBm\x03PU;LBMKR"},
        // At most one character between "LB" and "dBm": nothing to remove.
        LabelCase{"OneCharacterOnly", "LB dBm\x03PU;", 1, "\r\n", "10.0", "",
                  "LB\r\n10.0 dBm\x03PU;"},
        LabelCase{"NothingBetween", "LBdBm\x03PU;", 1, "\r\n", "10.0", "", "LB\r\n10.0dBm\x03PU;"},
        // The coordinate in front ends in the value, and stays.
        LabelCase{"CoordinateEndsInValue", "PA8650,6150;LB0 dBm\x03PU;", 13, "\r\n", "10.0", "0",
                  "PA8650,6150;LB\r\n10.0 dBm\x03PU;"},
        // Copies of the value stand two characters in front of "LB" (the coordinate's 5) and
        // in the next label; only the one read goes.
        LabelCase{"ValueAlsoAroundLabel", "LB5 dBm\x03PU;PA0,5;LB5 dBm\x03PU;LB5 dBm\x03PU;", 18,
                  "   ", "7", "5", "LB5 dBm\x03PU;PA0,5;LB   7 dBm\x03PU;LB5 dBm\x03PU;"},
        // The label ends where its text ends; an ETX in front of "LB" is the previous one's.
        LabelCase{"EtxJustInFrontOfLabel", "PU;\x03LB5 dBm\x03PU;", 5, "   ", "7", "5",
                  "PU;\x03LB   7 dBm\x03PU;"},
        // An empty label, its ETX right behind "LB", and one of one character.
        LabelCase{"EmptyLabel", "LB\x03PU;PA0,0;LB-20.0 dBm\x03PU;", 1, "\r\n", "-10.0",
                  std::nullopt, "LB\x03PU;PA0,0;LB-20.0 dBm\x03PU;"},
        LabelCase{"OneCharacterLabel", "LBx\x03PU;PA0,0;LB-20.0 dBm\x03PU;", 1, "\r\n", "-10.0",
                  std::nullopt, "LBx\x03PU;PA0,0;LB-20.0 dBm\x03PU;"},
        // A label without a level of its own keeps what it says, and so does the next one.
        LabelCase{"NoUnitInLabel", "LB-20.0\x03PU;PA0,0;LB-45.37 dBm\x03PU;", 1, "\r\n", "-10.0",
                  std::nullopt, "LB-20.0\x03PU;PA0,0;LB-45.37 dBm\x03PU;"},
        LabelCase{"LabelEndInFrontOfUnit",
                  "LB-20.0\x03"
                  "dBm\x03PU;",
                  1, "\r\n", "-10.0", std::nullopt,
                  "LB-20.0\x03"
                  "dBm\x03PU;"},
        LabelCase{"NoUnitAnywhere", "LB-20.0 dBm;PU;", 1, "\r\n", "-10.0", std::nullopt,
                  "LB-20.0 dBm;PU;"},
        LabelCase{"MarkerLabelItself", "LBMKR 88.50 MHz\x03PU;LB dBm\x03PU;", 1, "   ", "-35.37",
                  std::nullopt, "LBMKR 88.50 MHz\x03PU;LB dBm\x03PU;"}),
    [](const ::testing::TestParamInfo<LabelCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kurvolin
