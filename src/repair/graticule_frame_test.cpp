#include "repair/graticule_frame.hpp"

#include <gtest/gtest.h>

#include <string>

#include "testing/plot_fixtures.hpp"

namespace kurvolin {
namespace {

// --- Finding the frame ----------------------------------------------------------------

struct FrameCase {
  const char* name;
  std::string plot;
  GraticuleFrame expected;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class FindFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FindFrameTest, FindsFirstClosedRectangle) {
  EXPECT_EQ(FindGraticuleFrame(GetParam().plot), GetParam().expected);
}

// The frame of a plotter with a larger drawing area, as a capture draws it.
const std::string kLargeFrame = "PA1315,1025;PD;PA14466,1025,14466,10343,1315,10343,1315,1025;";
constexpr GraticuleFrame kLarge{1315, 1025, 14466, 10343};

INSTANTIATE_TEST_SUITE_P(
    Plots, FindFrameTest,
    ::testing::Values(
        FrameCase{"HorizontalSideFirst", "SP1;LT;;PU;" + kLargeFrame + "LT;;PU;", kLarge},
        FrameCase{"VerticalSideFirst",
                  "PU;PA1315,1025;PD;PA1315,10343,14466,10343,14466,1025,1315,1025;PU;", kLarge},
        // From the top right corner, the other way round.
        FrameCase{"FromOppositeCorner",
                  "PA14466,10343;PD;PA1315,10343,1315,1025,14466,1025,14466,10343;", kLarge},
        FrameCase{"AnalyserFrame",
                  "IN;SP1;LT;;PU;PA1270,900;PD;PA8490,900,8490,6547,1270,6547,1270,900;PU;",
                  kAnalyserFrame},
        // A marker's box, closed but small, comes first and is passed over; so is an open
        // polyline of five points.
        FrameCase{"SmallBoxBefore",
                  "PA400,11100;PD;PA1399,11100,1399,12400,400,12400,400,11100;PU;" + kLargeFrame,
                  kLarge},
        FrameCase{"LowBoxBefore",
                  "PA400,11100;PD;PA2400,11100,2400,12099,400,12099,400,11100;PU;" + kLargeFrame,
                  kLarge},
        FrameCase{"OpenPolylineBefore",
                  "PA130,11090;PD;PA330,11370,460,11370,330,11180,200,11180;" + kLargeFrame,
                  kLarge},
        // Exactly 1000 units a side is large enough.
        FrameCase{"SidesOf1000", "PA0,0;PD;PA1000,0,1000,1000,0,1000,0,0;", {0, 0, 1000, 1000}},
        FrameCase{"SixDigits",
                  "PA100000,100000;PD;PA999999,100000,999999,999999,100000,999999,100000,100000;",
                  {100000, 100000, 999999, 999999}},
        // A failed try goes on behind its own "PA", so a frame that begins inside it counts.
        FrameCase{"FrameInsideFailedTry", "PA0,0;PD;" + kLargeFrame, kLarge},
        // No frame: the analyser's frame stands in.
        FrameCase{"PolylineNotClosing",
                  "PA1315,1025;PD;PA14466,1025,14466,10343,1315,10343,1315,1026;", kAnalyserFrame},
        FrameCase{"Parallelogram", "PA0,0;PD;PA2000,0,3000,2000,1000,2000,0,0;", kAnalyserFrame},
        FrameCase{"TwoHorizontalSidesInARow", "PA0,0;PD;PA2000,0,4000,0,4000,2000,0,0;",
                  kAnalyserFrame},
        FrameCase{"SevenDigits",
                  "PA1315,1025;PD;PA1446600,1025,1446600,10343,1315,10343,1315,1025;",
                  kAnalyserFrame},
        FrameCase{"SixPoints",
                  "PA1315,1025;PD;PA14466,1025,14466,10343,1315,10343,1315,1025,1400,1025;",
                  kAnalyserFrame},
        FrameCase{"ThreePoints", "PA1270,900;PD;PA8490,900,8490,6547;PU;", kAnalyserFrame},
        FrameCase{"NoClosingSemicolon",
                  "PA1315,1025;PD;PA14466,1025,14466,10343,1315,10343,1315,1025", kAnalyserFrame},
        FrameCase{"NegativeCoordinate",
                  "PA-1315,1025;PD;PA14466,1025,14466,10343,-1315,10343,-1315,1025;",
                  kAnalyserFrame},
        FrameCase{"SpaceInside", "PA1315, 1025;PD;PA14466,1025,14466,10343,1315,10343,1315,1025;",
                  kAnalyserFrame},
        FrameCase{"PenDownWithoutSemicolon",
                  "PA1315,1025PD;PA14466,1025,14466,10343,1315,10343,1315,1025;", kAnalyserFrame},
        FrameCase{"Empty", "", kAnalyserFrame}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

// The premise of the cases above: the small boxes really are closed rectangles, which
// the frame search takes once they are large enough.
TEST(FindFrameTest, BoxesPassedOverAreClosedRectangles) {
  EXPECT_EQ(FindGraticuleFrame("PA400,11100;PD;PA1400,11100,1400,12400,400,12400,400,11100;"),
            (GraticuleFrame{400, 11100, 1400, 12400}));
  EXPECT_EQ(FindGraticuleFrame("PA400,11100;PD;PA2400,11100,2400,12100,400,12100,400,11100;"),
            (GraticuleFrame{400, 11100, 2400, 12100}));
}

// --- Moving the overlay onto the frame --------------------------------------------------

struct PlaceCase {
  const char* name;
  std::string piece;
  GraticuleFrame frame;
  std::string expected;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class PlaceOnFrameTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(PlaceOnFrameTest, MovesEveryPoint) {
  EXPECT_EQ(PlacedOnFrame(GetParam().piece, GetParam().frame), GetParam().expected);
}

// Half a unit: the x span 3610 is half the analyser's 7220, the y span 5647 its own.
constexpr GraticuleFrame kHalfWide{0, 0, 3610, 5647};
// The analyser's scale, moved 1170 units left and 800 down.
constexpr GraticuleFrame kShifted{100, 100, 7320, 5747};

INSTANTIATE_TEST_SUITE_P(
    Pieces, PlaceOnFrameTest,
    ::testing::Values(
        // The corners go to the corners.
        PlaceCase{"Corners", "PA1270,900;PD;PA8490,6547;PU;\r", kLarge,
                  "PA1315,1025;PD;PA14466,10343;PU;\r"},
        // 3610 * 13151 / 7220 = 6575.5 goes up to 6576; -100 * 9318 / 5647 = -165.008 is -165.
        PlaceCase{"CentreLine", "PA4880,800;PD;PA4880,6547;PU;\r", kLarge,
                  "PA7891,860;PD;PA7891,10343;PU;\r"},
        // Left of the frame: -410 * 13151 / 7220 = -746.8 is -747, not the -746 that
        // truncating the halved-up quotient would give.
        PlaceCase{"LeftOfFrame", "\x03PU;PA860,7050;LB8594Q", kLarge, "\x03PU;PA568,11173;LB8594Q"},
        PlaceCase{"Note", "SP2;PA550,6900;LBPegel\x03PU;\r", kLarge,
                  "SP2;PA4,10925;LBPegel\x03PU;\r"},
        // The space in front of LB stays, like every byte that is no point.
        PlaceCase{"BottomLabel", "PA7768,760; LB", kLarge, "PA13151,794; LB"},
        PlaceCase{"TextWithoutPoint", "LBGlimmerstube von Zelk und Morv\r", kLarge,
                  "LBGlimmerstube von Zelk und Morv\r"},
        PlaceCase{"PaWithoutPoint", "PA;PA12;PA1,;PA,5;", kLarge, "PA;PA12;PA1,;PA,5;"},
        // Halves go upwards on both sides of the frame's start: -0.5 to 0, 0.5 to 1, and
        // -1 stays -1.
        PlaceCase{"HalvesUpwards", "PA1269,899;PA1271,900;PA1268,901;", kHalfWide,
                  "PA0,-1;PA1,0;PA-1,1;"},
        PlaceCase{"BelowZero", "PA0,0;PA1270,900;PA8490,6547;", kShifted,
                  "PA-1170,-800;PA100,100;PA7320,5747;"},
        // On the analyser's own frame nothing is touched, not even a point the mapping
        // would rewrite ("007" would become "7").
        PlaceCase{"AnalyserFrame", "PA007,0900;PD;PA8490,6547;", kAnalyserFrame,
                  "PA007,0900;PD;PA8490,6547;"}),
    [](const ::testing::TestParamInfo<PlaceCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kurvolin
