// Plots shaped like the 8594Q's: a frame, the "REF" and "LOG" annotations, the
// reference-level softkey with its value label, the "MARKER" readout, a trace, and the
// marker with its level label in front of "LBMKR". The capture-shaped plots follow what
// real captures of the analyser family look like: "OP;" instead of "IN;", one long line
// between CR LF ends, LF inside labels, stacked and empty labels, loose syntax such as
// "SP2LT ;", and a marker level that stands only in front of "LBMKR".
#include "testing/plot_fixtures.hpp"

namespace kurvolin {

namespace {

constexpr std::string_view kSlashedZero = "\x03LB0\x08/\x03;;LB";

std::string Cat(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text += piece;
  return text;
}

// The pieces of the analyser-shaped plot as the analyser writes them ("@" for a slashed
// zero)...
constexpr std::string_view kFrame =
    "IN;SP1;LT;;PU;PA1270,900;PD;PA8490,900,8490,6547,1270,6547,1270,900;PU;\r\n";
constexpr std::string_view kReferenceIn =
    "PA1270,6650;LBREF -2@.@ dBm\x03PU;PA4300,6650;LBLOG 1@ dB/\x03PU;\r\n";
constexpr std::string_view kScaleOnlyIn = "PA4300,6650;LBLOG 1@ dB/\x03PU;\r\n";
constexpr std::string_view kFractionReferenceIn =
    "PA1270,6650;LBREF -25.5 dBm\x03PU;PA4300,6650;LBLOG 1@ dB/\x03PU;\r\n";
constexpr std::string_view kSoftkeyIn =
    "PA8600,6000;LBREF LEVEL\x03PU;PA8600,5850;LB\r\n-2@.@ dBm\x03PU;\r\n";
constexpr std::string_view kFractionSoftkeyIn =
    "PA8600,6000;LBREF LEVEL\x03PU;PA8600,5850;LB\r\n-25.5 dBm\x03PU;\r\n";
constexpr std::string_view kReadoutIn =
    "PA5600,6650;LBMARKER\x03PU;PA5600,6500;LB88.5@ MHz\x03PU;PA5600,6350;LB-45.37 dBm\x03PU;\r\n";
constexpr std::string_view kTrace =
    "PA1270,1100;PD;PA1342,1133,1414,1098,1486,1204,1558,3900,1630,1150;PU;\r\n";
constexpr std::string_view kMarkerIn =
    "PA1558,3900;PD;PR50,80;PR50,-80;PR-100,0;PU;"
    "PA1480,4050;LB   -45.37 dBm\x03PU;PA1480,3950;LBMKR 88.5@ MHz\x03PU;\r\n";
constexpr std::string_view kDeltaMarkerIn =
    "PA1558,3900;PD;PR71,140;PR71,-140;PR-143,0;PU;PR144,0;;LB\x03PU;"
    "PA1480,4050;LB   -45.37 dBm\x03PU;PA1480,3950;LBMKR 88.5@ MHz\x03PU;\r\n";
constexpr std::string_view kEnd = "PU;SP0;\r\n";

// ... and as the repair must leave them.
constexpr std::string_view kReference20 =
    "PA1270,6650;LBREF -20.0 dBm\x03PU;PA4300,6650;LBLOG 10 dB/\x03PU;\r\n";
constexpr std::string_view kReference10 =
    "PA1270,6650;LBREF -10.0 dBm\x03PU;PA4300,6650;LBLOG 10 dB/\x03PU;\r\n";
constexpr std::string_view kScaleOnly = "PA4300,6650;LBLOG 10 dB/\x03PU;\r\n";
constexpr std::string_view kFractionReference15 =
    "PA1270,6650;LBREF -15.5 dBm\x03PU;PA4300,6650;LBLOG 10 dB/\x03PU;\r\n";
constexpr std::string_view kSoftkey20 =
    "PA8600,6000;LBREF LEVEL\x03PU;PA8600,5850;LB\r\n-20.0 dBm\x03PU;\r\n";
constexpr std::string_view kSoftkey10 =
    "PA8600,6000;LBREF LEVEL\x03PU;PA8600,5850;LB\r\n-10.0 dBm\x03PU;\r\n";
constexpr std::string_view kFractionSoftkey15 =
    "PA8600,6000;LBREF LEVEL\x03PU;PA8600,5850;LB\r\n-15.5 dBm\x03PU;\r\n";
constexpr std::string_view kReadout45 =
    "PA5600,6650;LBMARKER\x03PU;PA5600,6500;LB88.50 MHz\x03PU;PA5600,6350;LB-45.37 dBm\x03PU;\r\n";
constexpr std::string_view kReadout45Stacked =
    "PA5600,6650;LBMARKER\x03PU;PA5600,6500;LB88.50 MHz\x03PU;PA5600,6350;LB\r\n"
    "-45.37 dBm\x03PU;\r\n";
constexpr std::string_view kReadout35 =
    "PA5600,6650;LBMARKER\x03PU;PA5600,6500;LB88.50 MHz\x03PU;PA5600,6350;LB\r\n"
    "-35.37 dBm\x03PU;\r\n";
constexpr std::string_view kMarker45 =
    "PA1558,3900;PD;PR50,80;PR50,-80;PR-100,0;PU;"
    "PA1480,4050;LB   -45.37 dBm\x03PU;PA1480,3950;LBMKR 88.50 MHz\x03PU;\r\n";
constexpr std::string_view kMarker35 =
    "PA1558,3900;PD;PR50,80;PR50,-80;PR-100,0;PU;"
    "PA1480,4050;LB   -35.37 dBm\x03PU;PA1480,3950;LBMKR 88.50 MHz\x03PU;\r\n";
constexpr std::string_view kDeltaMarker45 =
    "PA1558,3900;PD;PR71,140;PR71,-140;PR-143,0;PU;PR144,0;;LB\x03PU;"
    "PA1480,4050;LB   -45.37 dBm\x03PU;PA1480,3950;LBMKR 88.50 MHz\x03PU;\r\n";

// A capture-shaped plot, drawn in the analyser's own frame: the "LOG 10 dB/" annotation is
// three stacked labels.
constexpr std::string_view kCaptureHead =
    "OP;\r\n"
    "PU;SP1;LT;;PU;PA1270,900;PD;PA8490,900,8490,6547,1270,6547,1270,900;PU;"
    "PA1270,6650;LBREF -3@.@ dBm\x03PU;";
constexpr std::string_view kCaptureSoftkeyIn =
    "PA8600,6000;LBREF LEVEL\x03PU;PA8600,5850;LB\n-3@.@ dBm\x03PU;";
constexpr std::string_view kCaptureTail =
    "PA4300,6650;LBLOG\x03PU;PA4300,6650;LB\n1@\x03PU;PA4300,6500;LB\ndB/\x03PU;"
    "PA1270,700;LBSTART 85.@@ MHz\x03PU;"
    "PA7000,6650;LB  -56.48 dBm\x03PU;PA6900,6550;LBMKR 88.5@ MHz\x03PU;"
    "PA1270,2655;PD;PA1352,2771,1418,2611,1480,3900,1546,2640;PU;SP2LT ;PU;SP;\r\n";

constexpr std::string_view kCaptureHead30 =
    "OP;\r\n"
    "PU;SP1;LT;;PU;PA1270,900;PD;PA8490,900,8490,6547,1270,6547,1270,900;PU;"
    "PA1270,6650;LBREF -30.0 dBm\x03PU;";
constexpr std::string_view kCaptureHead20 =
    "OP;\r\n"
    "PU;SP1;LT;;PU;PA1270,900;PD;PA8490,900,8490,6547,1270,6547,1270,900;PU;"
    "PA1270,6650;LBREF -20.0 dBm\x03PU;";
constexpr std::string_view kCaptureSoftkey20 =
    "PA8600,6000;LBREF LEVEL\x03PU;PA8600,5850;LB\r\n-20.0 dBm\x03PU;";
constexpr std::string_view kCaptureTail56 =
    "PA4300,6650;LBLOG\x03PU;PA4300,6650;LB\r\n10\x03PU;PA4300,6500;LB\r\ndB/\x03PU;"
    "PA1270,700;LBSTART 85.00 MHz\x03PU;"
    "PA7000,6650;LB  -56.48 dBm\x03PU;PA6900,6550;LBMKR 88.50 MHz\x03PU;"
    "PA1270,2655;PD;PA1352,2771,1418,2611,1480,3900,1546,2640;PU;SP2LT ;PU;SP;\r\n";
// The marker's level corrected from its own value, three spaces in front like every
// corrected marker label.
constexpr std::string_view kCaptureTail46 =
    "PA4300,6650;LBLOG\x03PU;PA4300,6650;LB\r\n10\x03PU;PA4300,6500;LB\r\ndB/\x03PU;"
    "PA1270,700;LBSTART 85.00 MHz\x03PU;"
    "PA7000,6650;LB   -46.48 dBm\x03PU;PA6900,6550;LBMKR 88.50 MHz\x03PU;"
    "PA1270,2655;PD;PA1352,2771,1418,2611,1480,3900,1546,2640;PU;SP2LT ;PU;SP;\r\n";

// A capture through a plotter with a larger drawing area: the analyser scales its whole
// screen to it, draws the frame from (1315, 1025) to (14466, 10343) and its grid lines
// inside, after an open stroke and a small closed box of its logo. "LOG", "10" and "dB/"
// stand in three stacked labels.
constexpr std::string_view kLargeHead =
    "OP;\r\n"
    "PU;SP1;LT;;PU;PA50,11200;PD;PA250,11480;PU;"
    "PA400,11100;PD;PA700,11100,700,11400,400,11400,400,11100;PU;"
    "SP1;LT;;PU;PA1315,1025;PD;PA14466,1025,14466,10343,1315,10343,1315,1025;LT;;PU;"
    "PA2630,1025;PD;PA2630,10343;PU;PA3945,10343;PD;PA3945,1025;PU;"
    "PA5260,1025;PD;PA5260,10343;PU;PA6575,10343;PD;PA6575,1025;PU;"
    "PA7890,1025;PD;PA7890,10343;PU;PA9205,10343;PD;PA9205,1025;PU;"
    "PA10521,1025;PD;PA10521,10343;PU;PA11836,10343;PD;PA11836,1025;PU;"
    "PA13151,1025;PD;PA13151,10343;PU;"
    "PA1315,2190;PD;PA14466,2190;PU;PA14466,3354;PD;PA1315,3354;PU;"
    "PA1315,4519;PD;PA14466,4519;PU;PA14466,5684;PD;PA1315,5684;PU;"
    "PA1315,6848;PD;PA14466,6848;PU;PA14466,8013;PD;PA1315,8013;PU;"
    "PA1315,9178;PD;PA14466,9178;PU;";
constexpr std::string_view kLargeScaleIn =
    "PA60,9400;LBLOG\x03PU;PA60,9400;LB\n1@\x03PU;PA60,8950;LB\ndB/\x03PU;"
    "PA60,470;LBSTART 85.@@ MHz\x03PU;";
constexpr std::string_view kLargeMarkerIn =
    "PA11300,10600;LB  -56.48 dBm\x03PU;PA11050,11040;LBMKR 88.5@ MHz\x03PU;";
constexpr std::string_view kLargeTail =
    "SP1;LT;;PU;PA3620,7260;PD;PA3490,7450,3620,7640,3750,7450,3620,7260;PU;"
    "SP2LT ;PU;PA1315,2710;PD;PA1350,2830,1385,3010,1420,2580,1455,2690;PU;SP;\r\n";

constexpr std::string_view kLargeReference30 = "PA60,10600;LBREF -30.0 dBm\x03PU;";
constexpr std::string_view kLargeReference20 = "PA60,10600;LBREF -20.0 dBm\x03PU;";
constexpr std::string_view kLargeReference19 = "PA60,10600;LBREF -19.5 dBm\x03PU;";
constexpr std::string_view kLargeScale =
    "PA60,9400;LBLOG\x03PU;PA60,9400;LB\r\n10\x03PU;PA60,8950;LB\r\ndB/\x03PU;"
    "PA60,470;LBSTART 85.00 MHz\x03PU;";
constexpr std::string_view kLargeMarker56 =
    "PA11300,10600;LB  -56.48 dBm\x03PU;PA11050,11040;LBMKR 88.50 MHz\x03PU;";
constexpr std::string_view kLargeMarker46 =
    "PA11300,10600;LB   -46.48 dBm\x03PU;PA11050,11040;LBMKR 88.50 MHz\x03PU;";
constexpr std::string_view kLargeMarker45 =
    "PA11300,10600;LB   -45.98 dBm\x03PU;PA11050,11040;LBMKR 88.50 MHz\x03PU;";

// The analyser's plot, a capture of it, and the plot with a delta marker, as written.
std::string AnalyserPlot() {
  return WithSlashedZeros(
      Cat({kFrame, kReferenceIn, kSoftkeyIn, kReadoutIn, kTrace, kMarkerIn, kEnd}));
}
std::string CapturePlot() { return WithSlashedZeros(Cat({kCaptureHead, kCaptureTail})); }
std::string DeltaMarkerPlot() {
  return WithSlashedZeros(
      Cat({kFrame, kReferenceIn, kSoftkeyIn, kReadoutIn, kTrace, kDeltaMarkerIn, kEnd}));
}

std::vector<RepairFixture> MakeFixtures() {
  const std::string plot = AnalyserPlot();
  const std::string plain =
      Cat({kFrame, kReference20, kSoftkey20, kReadout45, kTrace, kMarker45, kEnd});
  const std::string capture = CapturePlot();
  const std::string large = WithSlashedZeros(Cat({kLargeHead, "PA60,10600;LBREF -3@.@ dBm\x03PU;",
                                                  kLargeScaleIn, kLargeMarkerIn, kLargeTail}));
  const std::string large_decimal_corrected =
      Cat({kLargeHead, kLargeReference19, kLargeScale, kLargeMarker45, kLargeTail}) +
      ExpectedOverlayOnLargeFrame("-19", "-59", "-99") + std::string(kExpectedNoteOnLargeFrame);

  return {
      {"PlotCorrectionOff", plot, Uncorrected(), plain + ExpectedOverlay("-20", "-60", "-100")},
      // With the box clear the levels stay the plot's own, the labels' included, whatever
      // the disabled field still holds.
      {"PlotAttenuationWithoutCorrection", plot, RepairSettings{false, true, "10"},
       plain + ExpectedOverlay("-20", "-60", "-100")},
      // The softkey stands behind the "REF" annotation here.
      {"PlotCorrected", plot, CorrectedBy("10"),
       Cat({kFrame, kReference10, kSoftkey10, kReadout35, kTrace, kMarker35, kEnd}) +
           ExpectedOverlay("-10", "-50", "-90") + std::string(kExpectedNote)},
      // The numbers stay, but each softkey and readout value is reformatted behind a line
      // break.
      {"PlotCorrectedByZero", plot, CorrectedBy("0.0"),
       Cat({kFrame, kReference20, kSoftkey20, kReadout45Stacked, kTrace, kMarker45, kEnd}) +
           ExpectedOverlay("-20", "-60", "-100") + std::string(kExpectedNote)},
      // The readout and the marker label show a level difference, which stays.
      {"DeltaMarker", DeltaMarkerPlot(), CorrectedBy("10"),
       Cat({kFrame, kReference10, kSoftkey10, kReadout45, kTrace, kDeltaMarker45, kEnd}) +
           ExpectedOverlay("-10", "-50", "-90") + std::string(kExpectedNote)},
      // The fraction is kept in the annotation; the labels drop it toward zero.
      {"ReferenceWithFraction",
       WithSlashedZeros(Cat({kFrame, kFractionReferenceIn, kFractionSoftkeyIn, kReadoutIn, kTrace,
                             kMarkerIn, kEnd})),
       CorrectedBy("10"),
       Cat({kFrame, kFractionReference15, kFractionSoftkey15, kReadout35, kTrace, kMarker35,
            kEnd}) +
           ExpectedOverlay("-15", "-55", "-95") + std::string(kExpectedNote)},
      // The scale stands in the label behind the lone "LOG", past its line break.
      {"CaptureCorrectionOff", capture, Uncorrected(),
       Cat({kCaptureHead30, kCaptureTail56}) + ExpectedOverlay("-30", "-70", "-110")},
      {"CaptureCorrected", capture, CorrectedBy("10"),
       Cat({kCaptureHead20, kCaptureTail46}) + ExpectedOverlay("-20", "-60", "-100") +
           std::string(kExpectedNote)},
      // The marker label keeps a marker level, not the softkey's reference level.
      {"CaptureWithSoftkeyCorrected",
       WithSlashedZeros(Cat({kCaptureHead, kCaptureSoftkeyIn, kCaptureTail})), CorrectedBy("10"),
       Cat({kCaptureHead20, kCaptureSoftkey20, kCaptureTail46}) +
           ExpectedOverlay("-20", "-60", "-100") + std::string(kExpectedNote)},
      // The overlay and the note moved onto the plot's own frame.
      {"LargeFrameCorrected", large, CorrectedBy("10"),
       Cat({kLargeHead, kLargeReference20, kLargeScale, kLargeMarker46, kLargeTail}) +
           ExpectedOverlayOnLargeFrame("-20", "-60", "-100") +
           std::string(kExpectedNoteOnLargeFrame)},
      {"LargeFrameCorrectionOff", large, RepairSettings{false, true, "10"},
       Cat({kLargeHead, kLargeReference30, kLargeScale, kLargeMarker56, kLargeTail}) +
           ExpectedOverlayOnLargeFrame("-30", "-70", "-110")},
      // A decimal comma counts as the point.
      {"LargeFrameDecimalComma", large, CorrectedBy("10,5"), large_decimal_corrected},
      {"LargeFrameDecimalPoint", large, CorrectedBy("10.5"), large_decimal_corrected},
  };
}

// Runs with the markers kept, which the command line and the window ask for apart from the
// settings above.
std::vector<RepairFixture> MakeMarkersKeptFixtures() {
  const std::string capture = CapturePlot();
  const std::string plot = AnalyserPlot();
  return {
      // The markers kept: the reference, the softkey and the note as with them corrected,
      // the readout and the marker label as the analyser printed them.
      {"PlotCorrectedMarkersKept", plot, RepairSettings{true, false, "10"},
       Cat({kFrame, kReference10, kSoftkey10, kReadout45, kTrace, kMarker45, kEnd}) +
           ExpectedOverlay("-10", "-50", "-90") + std::string(kExpectedNote)},
      {"CaptureCorrectedMarkersKept", capture, RepairSettings{true, false, "10"},
       Cat({kCaptureHead20, kCaptureTail56}) + ExpectedOverlay("-20", "-60", "-100") +
           std::string(kExpectedNote)},
      // A delta marker's values stay anyway: keeping the markers changes nothing.
      {"DeltaMarkerMarkersKept", DeltaMarkerPlot(), RepairSettings{true, false, "10"},
       Cat({kFrame, kReference10, kSoftkey10, kReadout45, kTrace, kDeltaMarker45, kEnd}) +
           ExpectedOverlay("-10", "-50", "-90") + std::string(kExpectedNote)},
  };
}

// The plot's text in units of `width` bytes, high byte first or last, behind its mark.
std::string WideUnits(std::string_view mark, std::string_view text, int width, bool big_endian) {
  std::string units(mark);
  for (char c : text) {
    std::string unit(static_cast<std::size_t>(width), '\0');
    unit[big_endian ? unit.size() - 1 : 0] = c;
    units += unit;
  }
  return units;
}

// Plots whose levels the analyser prints in a form the labels cannot be made of, or not at
// all, as the analyser and other instruments write them.
std::vector<RefusedFixture> MakeUnreadableLevelsFixtures() {
  // The analyser set to another unit: the reference, the softkey's value and the readout
  // all in it.
  const auto in_unit = [](std::string_view reference, std::string_view level,
                          std::string_view marker) {
    return WithSlashedZeros(
        Cat({kFrame, "PA1270,6650;LBREF ", reference, "\x03PU;PA4300,6650;LBLOG 1@ dB/\x03PU;\r\n",
             "PA8600,6000;LBREF LEVEL\x03PU;PA8600,5850;LB\r\n", level,
             "\x03PU;\r\n"
             "PA5600,6650;LBMARKER\x03PU;PA5600,6500;LB88.5@ MHz\x03PU;"
             "PA5600,6350;LB",
             marker, "\x03PU;\r\n", kTrace, kEnd}));
  };
  // The analyser's plot with the reference and scale line replaced.
  const auto annotated = [](std::string_view annotations) {
    return WithSlashedZeros(
        Cat({kFrame, annotations, kSoftkeyIn, kReadoutIn, kTrace, kMarkerIn, kEnd}));
  };
  // A capture with the stacked scale replaced.
  const auto capture_scaled = [](std::string_view scale) {
    return WithSlashedZeros(
        Cat({kCaptureHead, "PA4300,6650;LBLOG\x03PU;PA4300,6650;LB\n", scale,
             "\x03PU;PA4300,6500;LB\ndB/\x03PU;"
             "PA1270,700;LBSTART 85.@@ MHz\x03PU;"
             "PA7000,6650;LB  -56.48 dBm\x03PU;PA6900,6550;LBMKR 88.5@ MHz\x03PU;"
             "PA1270,2655;PD;PA1352,2771,1418,2611,1480,3900,1546,2640;PU;"
             "SP2LT ;PU;SP;\r\n"}));
  };
  // Another analyser family: "RL" for the reference, the scale without "LOG", ten
  // divisions in a frame of its own.
  const std::string other_instrument =
      "IN;DF;SP1;PU;PA72,16;PD;PA72,7987,10072,7987,10072,16,72,16;PU;"
      "PA72,8100;LBRL 0dBm\x03;PA3000,8100;LB10dB/\x03;PA6000,8100;LBATTEN 10dB\x03;"
      "PA72,-150;LBCENTER 100.0MHz\x03;PA6000,-150;LBSPAN 20.00MHz\x03;"
      "PA72,6000;PD;PA1072,6100,2072,5900,3072,7000,4072,6050;PU;SP0;\r\n";
  // A drawing: a logo of strokes and a title in another plotter's words.
  const std::string logo =
      "IN;SP1;PA1000,1000;PD;PA3000,1000,3000,3000,1000,3000,1000,1000;PU;"
      "PA1500,1500;PD;PA2500,2500;PU;PA1500,2500;PD;PA2500,1500;PU;"
      "SP2;PA1000,3500;SI0.3,0.45;LBKURVEN UND LOGOS\x03;SP0;\r\n";
  constexpr RepairStatus kNoReference = RepairStatus::NoReferenceLevel;
  constexpr RepairStatus kNoScale = RepairStatus::NoScale;
  return {
      // The softkey's "REF LEVEL" is the first "REF": the annotation behind it goes unread.
      {"SoftkeyBeforeReference", "trace.plt",
       WithSlashedZeros(
           Cat({kFrame, kSoftkeyIn, kReferenceIn, kReadoutIn, kTrace, kMarkerIn, kEnd})),
       CorrectedBy("10"), kNoReference},
      {"SoftkeyBeforeReferenceUncorrected", "trace.plt",
       WithSlashedZeros(
           Cat({kFrame, kSoftkeyIn, kReferenceIn, kReadoutIn, kTrace, kMarkerIn, kEnd})),
       Uncorrected(), kNoReference},
      {"NoReference", "trace.plt",
       WithSlashedZeros(Cat({kFrame, kScaleOnlyIn, kReadoutIn, kTrace, kMarkerIn, kEnd})),
       CorrectedBy("10"), kNoReference},
      {"ReferenceInDbuv", "trace.plt", in_unit("1@7.@ dBuV", "1@7.@ dBuV", "61.63 dBuV"),
       Uncorrected(), kNoReference},
      {"ReferenceInDbmv", "trace.plt", in_unit("2@.@ dBmV", "2@.@ dBmV", "-25.37 dBmV"),
       CorrectedBy("10"), kNoReference},
      {"ReferenceInMillivolts", "trace.plt", in_unit("223.6 mV", "223.6 mV", "12.@4 mV"),
       Uncorrected(), kNoReference},
      {"ReferenceWithoutSpace", "trace.plt",
       annotated("PA1270,6650;LBREF-2@.@ dBm\x03PU;PA4300,6650;LBLOG 1@ dB/\x03PU;\r\n"),
       Uncorrected(), kNoReference},
      {"ReferenceWithoutUnit", "trace.plt",
       annotated("PA1270,6650;LBREF -2@.@\x03PU;PA4300,6650;LBLOG 1@ dB/\x03PU;\r\n"),
       CorrectedBy("10"), kNoReference},
      {"OtherInstrument", "hp8563e.plt", other_instrument, Uncorrected(), kNoReference},
      {"OtherInstrumentCorrected", "hp8563e.plt", other_instrument, CorrectedBy("10"),
       kNoReference},
      {"Logo", "logo.plt", logo, Uncorrected(), kNoReference},
      {"ScaleFraction", "trace.plt",
       annotated("PA1270,6650;LBREF -2@.@ dBm\x03PU;PA4300,6650;LBLOG @.5 dB/\x03PU;\r\n"),
       Uncorrected(), kNoScale},
      {"ScaleMissing", "trace.plt", annotated("PA1270,6650;LBREF -2@.@ dBm\x03PU;\r\n"),
       CorrectedBy("10"), kNoScale},
      // The linear scale prints no dB per division.
      {"ScaleLinear", "trace.plt",
       annotated("PA1270,6650;LBREF -2@.@ dBm\x03PU;PA4300,6650;LBLIN\x03PU;\r\n"), Uncorrected(),
       kNoScale},
      {"CaptureScaleFraction", "capture.plt", capture_scaled("@.5"), CorrectedBy("10"), kNoScale},
      {"CaptureScaleZero", "capture.plt", capture_scaled("@"), Uncorrected(), kNoScale},
  };
}

std::vector<RefusedFixture> MakeRefusedFixtures() {
  const std::string plot = AnalyserPlot();
  const std::string capture = CapturePlot();
  const RepairFixture* repaired_capture = FixtureNamed("CaptureCorrected");
  const RepairFixture* repaired_plot = FixtureNamed("PlotCorrectionOff");
  // A user's notes kept beside the plots, in plain sentences.
  const std::string notes =
      "Messplatz 3, Analysator 8594Q\r\n"
      "Vor dem Eingang 10 dB Daempfungsglied, Kabel 2 m.\r\n"
      "Die Aufnahmen liegen im Ordner plots, benannt nach dem Datum.\r\n";
  return {
      {"EmptyInput", "trace.plt", "", Uncorrected(), RepairStatus::NotAPlot},
      {"EmptyInputCorrected", "trace.plt", "", CorrectedBy("10"), RepairStatus::NotAPlot},
      {"Notes", "notes.txt", notes, Uncorrected(), RepairStatus::NotAPlot},
      {"NotesCorrected", "notes.txt", notes, CorrectedBy("10"), RepairStatus::NotAPlot},
      // Saved by a program that writes wide units: the reader takes only the marks of
      // UTF-8 and little-endian UTF-16 as encodings, and sees one character a line here.
      {"Utf16BigEndian", "trace.plt", WideUnits("\xFE\xFF", plot, 2, true), Uncorrected(),
       RepairStatus::NotAPlot},
      {"Utf32", "trace.plt", WideUnits(std::string_view("\xFF\xFE\0\0", 4), plot, 4, false),
       Uncorrected(), RepairStatus::NotAPlot},
      {"Utf32BigEndian", "trace.plt", WideUnits(std::string_view("\0\0\xFE\xFF", 4), plot, 4, true),
       CorrectedBy("10"), RepairStatus::NotAPlot},
      // A capture repaired once, given again under the name the repair gave it and under one
      // the user chose: either way a second overlay would land on the first.
      {"RepairedCaptureAgain", "capture_neu.plt", repaired_capture->expected, CorrectedBy("10"),
       RepairStatus::AlreadyRepaired},
      {"RepairedCaptureRenamed", "messung.plt", repaired_capture->expected, Uncorrected(),
       RepairStatus::AlreadyRepaired},
      {"RepairedPlotAgain", "trace_neu.plt", repaired_plot->expected, Uncorrected(),
       RepairStatus::AlreadyRepaired},
      // Refused before the file is read: a text that is no number.
      {"AttenuationNoNumber", "trace.plt", capture, CorrectedBy("10;5"),
       RepairStatus::BadAttenuation},
      {"AttenuationNoNumberOnEmptyInput", "trace.plt", "", CorrectedBy("abc"),
       RepairStatus::BadAttenuation},
      {"AttenuationTooLarge", "trace.plt", capture, CorrectedBy("1000"),
       RepairStatus::AttenuationTooLarge},
      // Below 1000 as typed, 1000.0 as added.
      {"AttenuationTooLargeAsAdded", "trace.plt", capture, CorrectedBy("999.99999"),
       RepairStatus::AttenuationTooLarge},
      // The attenuation is told before the levels can be.
      {"AttenuationTooLargeWithoutLevels", "logo.plt", "IN;SP1;PA0,0;PD;PA100,100;PU;",
       CorrectedBy("-1000,0"), RepairStatus::AttenuationTooLarge},
  };
}

}  // namespace

const std::string_view kExpectedNote =
    "SP2;PA550,6900;LBPegel wurden korrigiert (wg. externem Daempfungsglied) \x03PU;\r";

std::string ExpectedOverlay(std::string_view top, std::string_view middle,
                            std::string_view bottom) {
  return Cat({"SP1;LT;;PU;PA1270,1606;PD;PA8490,1606;PU;\r",
              "PA1270,2312;PD;PA8490,2312;PU;\r",
              "PA1270,3018;PD;PA8490,3018;PU;\r",
              "PA1270,3724;PD;PA8490,3724;PU;\r",
              "PA2714,4429;PD;PA8490,4429;PU;\r",
              "PA1270,5135;PD;PA8490,5135;PU;\r",
              "PA1270,5841;PD;PA8490,5841;PU;\r",
              "PA1992,900;PD;PA1992,4000;PU;\r",
              "PA1992,4999;PD;PA1992,6547;PU;\r",
              "PA2714,900;PD;PA2714,6547;PU;\r",
              "PA2714,4999;PD;PA2714,6547;PU;\r",
              "PA3436,900;PD;PA3436,6547;PU;\r",
              "PA3436,4000;PD;PA3436,6547;PU;\r",
              "PA4158,900;PD;PA4158,6547;PU;\r",
              "PA4880,800;PD;PA4880,6547;PU;\r",
              "PA5602,900;PD;PA5602,6547;PU;\r",
              "PA6324,900;PD;PA6324,6547;PU;\r",
              "PA7046,900;PD;PA7046,6547;PU;\r",
              "PA7768,900;PD;PA7768,6547;PU;\r",
              "PA4800,7253;LBGlimmerstube von Zelk und Morv\r",
              "\x03PU;PA860,7050;LB8594Q",
              "\x03PA7768,6400;LB",
              top,
              "dBm\x03PU;\r",
              "PA7768,3570;LB",
              middle,
              "dBm\x03PU;\r",
              "PA7768,760; LB",
              bottom,
              "dBm\x03PU;\r"});
}

std::string AnnotatedOverlay() { return ExpectedOverlay("-20", "-60", "-100"); }

const std::string_view kExpectedNoteOnLargeFrame =
    "SP2;PA4,10925;LBPegel wurden korrigiert (wg. externem Daempfungsglied) \x03PU;\r";

// Worked out with exact fractions: x' = 1315 + (x - 1270) * 13151 / 7220 and
// y' = 1025 + (y - 900) * 9318 / 5647, rounded to the nearest unit, halves upwards.
std::string ExpectedOverlayOnLargeFrame(std::string_view top, std::string_view middle,
                                        std::string_view bottom) {
  return Cat({"SP1;LT;;PU;PA1315,2190;PD;PA14466,2190;PU;\r",
              "PA1315,3355;PD;PA14466,3355;PU;\r",
              "PA1315,4520;PD;PA14466,4520;PU;\r",
              "PA1315,5685;PD;PA14466,5685;PU;\r",
              "PA3945,6848;PD;PA14466,6848;PU;\r",
              "PA1315,8013;PD;PA14466,8013;PU;\r",
              "PA1315,9178;PD;PA14466,9178;PU;\r",
              "PA2630,1025;PD;PA2630,6140;PU;\r",
              "PA2630,7789;PD;PA2630,10343;PU;\r",
              "PA3945,1025;PD;PA3945,10343;PU;\r",
              "PA3945,7789;PD;PA3945,10343;PU;\r",
              "PA5260,1025;PD;PA5260,10343;PU;\r",
              "PA5260,6140;PD;PA5260,10343;PU;\r",
              "PA6575,1025;PD;PA6575,10343;PU;\r",
              "PA7891,860;PD;PA7891,10343;PU;\r",
              "PA9206,1025;PD;PA9206,10343;PU;\r",
              "PA10521,1025;PD;PA10521,10343;PU;\r",
              "PA11836,1025;PD;PA11836,10343;PU;\r",
              "PA13151,1025;PD;PA13151,10343;PU;\r",
              "PA7745,11508;LBGlimmerstube von Zelk und Morv\r",
              "\x03PU;PA568,11173;LB8594Q",
              "\x03PA13151,10100;LB",
              top,
              "dBm\x03PU;\r",
              "PA13151,5431;LB",
              middle,
              "dBm\x03PU;\r",
              "PA13151,794; LB",
              bottom,
              "dBm\x03PU;\r"});
}

std::string WithSlashedZeros(std::string_view text) {
  std::string result;
  for (char c : text) {
    if (c == '@') {
      result += kSlashedZero;
    } else {
      result += c;
    }
  }
  return result;
}

const std::vector<RepairFixture>& RepairFixtures() {
  static const std::vector<RepairFixture> fixtures = MakeFixtures();
  return fixtures;
}

const std::vector<RepairFixture>& MarkersKeptFixtures() {
  static const std::vector<RepairFixture> fixtures = MakeMarkersKeptFixtures();
  return fixtures;
}

const std::vector<RefusedFixture>& RefusedFixtures() {
  static const std::vector<RefusedFixture> fixtures = [] {
    std::vector<RefusedFixture> all = MakeRefusedFixtures();
    for (RefusedFixture& f : MakeUnreadableLevelsFixtures()) all.push_back(std::move(f));
    return all;
  }();
  return fixtures;
}

const std::vector<RefusedFixture>& UnreadableLevelsFixtures() {
  static const std::vector<RefusedFixture> fixtures = [] {
    std::vector<RefusedFixture> some;
    for (const RefusedFixture& f : RefusedFixtures()) {
      if (f.outcome == RepairStatus::NoReferenceLevel || f.outcome == RepairStatus::NoScale) {
        some.push_back(f);
      }
    }
    return some;
  }();
  return fixtures;
}

const RepairFixture* FixtureNamed(std::string_view name) {
  for (const RepairFixture& fixture : RepairFixtures()) {
    if (fixture.name == name) return &fixture;
  }
  return nullptr;
}

void PrintTo(RepairStatus status, std::ostream* os) {
  switch (status) {
    case RepairStatus::NoInput:
      *os << "NoInput";
      return;
    case RepairStatus::Written:
      *os << "Written";
      return;
    case RepairStatus::InputReadFailed:
      *os << "InputReadFailed";
      return;
    case RepairStatus::CouldNotCreate:
      *os << "CouldNotCreate";
      return;
    case RepairStatus::BadAttenuation:
      *os << "BadAttenuation";
      return;
    case RepairStatus::NotAPlot:
      *os << "NotAPlot";
      return;
    case RepairStatus::AlreadyRepaired:
      *os << "AlreadyRepaired";
      return;
    case RepairStatus::OutputIsInput:
      *os << "OutputIsInput";
      return;
    case RepairStatus::OutOfMemory:
      *os << "OutOfMemory";
      return;
    case RepairStatus::AttenuationTooLarge:
      *os << "AttenuationTooLarge";
      return;
    case RepairStatus::NoReferenceLevel:
      *os << "NoReferenceLevel";
      return;
    case RepairStatus::NoScale:
      *os << "NoScale";
      return;
  }
  *os << "RepairStatus " << static_cast<int>(status);
}

void PrintTo(FileProblem problem, std::ostream* os) {
  switch (problem) {
    case FileProblem::None:
      *os << "None";
      return;
    case FileProblem::Missing:
      *os << "Missing";
      return;
    case FileProblem::NotAFolder:
      *os << "NotAFolder";
      return;
    case FileProblem::TooLarge:
      *os << "TooLarge";
      return;
    case FileProblem::NameTooLong:
      *os << "NameTooLong";
      return;
    case FileProblem::BadName:
      *os << "BadName";
      return;
    case FileProblem::Folder:
      *os << "Folder";
      return;
    case FileProblem::NotRegular:
      *os << "NotRegular";
      return;
    case FileProblem::AccessDenied:
      *os << "AccessDenied";
      return;
    case FileProblem::ReadOnly:
      *os << "ReadOnly";
      return;
    case FileProblem::ReadOnlyDisk:
      *os << "ReadOnlyDisk";
      return;
    case FileProblem::DiskFull:
      *os << "DiskFull";
      return;
    case FileProblem::InUse:
      *os << "InUse";
      return;
    case FileProblem::Changed:
      *os << "Changed";
      return;
    case FileProblem::Source:
      *os << "Source";
      return;
    case FileProblem::Exists:
      *os << "Exists";
      return;
    case FileProblem::Other:
      *os << "Other";
      return;
  }
  *os << "FileProblem " << static_cast<int>(problem);
}

}  // namespace kurvolin
