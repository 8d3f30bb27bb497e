#include "repair/overlay.hpp"

#include <gtest/gtest.h>

#include <string>

#include "repair/plot_fixtures.hpp"

namespace kurvolin {
namespace {

struct OverlayCase {
  const char* Name;
  std::string Plot;
  std::string AttenuationText;
  TextPos ReferencePosition;
  std::string ReferenceText;
  std::string NewReferenceText;
  std::string Top, Middle, Bottom;
};

void PrintTo(const OverlayCase& c, std::ostream* os) { *os << c.Name; }

class OverlayTest : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(OverlayTest, AppendsOverlayAndFindsReference) {
  const OverlayCase& c = GetParam();
  std::string PlotText = c.Plot;
  const ReferenceLevel Level = AppendOverlay(PlotText, c.AttenuationText);
  EXPECT_EQ(Level.ReferencePosition, c.ReferencePosition);
  EXPECT_EQ(Level.ReferenceText, c.ReferenceText);
  EXPECT_EQ(Level.NewReferenceText, c.NewReferenceText);
  EXPECT_EQ(PlotText, c.Plot + ExpectedOverlay(c.Top, c.Middle, c.Bottom));
}

// "REF" stands at position 15 in every plot that starts like this one.
const std::string kHead = "IN;PA0,7000;LB";

INSTANTIATE_TEST_SUITE_P(
    Levels, OverlayTest,
    ::testing::Values(
        OverlayCase{"InitialField", kHead + "REF -20.0 dBm\x03PU;LBLOG 10 dB/\x03PU;", "0.0", 15,
                    "-20.0", "-20.0", "-20", "-60", "-100"},
        OverlayCase{"Attenuation10", kHead + "REF -20.0 dBm\x03PU;LBLOG 10 dB/\x03PU;", "10", 15,
                    "-20.0", "-10.0", "-10", "-50", "-90"},
        // The attenuation keeps its fraction; the labels drop it toward zero.
        OverlayCase{"AttenuationFraction", kHead + "REF -20.0 dBm\x03PU;LBLOG 10 dB/\x03PU;",
                    "10.5", 15, "-20.0", "-9.5", "-9", "-49", "-89"},
        OverlayCase{"PositiveFractionTowardZero", kHead + "REF -0.5 dBm\x03PU;LBLOG 10 dB/\x03PU;",
                    "10", 15, "-0.5", "9.5", "9", "-31", "-71"},
        // The reference keeps its fraction too, and the labels follow the kept fraction.
        OverlayCase{"ReferenceFraction", kHead + "REF -25.5 dBm\x03PU;LBLOG 10 dB/\x03PU;", "10",
                    15, "-25.5", "-15.5", "-15", "-55", "-95"},
        OverlayCase{"ReferenceFractionNoAttenuation",
                    kHead + "REF -25.5 dBm\x03PU;LBLOG 10 dB/\x03PU;", "0.0", 15, "-25.5", "-25.5",
                    "-25", "-65", "-105"},
        OverlayCase{"ReferenceFractionRoundsUp", kHead + "REF 25.5 dBm\x03PU;LBLOG 10 dB/\x03PU;",
                    "0.5", 15, "25.5", "26.0", "26", "-14", "-54"},
        // Trailing spaces go; the analyser's leading CR LF does not stop the value.
        OverlayCase{"ReferenceBehindLineBreak",
                    kHead + "REF \r\n-20.0   dBm\x03PU;LBLOG 5 dB/\x03PU;", "0.0", 15, "\r\n-20.0",
                    "-20.0", "-20", "-40", "-60"},
        OverlayCase{"EmptyAttenuation", kHead + "REF -20.0 dBm\x03PU;LBLOG 10 dB/\x03PU;", "", 15,
                    "-20.0", "-20.0", "-20", "-60", "-100"},
        OverlayCase{"AttenuationNotANumber", kHead + "REF -20.0 dBm\x03PU;LBLOG 10 dB/\x03PU;",
                    "abc", 15, "-20.0", "-20.0", "-20", "-60", "-100"},
        OverlayCase{"AttenuationDecimalComma", kHead + "REF -20.0 dBm\x03PU;LBLOG 10 dB/\x03PU;",
                    "10,5", 15, "-20.0", "-10.0", "-10", "-50", "-90"},
        // Without "REF" the value runs from position 4 to the first "dBm".
        OverlayCase{"NoReference", "IN;-35.5 x dBm\x03PU;LBLOG 10 dB/\x03PU;", "10", 0, "-35.5 x",
                    "-25.5", "-25", "-65", "-105"},
        OverlayCase{"NoReferenceNoUnit", "IN;-35.5\x03PU;LBLOG 10 dB/\x03PU;", "10", 0, "", "10.0",
                    "10", "-30", "-70"},
        // "REF" without a "dBm" behind it: the value is the attenuation alone.
        OverlayCase{"ReferenceWithoutUnit", kHead + "REF -20.0\x03PU;LBLOG 10 dB/\x03PU;", "10.5",
                    15, "", "10.5", "10", "-30", "-70"},
        // Without "LOG" the scale runs from position 4 to the first "dB", "dBm" included.
        OverlayCase{"NoScale", kHead + "REF -20.0 dBm\x03PU;", "0.0", 15, "-20.0", "-20.0", "-20",
                    "-20", "-20"},
        OverlayCase{"NoScaleDigitsAtFour", "IN;5 REF -20.0 dBm\x03PU;", "0.0", 6, "-20.0", "-20.0",
                    "-20", "-40", "-60"},
        OverlayCase{"ScaleFraction", kHead + "REF -20.0 dBm\x03PU;LBLOG 0.5 dB/\x03PU;", "0.0", 15,
                    "-20.0", "-20.0", "-20", "-20", "-20"},
        OverlayCase{"ScaleWithSpaces", kHead + "REF -20.0 dBm\x03PU;LBLOG   2  dB/\x03PU;", "0.0",
                    15, "-20.0", "-20.0", "-20", "-28", "-36"},
        // Label values are 64-bit and wrap: 4 and 8 times the largest scale are -4 and -8.
        OverlayCase{"ScaleWraps",
                    kHead + "REF -20.0 dBm\x03PU;LBLOG 9223372036854775807 dB/\x03PU;", "0.0", 15,
                    "-20.0", "-20.0", "-20", "-16", "-12"},
        OverlayCase{"EmptyPlot", "", "0.0", 0, "", "0.0", "0", "0", "0"}),
    [](const ::testing::TestParamInfo<OverlayCase>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace kurvolin
