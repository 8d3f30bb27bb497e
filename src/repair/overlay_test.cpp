#include "repair/overlay.hpp"

#include <gtest/gtest.h>

#include <string>

#include "testing/plot_fixtures.hpp"

namespace kurvolin {
namespace {

struct OverlayCase {
  const char* name;
  std::string plot;
  std::string AttenuationText;
  TextPos ReferencePosition;
  std::string ReferenceText;
  std::string NewReferenceText;
  std::string top, middle, bottom;
};

void PrintTo(const OverlayCase& c, std::ostream* os) { *os << c.name; }

class OverlayTest : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(OverlayTest, AppendsOverlayAndFindsReference) {
  const OverlayCase& c = GetParam();
  std::string PlotText = c.plot;
  const PlotLevels levels = ReadPlotLevels(PlotText);
  ASSERT_EQ(levels.found, LevelsFound::Both);
  const ReferenceLevel level = AppendOverlay(PlotText, levels, c.AttenuationText);
  EXPECT_EQ(level.ReferencePosition, c.ReferencePosition);
  EXPECT_EQ(level.ReferenceText, c.ReferenceText);
  EXPECT_EQ(level.NewReferenceText, c.NewReferenceText);
  EXPECT_EQ(PlotText, c.plot + ExpectedOverlay(c.top, c.middle, c.bottom));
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
        // Trailing spaces go.
        OverlayCase{"ReferenceWithSpaces", kHead + "REF  -20.0   dBm\x03PU;LBLOG 5 dB/\x03PU;",
                    "0.0", 15, " -20.0", "-20.0", "-20", "-40", "-60"},
        OverlayCase{"EmptyAttenuation", kHead + "REF -20.0 dBm\x03PU;LBLOG 10 dB/\x03PU;", "", 15,
                    "-20.0", "-20.0", "-20", "-60", "-100"},
        OverlayCase{"AttenuationNotANumber", kHead + "REF -20.0 dBm\x03PU;LBLOG 10 dB/\x03PU;",
                    "abc", 15, "-20.0", "-20.0", "-20", "-60", "-100"},
        // A decimal comma counts as the point.
        OverlayCase{"AttenuationDecimalComma", kHead + "REF -20.0 dBm\x03PU;LBLOG 10 dB/\x03PU;",
                    "10,5", 15, "-20.0", "-9.5", "-9", "-49", "-89"},
        // "LOG" in a label of its own: the scale stands in the next label, behind its
        // line breaks and spaces.
        OverlayCase{"StackedScale",
                    kHead + "REF -20.0 dBm\x03PU;PA0,6800;LBLOG\x03PU;PA0,6800;LB\r\n10\x03PU;"
                            "PA0,6700;LB\r\ndB/\x03PU;",
                    "0.0", 15, "-20.0", "-20.0", "-20", "-60", "-100"},
        OverlayCase{"StackedScaleBehindBlanks",
                    kHead + "REF -20.0 dBm\x03PU;LBLOG\x03PU;LB \r\n \r\n5\x03PU;LBdB/\x03PU;",
                    "0.0", 15, "-20.0", "-20.0", "-20", "-40", "-60"},
        // The stacked value is all of the next label, wherever a "dB" stands.
        OverlayCase{"StackedScaleWithoutUnit",
                    kHead + "REF -20.0 dBm\x03PU;LBLOG\x03PU;LB\r\n10\x03PU;", "0.0", 15, "-20.0",
                    "-20.0", "-20", "-60", "-100"},
        OverlayCase{"LoneWordUnitBeforeNextLabel",
                    kHead + "REF -20.0 dBm\x03PU;LBLOG\x03 10 dB/;LB5\x03PU;", "0.0", 15, "-20.0",
                    "-20.0", "-20", "-40", "-60"},
        OverlayCase{"ScaleWithSpaces", kHead + "REF -20.0 dBm\x03PU;LBLOG   2  dB/\x03PU;", "0.0",
                    15, "-20.0", "-20.0", "-20", "-28", "-36"},
        // Label values are 64-bit and wrap: 4 and 8 times the largest scale are -4 and -8.
        OverlayCase{"ScaleWraps",
                    kHead + "REF -20.0 dBm\x03PU;LBLOG 9223372036854775807 dB/\x03PU;", "0.0", 15,
                    "-20.0", "-20.0", "-20", "-16", "-12"}),
    [](const ::testing::TestParamInfo<OverlayCase>& info) { return std::string(info.param.name); });

// A plot that draws its frame elsewhere gets the whole overlay on that frame; the levels
// are read as on any plot.
TEST(OverlayOnFrameTest, PlacesOverlayOnPlotsFrame) {
  const std::string plot =
      "OP;PU;PA1315,1025;PD;PA14466,1025,14466,10343,1315,10343,1315,1025;PU;"
      "PA60,10600;LBREF -30.0 dBm\x03PU;PA60,9400;LBLOG\x03PU;PA60,9400;LB\r\n10\x03PU;"
      "PA60,8950;LB\r\ndB/\x03PU;";
  std::string PlotText = plot;
  const ReferenceLevel level = AppendOverlay(PlotText, ReadPlotLevels(plot), "10");
  EXPECT_EQ(level.frame, (GraticuleFrame{1315, 1025, 14466, 10343}));
  EXPECT_EQ(level.ReferencePosition, 84);
  EXPECT_EQ(level.NewReferenceText, "-20.0");
  EXPECT_EQ(PlotText, plot + ExpectedOverlayOnLargeFrame("-20", "-60", "-100"));
  // The premise: "REF" stands where the case says.
  EXPECT_EQ(plot.substr(83, 3), "REF");
}

// The analyser's own frame, drawn by the plot or not drawn at all, leaves the overlay as
// it is written.
TEST(OverlayOnFrameTest, AnalyserFrameOrNoneKeepsOverlay) {
  for (const std::string plot :
       {"IN;SP1;PA1270,900;PD;PA8490,900,8490,6547,1270,6547,1270,900;PU;", "IN;SP1;PU;"}) {
    const std::string annotated = plot + "LBREF 0 dBm\x03PU;LBLOG 10 dB/\x03PU;";
    std::string PlotText = annotated;
    const ReferenceLevel level = AppendOverlay(PlotText, ReadPlotLevels(annotated), "0.0");
    EXPECT_EQ(level.frame, kAnalyserFrame);
    EXPECT_EQ(PlotText, annotated + ExpectedOverlay("0", "-40", "-80"));
  }
}

}  // namespace
}  // namespace kurvolin
