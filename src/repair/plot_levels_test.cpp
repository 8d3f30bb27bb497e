#include "repair/plot_levels.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kurvolin {
namespace {

struct LevelsCase {
  const char* name;
  std::string plot;
  LevelsFound found;
  TextPos ReferencePosition;
  std::string ReferenceText;
  std::int64_t scale_step;
};

void PrintTo(const LevelsCase& c, std::ostream* os) { *os << c.name; }

class PlotLevelsTest : public ::testing::TestWithParam<LevelsCase> {};

TEST_P(PlotLevelsTest, ReadsOnlyWhatThePlotPrints) {
  const LevelsCase& c = GetParam();
  const PlotLevels levels = ReadPlotLevels(c.plot);
  EXPECT_EQ(levels.found, c.found);
  EXPECT_EQ(levels.ReferencePosition, c.ReferencePosition);
  EXPECT_EQ(levels.ReferenceText, c.ReferenceText);
  EXPECT_EQ(levels.scale_step, c.scale_step);
  // The premise: the position is that of the first "REF", where one was read.
  if (c.ReferencePosition > 0) {
    EXPECT_EQ(c.plot.find("REF") + 1, static_cast<std::size_t>(c.ReferencePosition));
  }
}

// "REF" stands at position 15 in every plot that starts like this one; the reference and
// scale labels are those of the analyser, the slashed zeros already made plain.
const std::string kHead = "IN;PA0,7000;LB";
const std::string kScale = "\x03PU;PA4300,6650;LBLOG 10 dB/\x03PU;";
const std::string kStacked =
    "PA0,9411;LBLOG\x03PU;PA0,9411;LB\r\n10\x03PU;PA0,8945;LB\r\ndB/\x03PU;";
const std::string kReference = kHead + "REF -20.0 dBm\x03PU;";

constexpr LevelsFound kBoth = LevelsFound::Both;
constexpr LevelsFound kNoReference = LevelsFound::NoReference;
constexpr LevelsFound kNoScale = LevelsFound::NoScale;

INSTANTIATE_TEST_SUITE_P(
    Plots, PlotLevelsTest,
    ::testing::Values(
        LevelsCase{"Analyser", kHead + "REF -20.0 dBm" + kScale, kBoth, 15, "-20.0", 10},
        LevelsCase{"Stacked", kReference + kStacked, kBoth, 15, "-20.0", 10},
        // The form in which a capture brings it: the LF inside each label made a CR LF by
        // the reader, or left alone in a label the reader never split.
        LevelsCase{"StackedBareLf", kReference + "LBLOG\x03PU;LB\n5\x03PU;LB\ndB/\x03PU;", kBoth,
                   15, "-20.0", 5},
        LevelsCase{"StackedBehindSpaces", kReference + "LBLOG\x03PU;LB \r\n  2\x03PU;", kBoth, 15,
                   "-20.0", 2},
        // The stacked value is all of its label; the "dB/" label plays no part.
        LevelsCase{"StackedWithoutUnitLabel", kReference + "LBLOG\x03PU;LB\r\n10\x03PU;", kBoth, 15,
                   "-20.0", 10},
        LevelsCase{"Fraction", kHead + "REF -25.5 dBm" + kScale, kBoth, 15, "-25.5", 10},
        LevelsCase{"Positive", kHead + "REF +7 dBm" + kScale, kBoth, 15, "+7", 10},
        // Further spaces in front of the number stay in the text, as the correction finds it
        // again there; those behind it go.
        LevelsCase{"Spaces", kHead + "REF   -20.0   dBm" + kScale, kBoth, 15, "  -20.0", 10},
        LevelsCase{"NoSpaceBeforeUnit", kHead + "REF -20.0dBm" + kScale, kBoth, 15, "-20.0", 10},
        LevelsCase{"UnitAtTheEnd", "LOG 10 dB/ REF -20 dBm", kBoth, 12, "-20", 10},
        LevelsCase{"UnitThenDigit", kHead + "REF -20.0 dBm2" + kScale, kBoth, 15, "-20.0", 10},
        LevelsCase{"ScaleWithSpaces", kReference + "LBLOG   2  dB/\x03PU;", kBoth, 15, "-20.0", 2},
        LevelsCase{"ScaleBehindLineBreak", kReference + "LBLOG \r\n5 dB/\x03PU;", kBoth, 15,
                   "-20.0", 5},
        LevelsCase{"ScaleOfOne", kReference + "LBLOG 1 dB/\x03PU;", kBoth, 15, "-20.0", 1},
        LevelsCase{"ScaleLeadingZero", kReference + "LBLOG 05 dB/\x03PU;", kBoth, 15, "-20.0", 5},
        LevelsCase{"LargestScale", kReference + "LBLOG 9223372036854775807 dB/\x03PU;", kBoth, 15,
                   "-20.0", 9223372036854775807},

        // Each way the reference can be missing. The scale is not looked at then.
        LevelsCase{"Empty", "", kNoReference, 0, "", 0},
        LevelsCase{"NoReference", "IN;PA0,7000;LB-35.5 dBm" + kScale, kNoReference, 0, "", 0},
        LevelsCase{"SoftkeyFirst",
                   "IN;PA8600,6000;LBREF LEVEL\x03PU;PA8600,5850;LB\r\n-20.0 dBm\x03PU;" +
                       kReference + kScale,
                   kNoReference, 0, "", 0},
        LevelsCase{"NoSpaceBehindWord", kHead + "REF-20.0 dBm" + kScale, kNoReference, 0, "", 0},
        LevelsCase{"Millivolts", kHead + "REF 20.0 dBmV" + kScale, kNoReference, 0, "", 0},
        LevelsCase{"Microvolts", kHead + "REF 107.0 dBuV" + kScale, kNoReference, 0, "", 0},
        LevelsCase{"Volts", kHead + "REF 223.6 mV" + kScale, kNoReference, 0, "", 0},
        LevelsCase{"NoUnit", kHead + "REF -20.0\x03PU;LBLOG 10 dB/\x03PU;", kNoReference, 0, "", 0},
        LevelsCase{"UnitInNextLabel", kHead + "REF -20.0\x03PU;LBdBm" + kScale, kNoReference, 0, "",
                   0},
        LevelsCase{"NoNumber", kHead + "REF dBm" + kScale, kNoReference, 0, "", 0},
        LevelsCase{"Word", kHead + "REF F dBm" + kScale, kNoReference, 0, "", 0},
        LevelsCase{"LabelEndsBehindWord", "IN;LBREF\x03PU;LB-20.0 dBm" + kScale, kNoReference, 0,
                   "", 0},
        LevelsCase{"LineBreakInFront", kHead + "REF \r\n-20.0 dBm" + kScale, kNoReference, 0, "",
                   0},
        LevelsCase{"TabInFront", kHead + "REF \t-20.0 dBm" + kScale, kNoReference, 0, "", 0},
        LevelsCase{"PointWithoutDecimals", kHead + "REF -20. dBm" + kScale, kNoReference, 0, "", 0},
        LevelsCase{"PointFirst", kHead + "REF .5 dBm" + kScale, kNoReference, 0, "", 0},
        LevelsCase{"Comma", kHead + "REF -20,0 dBm" + kScale, kNoReference, 0, "", 0},
        LevelsCase{"TwoSigns", kHead + "REF --20 dBm" + kScale, kNoReference, 0, "", 0},
        LevelsCase{"Exponent", kHead + "REF 1e1 dBm" + kScale, kNoReference, 0, "", 0},
        LevelsCase{"WordAtTheEnd", "IN;LBREF", kNoReference, 0, "", 0},
        // An 8563E prints "RL" and no "REF" at all.
        LevelsCase{"OtherInstrument", "IN;LBRL 0dBm\x03PU;LB10dB/\x03PU;", kNoReference, 0, "", 0},

        // Each way the scale can be missing behind a good reference.
        LevelsCase{"NoScale", kReference, kNoScale, 15, "-20.0", 0},
        LevelsCase{"Linear", kReference + "LBLIN\x03PU;", kNoScale, 15, "-20.0", 0},
        LevelsCase{"ScaleFraction", kReference + "LBLOG 0.5 dB/\x03PU;", kNoScale, 15, "-20.0", 0},
        LevelsCase{"ScaleZero", kReference + "LBLOG 0 dB/\x03PU;", kNoScale, 15, "-20.0", 0},
        LevelsCase{"ScaleNegative", kReference + "LBLOG -10 dB/\x03PU;", kNoScale, 15, "-20.0", 0},
        LevelsCase{"ScaleWithoutUnit", kReference + "LBLOG 10\x03PU;", kNoScale, 15, "-20.0", 0},
        LevelsCase{"ScaleUnitInNextLabel", kReference + "LBLOG 10\x03PU;LBdB/\x03PU;", kNoScale, 15,
                   "-20.0", 0},
        LevelsCase{"ScaleNoSpace", kReference + "LBLOG10 dB/\x03PU;", kNoScale, 15, "-20.0", 0},
        LevelsCase{"ScaleTab", kReference + "LBLOG \t10 dB/\x03PU;", kNoScale, 15, "-20.0", 0},
        LevelsCase{"ScaleWord", kReference + "LBLOG x10 dB/\x03PU;", kNoScale, 15, "-20.0", 0},
        // 2^64 + 10 would wrap to 10.
        LevelsCase{"ScaleTooLarge", kReference + "LBLOG 18446744073709551626 dB/\x03PU;", kNoScale,
                   15, "-20.0", 0},
        LevelsCase{"StackedFraction", kReference + "LBLOG\x03PU;LB\r\n0.5\x03PU;LB\r\ndB/\x03PU;",
                   kNoScale, 15, "-20.0", 0},
        LevelsCase{"StackedZero", kReference + "LBLOG\x03PU;LB\r\n0\x03PU;LB\r\ndB/\x03PU;",
                   kNoScale, 15, "-20.0", 0},
        LevelsCase{"StackedWord", kReference + "LBLOG\x03PU;LB\r\nx10\x03PU;LB\r\ndB/\x03PU;",
                   kNoScale, 15, "-20.0", 0},
        LevelsCase{"StackedMoreThanNumber", kReference + "LBLOG\x03PU;LB\r\n10 dB/\x03PU;",
                   kNoScale, 15, "-20.0", 0},
        LevelsCase{"StackedTab", kReference + "LBLOG\x03PU;LB\t10\x03PU;", kNoScale, 15, "-20.0",
                   0},
        LevelsCase{"StackedEmptyLabel", kReference + "LBLOG\x03PU;LB\x03PU;LB10\x03PU;", kNoScale,
                   15, "-20.0", 0},
        LevelsCase{"StackedNoNextLabel", kReference + "LBLOG\x03PU;PA0,0;", kNoScale, 15, "-20.0",
                   0},
        LevelsCase{"StackedLabelOpen", kReference + "LBLOG\x03PU;LB10", kNoScale, 15, "-20.0", 0},
        // Only the first "LOG" counts.
        LevelsCase{"FirstScaleBroken", kReference + "LBLOG\x03PU;PA0,0;LOG 10 dB/\x03PU;", kNoScale,
                   15, "-20.0", 0},
        LevelsCase{"WordAtTheEndOfScale", kReference + "LBLOG", kNoScale, 15, "-20.0", 0}),
    [](const ::testing::TestParamInfo<LevelsCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kurvolin
