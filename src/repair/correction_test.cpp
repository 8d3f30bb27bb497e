#include "repair/correction.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "testing/plot_fixtures.hpp"

namespace kurvolin {
namespace {

// Every plot that the correction sees ends in the overlay; its level labels are the
// nearest "dBm" behind any label that has none of its own.
const std::string kTail = ExpectedOverlay("-10", "-50", "-90");

struct CorrectionCase {
  const char* name;
  std::string body;
  std::string AttenuationText;
  ReferenceLevel level;
  std::string expected_body;
  // Whether the repair refuses the case's plot for want of a reference level, and so never
  // hands the correction its record: the case shows what the correction alone makes of it.
  bool refused = false;
};

void PrintTo(const CorrectionCase& c, std::ostream* os) { *os << c.name; }

class CorrectionTest : public ::testing::TestWithParam<CorrectionCase> {};

TEST_P(CorrectionTest, CorrectsLevelsAndAppendsNote) {
  const CorrectionCase& c = GetParam();
  std::string PlotText = c.body + kTail;
  CorrectLevels(PlotText, c.AttenuationText, c.level, true);
  EXPECT_EQ(PlotText, c.expected_body + kTail + std::string(kExpectedNote));
}

// Each case's record is the one AppendOverlay finds in the case's plot, so that no case
// corrects with a level that no plot could give; or the repair refuses the plot before.
// The cases print no scale, which plays no part in the correction.
TEST_P(CorrectionTest, LevelIsTheOneTheOverlayFinds) {
  const CorrectionCase& c = GetParam();
  std::string PlotText = c.body + "PA0,6800;LBLOG 10 dB/\x03PU;";
  const PlotLevels levels = ReadPlotLevels(PlotText);
  if (c.refused) {
    EXPECT_EQ(levels.found, LevelsFound::NoReference);
    return;
  }
  ASSERT_EQ(levels.found, LevelsFound::Both);
  const ReferenceLevel found = AppendOverlay(PlotText, levels, c.AttenuationText);
  EXPECT_EQ(found.ReferencePosition, c.level.ReferencePosition);
  EXPECT_EQ(found.ReferenceText, c.level.ReferenceText);
  EXPECT_EQ(found.NewReferenceText, c.level.NewReferenceText);
  EXPECT_EQ(found.frame, c.level.frame);
}

// The reference annotation ("REF" at 15), the softkey, the readout and the marker label.
const std::string kReference = "IN;PA0,7000;LBREF -20.0 dBm\x03PU;";
const std::string kSoftkey = "PA8600,6000;LBREF LEVEL\x03PU;PA8600,5850;LB\r\n-20.0 dBm\x03PU;";
const std::string kReadout =
    "PA5600,6650;LBMARKER\x03PU;PA5600,6500;LB88.50 MHz\x03PU;PA5600,6350;LB-45.37 dBm\x03PU;";
const std::string kMarker = "PA1480,4050;LB   -45.37 dBm\x03PU;PA1480,3950;LBMKR\x03PU;";
const std::string kDelta = "PD;PR71,140;PR71,-140;PR-143,0;PU;PR144,0;;LB\x03PU;";

const ReferenceLevel kMinus20By10{15, "-20.0", "-10.0"};

INSTANTIATE_TEST_SUITE_P(
    Levels, CorrectionTest,
    ::testing::Values(
        CorrectionCase{"AllFour", kReference + kSoftkey + kReadout + kMarker, "10", kMinus20By10,
                       "IN;PA0,7000;LBREF -10.0 dBm\x03PU;"
                       "PA8600,6000;LBREF LEVEL\x03PU;PA8600,5850;LB\r\n-10.0 dBm\x03PU;"
                       "PA5600,6650;LBMARKER\x03PU;PA5600,6500;LB88.50 MHz\x03PU;PA5600,6350;LB\r\n"
                       "-35.37 dBm\x03PU;"
                       "PA1480,4050;LB   -35.37 dBm\x03PU;PA1480,3950;LBMKR\x03PU;"},
        // The numbers stay; each value is reformatted, the readout behind a line break.
        CorrectionCase{"InitialField",
                       kReference + "PA8600,6000;LBREF LEVEL\x03PU;PA8600,5850;LB-20 dBm\x03PU;" +
                           kReadout + kMarker,
                       "0.0",
                       {15, "-20.0", "-20.0"},
                       "IN;PA0,7000;LBREF -20.0 dBm\x03PU;"
                       "PA8600,6000;LBREF LEVEL\x03PU;PA8600,5850;LB\r\n-20.0 dBm\x03PU;"
                       "PA5600,6650;LBMARKER\x03PU;PA5600,6500;LB88.50 MHz\x03PU;PA5600,6350;LB\r\n"
                       "-45.37 dBm\x03PU;"
                       "PA1480,4050;LB   -45.37 dBm\x03PU;PA1480,3950;LBMKR\x03PU;"},
        // A delta marker's readouts are level differences, which an attenuator leaves alone.
        CorrectionCase{"DeltaMarker", kReference + kSoftkey + kReadout + kDelta + kMarker, "10",
                       kMinus20By10,
                       "IN;PA0,7000;LBREF -10.0 dBm\x03PU;"
                       "PA8600,6000;LBREF LEVEL\x03PU;PA8600,5850;LB\r\n-10.0 dBm\x03PU;" +
                           kReadout + kDelta + kMarker},
        // Without a readout the marker label's own level is corrected, with or without the
        // softkey.
        CorrectionCase{"MarkerLabelWithoutReadout", kReference + kSoftkey + kMarker, "10",
                       kMinus20By10,
                       "IN;PA0,7000;LBREF -10.0 dBm\x03PU;"
                       "PA8600,6000;LBREF LEVEL\x03PU;PA8600,5850;LB\r\n-10.0 dBm\x03PU;"
                       "PA1480,4050;LB   -35.37 dBm\x03PU;PA1480,3950;LBMKR\x03PU;"},
        CorrectionCase{"MarkerLabelWithoutReadoutOrSoftkey",
                       kReference + kMarker,
                       "10.5",
                       {15, "-20.0", "-9.5"},
                       "IN;PA0,7000;LBREF -9.5 dBm\x03PU;"
                       "PA1480,4050;LB   -34.87 dBm\x03PU;PA1480,3950;LBMKR\x03PU;"},
        // A decimal comma counts as the point, in every value corrected.
        CorrectionCase{"DecimalComma",
                       kReference + kSoftkey + kReadout + kMarker,
                       "10,5",
                       {15, "-20.0", "-9.5"},
                       "IN;PA0,7000;LBREF -9.5 dBm\x03PU;"
                       "PA8600,6000;LBREF LEVEL\x03PU;PA8600,5850;LB\r\n-9.5 dBm\x03PU;"
                       "PA5600,6650;LBMARKER\x03PU;PA5600,6500;LB88.50 MHz\x03PU;PA5600,6350;LB\r\n"
                       "-34.87 dBm\x03PU;"
                       "PA1480,4050;LB   -34.87 dBm\x03PU;PA1480,3950;LBMKR\x03PU;"},
        CorrectionCase{"MarkerLabelDecimalComma",
                       kReference + kMarker,
                       "10,5",
                       {15, "-20.0", "-9.5"},
                       "IN;PA0,7000;LBREF -9.5 dBm\x03PU;"
                       "PA1480,4050;LB   -34.87 dBm\x03PU;PA1480,3950;LBMKR\x03PU;"},
        // A readout whose level label has no "dBm" is no corrected readout.
        CorrectionCase{"ReadoutWithoutUnit",
                       kReference +
                           "PA5600,6650;LBMARKER\x03PU;PA5600,6500;LB88.50 MHz\x03PU;"
                           "PA5600,6350;LB-45.37\x03PU;" +
                           kMarker,
                       "10", kMinus20By10,
                       "IN;PA0,7000;LBREF -10.0 dBm\x03PU;"
                       "PA5600,6650;LBMARKER\x03PU;PA5600,6500;LB88.50 MHz\x03PU;"
                       "PA5600,6350;LB-45.37\x03PU;"
                       "PA1480,4050;LB   -35.37 dBm\x03PU;PA1480,3950;LBMKR\x03PU;"},
        CorrectionCase{
            "SoftkeyValueWithoutUnit",
            kReference + "PA8600,6000;LBREF LEVEL\x03PU;PA8600,5850;LB\r\n-20.0\x03PU;" + kReadout,
            "10", kMinus20By10,
            "IN;PA0,7000;LBREF -10.0 dBm\x03PU;"
            "PA8600,6000;LBREF LEVEL\x03PU;PA8600,5850;LB\r\n-20.0\x03PU;"
            "PA5600,6650;LBMARKER\x03PU;PA5600,6500;LB88.50 MHz\x03PU;"
            "PA5600,6350;LB\r\n-35.37 dBm\x03PU;"},
        // Without "Hz" the readout's label is the first of the plot, here one without a level.
        CorrectionCase{"ReadoutWithoutFrequency",
                       "IN;PA0,7000;LBTITLE\x03PU;" + kReference.substr(3) +
                           "PA5600,6650;LBMARKER\x03PU;PA5600,6350;LB-45.37 dBm\x03PU;",
                       "10",
                       {35, "-20.0", "-10.0"},
                       "IN;PA0,7000;LBTITLE\x03PU;PA0,7000;LBREF -10.0 dBm\x03PU;"
                       "PA5600,6650;LBMARKER\x03PU;PA5600,6350;LB-45.37 dBm\x03PU;"},
        // No label starts in the 35 characters in front of "LBMKR", and its own has no level.
        CorrectionCase{"MarkerLabelAlone",
                       kReference + "PA1480,3950,1480,3950,1480,3950;PU;LBMKR 88.50 MHz\x03PU;",
                       "10", kMinus20By10,
                       "IN;PA0,7000;LBREF -10.0 dBm\x03PU;"
                       "PA1480,3950,1480,3950,1480,3950;PU;LBMKR 88.50 MHz\x03PU;"},
        // Without "REF" the reference is read from position 4 up to the first "dBm".
        CorrectionCase{"MarkerLabelNearStart",
                       "LB-45.37 dBm\x03PU;LBMKR\x03PU;",
                       "10",
                       {0, "45.37", "55.4"},
                       "LB   -35.37 dBm\x03PU;LBMKR\x03PU;",
                       true},
        // The "LBMKR" label holds a level of its own and is its own level label: without a
        // readout its value is shifted, and "MKR -45.37" reads as 0; with one it takes the
        // readout's value.
        CorrectionCase{"MarkerLabelWithOwnLevel",
                       kReference + "PA1480,3950,1480,3950,1480,3950;PU;LBMKR -45.37 dBm\x03PU;",
                       "10", kMinus20By10,
                       "IN;PA0,7000;LBREF -10.0 dBm\x03PU;"
                       "PA1480,3950,1480,3950,1480,3950;PU;LB   10.00 dBm\x03PU;"},
        CorrectionCase{
            "MarkerLabelWithOwnLevelAndReadout",
            kReference + kReadout + "PA1480,3950,1480,3950,1480,3950;PU;LBMKR -45.37 dBm\x03PU;",
            "10", kMinus20By10,
            "IN;PA0,7000;LBREF -10.0 dBm\x03PU;"
            "PA5600,6650;LBMARKER\x03PU;PA5600,6500;LB88.50 MHz\x03PU;PA5600,6350;LB\r\n"
            "-35.37 dBm\x03PU;"
            "PA1480,3950,1480,3950,1480,3950;PU;LB   -35.37 dBm\x03PU;"},
        // Value labels that hold only the unit get the attenuation alone.
        CorrectionCase{"SoftkeyWithoutValue",
                       kReference + "PA8600,6000;LBREF LEVEL\x03PU;PA8600,5850;LB dBm\x03PU;", "10",
                       kMinus20By10,
                       "IN;PA0,7000;LBREF -10.0 dBm\x03PU;"
                       "PA8600,6000;LBREF LEVEL\x03PU;PA8600,5850;LB\r\n10.0 dBm\x03PU;"},
        CorrectionCase{"ReadoutWithoutValue",
                       kReference +
                           "PA5600,6650;LBMARKER\x03PU;PA5600,6500;LB88.50 MHz\x03PU;"
                           "PA5600,6350;LB dBm\x03PU;" +
                           kMarker,
                       "10", kMinus20By10,
                       "IN;PA0,7000;LBREF -10.0 dBm\x03PU;"
                       "PA5600,6650;LBMARKER\x03PU;PA5600,6500;LB88.50 MHz\x03PU;"
                       "PA5600,6350;LB\r\n10.00 dBm\x03PU;"
                       "PA1480,4050;LB   10.00 dBm\x03PU;PA1480,3950;LBMKR\x03PU;"},
        // The softkey's value label is empty: its ETX stands right behind "LB".
        CorrectionCase{
            "SoftkeyValueLabelEmpty",
            kReference + "PA8600,6000;LBREF LEVEL\x03PU;LB\x03PU;PA8600,5850;LB-20.0 dBm\x03PU;",
            "10", kMinus20By10,
            "IN;PA0,7000;LBREF -10.0 dBm\x03PU;"
            "PA8600,6000;LBREF LEVEL\x03PU;LB\x03PU;PA8600,5850;LB-20.0 dBm\x03PU;"},
        // Without "REF" the reference edit would cut from position 4 to the first "dBm".
        CorrectionCase{"NoReference",
                       "IN;SP1;PA0,0;LBLOG 10 dB/\x03PU;PA0,100;LB-45.37 dBm\x03PU;",
                       "10",
                       {0, "SP1;PA0,0;LBLOG 10 dB/\x03PU;PA0,100;LB-45.37", "10.0"},
                       "IN;SP1;PA0,0;LBLOG 10 dB/\x03PU;PA0,100;LB-45.37 dBm\x03PU;",
                       true},
        // The label around "REF" ends right behind it, one character later, or just in
        // front of "dBm"; an ETX in front of "REF" ends an earlier label.
        CorrectionCase{"EtxInFrontOfReference",
                       "IN;\x03REF -20.0 dBm\x03PU;",
                       "10",
                       {5, "-20.0", "-10.0"},
                       "IN;\x03REF -10.0 dBm\x03PU;"},
        CorrectionCase{"EtxBehindReferenceSpace",
                       "IN;LBREF \x03PU;LB-20.0 dBm\x03PU;",
                       "10",
                       {6, "\x03PU;LB-20.0", "10.0"},
                       "IN;LBREF \x03PU;LB-20.0 dBm\x03PU;",
                       true},
        CorrectionCase{"EtxInFrontOfReferenceUnit",
                       "IN;LBREF -20.0\x03"
                       "dBm\x03PU;",
                       "10",
                       {6, "-20.0\x03", "-10.0"},
                       "IN;LBREF -20.0\x03"
                       "dBm\x03PU;",
                       true},
        // The first "REF" stands in a label without "dBm", its ETX right behind "REF".
        CorrectionCase{"ReferenceInOtherLabel",
                       "IN;LBREF\x03PU;PA0,7000;LB-20.0 dBm\x03PU;",
                       "10",
                       {6, "PU;PA0,7000;LB-20.0", "10.0"},
                       "IN;LBREF\x03PU;PA0,7000;LB-20.0 dBm\x03PU;",
                       true},
        // The value is taken where it was read, not from an earlier copy.
        CorrectionCase{"ReferenceValueInWord",
                       "IN;PA0,7000;LBREF F dBm\x03PU;",
                       "10",
                       {15, "F", "10.0"},
                       "IN;PA0,7000;LBREF 10.0 dBm\x03PU;",
                       true},
        CorrectionCase{"EmptyReferenceText",
                       "IN;PA0,7000;LBREF dBm\x03PU;",
                       "10",
                       {15, "", "10.0"},
                       "IN;PA0,7000;LBREF 10.0dBm\x03PU;",
                       true},
        CorrectionCase{"ReferenceWithFraction",
                       "IN;PA0,7000;LBREF -25.5  dBm\x03PU;",
                       "10",
                       {15, "-25.5", "-15.5"},
                       "IN;PA0,7000;LBREF -15.5  dBm\x03PU;"},
        CorrectionCase{"SoftkeyValueAtCoordinate",
                       "IN;PA8600,6000;LBREF LEVEL\x03PU;PA8650,6150;LB0 dBm\x03PU;",
                       "10",
                       {18, "LEVEL\x03PU;PA8650,6150;LB0", "10.0"},
                       "IN;PA8600,6000;LBREF LEVEL\x03PU;PA8650,6150;LB\r\n10.0 dBm\x03PU;",
                       true},
        // None of the searched texts: only the reference edit and the note.
        CorrectionCase{"ReferenceOnly", kReference, "10", kMinus20By10,
                       "IN;PA0,7000;LBREF -10.0 dBm\x03PU;"},
        CorrectionCase{"EmptyPlot", "", "10", {0, "", "10.0"}, "", true}),
    [](const ::testing::TestParamInfo<CorrectionCase>& info) {
      return std::string(info.param.name);
    });

// With the markers kept, the readout and the marker label stay exactly as the plot has
// them, whichever of the two it holds; the reference, the softkey and the note are those
// of a full correction.
TEST(CorrectionKeepingMarkersTest, LeavesReadoutAndMarkerLabel) {
  const std::string reference10 = "IN;PA0,7000;LBREF -10.0 dBm\x03PU;";
  const std::string softkey10 = "PA8600,6000;LBREF LEVEL\x03PU;PA8600,5850;LB\r\n-10.0 dBm\x03PU;";
  struct Case {
    const char* name;
    std::string body;
    std::string expected_body;
  };
  const Case cases[] = {
      {"AllFour", kReference + kSoftkey + kReadout + kMarker,
       reference10 + softkey10 + kReadout + kMarker},
      {"MarkerLabelWithoutReadout", kReference + kSoftkey + kMarker,
       reference10 + softkey10 + kMarker},
      {"ReadoutWithoutMarkerLabel", kReference + kReadout, reference10 + kReadout},
      {"DeltaMarker", kReference + kSoftkey + kReadout + kDelta + kMarker,
       reference10 + softkey10 + kReadout + kDelta + kMarker},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The premise: a full correction changes the marker values of every case but the delta
    // marker's.
    std::string corrected = c.body + kTail;
    CorrectLevels(corrected, "10", kMinus20By10, true);
    if (std::string_view(c.name) != "DeltaMarker") {
      EXPECT_NE(corrected, c.expected_body + kTail + std::string(kExpectedNote));
    }
    std::string PlotText = c.body + kTail;
    CorrectLevels(PlotText, "10", kMinus20By10, false);
    EXPECT_EQ(PlotText, c.expected_body + kTail + std::string(kExpectedNote));
  }
}

// The note goes onto the frame that the overlay found, like the overlay itself.
TEST(CorrectionOnFrameTest, PlacesNoteOnPlotsFrame) {
  ReferenceLevel level = kMinus20By10;
  level.frame = GraticuleFrame{1315, 1025, 14466, 10343};
  std::string PlotText = kReference + kTail;
  CorrectLevels(PlotText, "10", level, true);
  EXPECT_EQ(PlotText,
            "IN;PA0,7000;LBREF -10.0 dBm\x03PU;" + kTail + std::string(kExpectedNoteOnLargeFrame));
}

}  // namespace
}  // namespace kurvolin
