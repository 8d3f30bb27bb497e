#include "render/hpgl_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>

#include "render/stroke_font.hpp"

namespace kurvolin {
namespace {

std::string Number(double value) {
  char text[32];
  const double rounded = std::round(value * 1000) / 1000;
  std::snprintf(text, sizeof text, "%g", rounded == 0 ? 0.0 : rounded);
  return text;
}

// "pen[/pattern][F]: x,y x,y ..." per stroke, joined by " | ".
std::string Strokes(const Drawing& d) {
  std::string text;
  for (const Stroke& s : d.strokes) {
    if (!text.empty()) text += " | ";
    text += std::to_string(s.pen);
    if (s.pattern != kSolidLine) {
      text += s.adaptive ? "/-" : "/";
      text += std::to_string(s.pattern);
    }
    if (s.fill == ShapeFill::NonZero) text += "F";
    if (s.fill == ShapeFill::EvenOdd) text += "E";
    text += ":";
    for (std::uint32_t i = 0; i < s.count; ++i) {
      const PlotPoint& p = d.points[s.first + i];
      text += ' ';
      text += Number(p.x);
      text += ',';
      text += Number(p.y);
    }
    for (std::uint32_t i = 0; i < s.ring_count; ++i) {
      text += i == 0 ? " rings " : ",";
      text += std::to_string(d.ring_ends[s.ring_first + i]);
    }
    if (s.color != kPaletteColor) {
      char rgb[16];
      std::snprintf(rgb, sizeof rgb, " #%06x", static_cast<unsigned>(s.color));
      text += rgb;
    }
  }
  return text;
}

// The order a plotter drew them in: "S" for a stroke, "L" for a label run.
std::string Order(const Drawing& d) {
  std::string order;
  std::size_t label = 0;
  for (std::size_t i = 0; i <= d.strokes.size(); ++i) {
    for (; label < d.labels.size() && d.labels[label].strokes_before <= i; ++label) order += 'L';
    if (i < d.strokes.size()) order += 'S';
  }
  return order;
}

// "c@x,y ..." per character, labels joined by " | ".
std::string Labels(const Drawing& d) {
  std::string text;
  for (const LabelRun& run : d.labels) {
    if (!text.empty()) text += " | ";
    for (std::uint32_t i = 0; i < run.count; ++i) {
      const PlacedChar& c = d.chars[run.first + i];
      if (i > 0) text += " ";
      text += static_cast<char>(c.code);
      text += '@';
      text += Number(c.x);
      text += ',';
      text += Number(c.y);
    }
  }
  return text;
}

struct ReaderCase {
  const char* name;
  std::string plot;
  std::string strokes;
  std::string labels;
  long skipped;
  std::string order = "";  // checked when given
};

void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

class ReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTest, DrawsAsAPlotterWould) {
  const ReaderCase& c = GetParam();
  const Drawing d = ReadHpgl(c.plot);
  EXPECT_EQ(Strokes(d), c.strokes);
  EXPECT_EQ(Labels(d), c.labels);
  EXPECT_EQ(d.skipped, c.skipped);
  EXPECT_EQ(d.dropped, 0);
  if (!c.order.empty()) {
    EXPECT_EQ(Order(d), c.order);
  }
}

// Labels in these cases are 0.1 cm wide (40 plotter units; a cell of 60) and 0.1 cm high
// (a line of 80), unless a case says otherwise.
const ReaderCase kCases[] = {
    {"Absolute", "IN;SP1;PA10,10;PD;PA20,20,30,10;PU;", "1: 10,10 20,20 30,10", "", 0},
    {"RelativePairs", "SP1;PA5,5;PD;PR10,0,0,10,-10,0;PU;", "1: 5,5 15,5 15,15 5,15", "", 0},
    {"CoordinatesOnPenCommands", "SP1;PD0,0,100,0;PU100,100;PD100,200;",
     "1: 0,0 100,0 | 1: 100,100 100,200", "", 0},
    {"LooseSyntaxAsCaptured", "OP;\r\nPU;SP1;LT;;PU;PA0,0;PD;PA5,0;PU;SP2LT ;PU;PA0,9;PD;PA0,1;;",
     "1: 0,0 5,0 | 2: 0,9 0,1", "", 0},
    {"SpacesForSeparators", "SP 1 PA 0 0 PD PA 10 0 PU", "1: 0,0 10,0", "", 0},
    {"LowerCaseMnemonics", "sp1;pa0,0;pd;pa3,4;", "1: 0,0 3,4", "", 0},
    {"PenZeroDrawsNothing", "SP0;PD;PA10,10;SP;PA20,20;", "", "", 0},
    {"PenChangeEndsStroke", "SP1;PD;PA10,0;SP3;PA10,10;", "1: 0,0 10,0 | 3: 10,0 10,10", "", 0},
    {"PenDownWithoutMoveLeavesNothing", "SP1;PA5,5;PD;PU;PD;PA5,5;PU;", "", "", 0},
    {"LineTypes", "SP1;LT2;PA0,0;PD;PA10,0;LT;PA20,0;LT0;PA30,0;",
     "1/2: 0,0 10,0 | 1: 10,0 20,0 | 1/0: 20,0 30,0", "", 0},
    {"UserUnits", "IP0,0,1000,1000;SC0,10,0,10;SP1;PA1,1;PD;PA2,2;PR1,0;",
     "1: 100,100 200,200 300,200", "", 0},
    {"ScalingOff", "IP0,0,1000,1000;SC0,10,0,10;SC;SP1;PA1,1;PD;PA2,2;", "1: 1,1 2,2", "", 0},
    {"Circle", "SP1;PA100,100;CI10,90;PD;PR0,5;",
     "1: 110,100 100,110 90,100 100,90 110,100 | 1: 100,100 100,105", "", 0},
    {"EdgeAndFillRectangles", "SP1;PA0,0;EA10,20;RR5,5;",
     "1: 0,0 10,0 10,20 0,20 0,0 | 1F: 0,0 5,0 5,5 0,5", "", 0},
    {"Arc", "SP1;PA10,0;PD;AA0,0,90,45;", "1: 10,0 7.071,7.071 0,10", "", 0},
    {"IgnoredCommandsAreNotCounted", "OP;CS0;CA0;VS10;OI;SP1;PD;PA1,1;", "1: 0,0 1,1", "", 0},
    {"UnknownCommandsCounted", "SP1;ZZ1;QQ;PD;PA1,1;", "1: 0,0 1,1", "", 2},
    {"DoubleSignCounted", "SP1;PD;PA--5,5;", "1: 0,0 -5,5", "", 1},
    {"JunkBetweenNumbersCounted", "SP1;PD;PA10,#20;", "1: 0,0 10,20", "", 1},
    {"LoneCoordinateCounted", "SP1;PD;PA10,20,30;", "1: 0,0 10,20", "", 1},
    {"BinaryJunkCounted", "\x01\x02\xff\x80;SP1;PD;PA1,1;\xfe", "1: 0,0 1,1", "", 2},
    {"EmptyPlot", "", "", "", 0},
    {"HugeCoordinatesClamped", "SP1;PD;PA99999999999999999999,-2147483649;PR2147483648,1;",
     "1: 0,0 1e+12,-2.14748e+09 1e+12,-2.14748e+09", "", 0},
    {"FractionsAndSigns", "SP1;PD;PA+1.5,-.25;", "1: 0,0 1.5,-0.25", "", 0},
    {"Label", "SP1;SI0.1,0.1;PA0,0;LBAB C\x03PR0,10;PD;PR0,10;", "1: 240,10 240,20",
     "A@0,0 B@60,0 C@180,0", 0},
    {"LabelTerminatorDefined", "SP1;SI0.1,0.1;DT*;PA0,0;LBA*PA100,0;LBB*DT;LBC\x03", "",
     "A@0,0 | B@100,0 | C@160,0", 0},
    {"LabelTerminatorDefinedWithMode", "SP1;SI0.1,0.1;DT#,1;LBA#", "", "A@0,0", 0},
    {"CarriageReturnLineFeedBackspace", "SP1;SI0.1,0.1;PA0,0;LBAB\rC\nD\bE\x03", "",
     "A@0,0 B@60,0 C@0,0 D@60,-80 E@60,-80", 0},
    {"StackedLabelsAsTheAnalyserWrites", "SP1;SI0.1,0.1;PA0,100;LB\r\n10\x03", "", "1@0,20 0@60,20",
     0},
    {"SlashedZeroStruck", "SP1;SI0.1,0.1;PA0,0;LB0\b/\x03", "", "0@0,0 /@0,0", 0},
    {"LabelWithoutTerminator", "SP1;SI0.1,0.1;PA0,0;LBAB", "", "A@0,0 B@60,0", 0},
    {"LabelOnPenZeroMovesOnly", "SP0;SI0.1,0.1;PA0,0;LBAB\x03SP1;LBC\x03", "", "C@120,0", 0},
    {"DirectionUp", "SP1;SI0.1,0.1;DI0,1;PA0,0;LBAB\x03", "", "A@0,0 B@0,60", 0},
    {"DirectionRelative", "SP1;IP0,0,1000,2000;SI0.1,0.1;DR0,1;PA0,0;LBAB\x03", "", "A@0,0 B@0,60",
     0},
    {"OriginCentred", "SP1;SI0.1,0.1;LO4;PA0,0;LBAB\x03LBC\x03", "", "A@-50,0 B@10,0 | C@-20,0", 0},
    {"OriginRightTopOffset", "SP1;SI0.1,0.1;LO19;PA0,0;LBA\x03", "", "A@-60,-60", 0},
    {"CharacterPlot",
     "SP1;SI0.1,0.1;PA0,0;CP2,1;LBA\x03"
     "CP;LBB\x03",
     "", "A@120,80 | B@0,0", 0},
    {"CarriageReturnGoesBackToWhereTheMoveLeftIt", "SP1;SI0.1,0.1;PA0,0;LBAB\x03LBC\rD\x03", "",
     "A@0,0 B@60,0 | C@120,0 D@0,0", 0},
    {"CharacterPlotWithoutNumbersIsCarriageReturnAndLineFeed",
     "SP1;SI0.1,0.1;PA0,100;LBAB\x03"
     "CP;LBC\x03",
     "", "A@0,100 B@60,100 | C@0,20", 0},
    {"CharacterPlotLinesMoveTheCarriageReturnPoint", "SP1;SI0.1,0.1;PA0,0;CP3,1;LBA\rB\x03", "",
     "A@180,80 B@0,80", 0},
    {"DirectionSetsTheCarriageReturnPoint",
     "SP1;SI0.1,0.1;PA0,0;LBA\x03"
     "DI;LBB\rC\x03",
     "", "A@0,0 | B@60,0 C@60,0", 0},
    {"RelativeSize", "SP1;IP0,0,1000,1000;SR10,10;PA0,0;LBAB\x03", "", "A@0,0 B@150,0", 0},
    {"DefaultSizeOfTheAnalyser", "SP1;PA0,0;LBAB\x03", "", "A@0,0 B@114,0", 0},
    {"InitializeResets", "SP1;SI0.1,0.1;DI0,1;IN;PA0,0;LBAB\x03", "", "A@0,0 B@114,0", 0},
    {"BadSizesCounted", "SP1;SI0.1;DI0,0;LO10;LT9;PA0,0;LBA\x03", "", "A@0,0", 4},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReaderTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) {
                           return std::string(info.param.name);
                         });

// HP-GL/2's commands, each in a few lines as instruments and plotter drivers send them.
const ReaderCase kCommandCases[] = {
    {"DefaultTurnsUserScalingOff", "IP0,0,1000,1000;SC0,10,0,10;DF;SP1;PA1,1;PD;PA2,2;",
     "1: 1,1 2,2", "", 0},
    // A network analyser's polar chart: the unit circle on a wide P1-P2 stays round.
    {"ScaleIsotropicCentres", "IP0,0,2000,1000;SC-1,1,-1,1,1;SP1;PA1,0;PD;PA0,1,-1,0;",
     "1: 1500,500 1000,1000 500,500", "", 0},
    {"ScaleIsotropicToTheLeft", "IP0,0,2000,1000;SC-1,1,-1,1,1,0,0;SP1;PA1,0;PD;PA0,1;",
     "1: 1000,500 500,1000", "", 0},
    {"ScalePointFactor", "IP100,200,1100,1200;SC0,2.5,0,4,2;SP1;PA2,1;PD;PA4,2;PR-4,-2;",
     "1: 105,204 110,208 100,200", "", 0},
    {"ScaleFollowsALaterInputP1P2", "SC0,10,0,10;IP0,0,100,100;SP1;PA1,1;PD;PA2,2;",
     "1: 10,10 20,20", "", 0},
    {"ScaleWithEqualLimitsCounted", "SC5,5,0,10;SP1;PA1,1;PD;PA2,2;", "1: 1,1 2,2", "", 1},
    // The 7-bit form of a relative move by -566, which read as commands would be "LB`" and
    // turn the rest of the plot into label text.
    {"PolylineEncodedSevenBit", "SP1;PA100,100;PE7<LB`_Ge_;SP2;PD;PR0,10;",
     "1: -466,100 -366,100 | 2: -366,100 -366,110", "", 0},
    {"PolylineEncodedPenAndAbsolute", "PA0,0;PE:\xc3<=O\xde_\xfd\xd3\xe8;",
     "2: 1000,2000 1010,1980", "", 0},
    {"PolylineEncodedFractionalBits", "SP1;PE>\xc1<=_\xfdo\\\xc0\xc9\xc6;",
     "1: 1000,1500 1002.5,1498.5", "", 0},
    {"PolylineEncodedInUserUnits", "IP0,0,1000,1000;SC0,10,0,10;SP1;PE<=\xc1\xc1\xc3\xbf;",
     "1: 100,100 300,100", "", 0},
    {"PolylineEncodedCutShortCounted", "SP1;PE<=\xc1\xc1\xc3", "", "", 1},
    // Binary places far beyond any int (about 2^59): at most 52 are taken, and nothing of
    // the number reaches an int before it is clamped.
    {"PolylineEncodedFractionBeyondAnInt", "SP1;PE>~~~~~~~~~\xfe<=\xc1\xc1;", "", "", 0},
    {"WindowClipsStrokes", "IW100,100,200,200;SP1;PA0,150;PD;PA300,150;PU;PA150,0;PD;PA150,300;",
     "1: 100,150 200,150 | 1: 150,100 150,200", "", 0},
    {"WindowOffAgain", "IW100,100,200,200;IW;SP1;PA0,150;PD;PA300,150;", "1: 0,150 300,150", "", 0},
    // An "I" is one upright stroke along its cell's middle, 40 units high here: the first
    // two stand inside the window, the third beyond it, and the one above is cut at its top.
    {"WindowCutsCharactersAsItCutsLines",
     "IW0,0,100,100;SP1;SI0.1,0.1;PA0,0;LBIII\x03PA0,80;LBI\x03", "1: 20,100 20,80", "I@0,0 I@60,0",
     0, "LS"},
    {"WindowCutsACharacterTurnedWithThePlot", "RO90;IP;IW0,0,100,100;SP1;SI0.1,0.1;PA0,80;LBI\x03",
     "1: 10400,20 10420,20", "", 0},
    // A quarter turn: the plot's x runs up the sheet, its origin at the right.
    {"RotatedStrokes", "RO90;SP1;PA0,0;PD;PA100,0;", "1: 10500,0 10500,100", "", 0},
    {"RotatedLabels", "RO90;SP1;SI0.1,0.1;PA0,0;LBAB\x03", "", "A@10500,0 B@10500,60", 0},
    {"RotatedHalfTurn", "RO180;SP1;PA0,0;PD;PA100,0;", "1: 10500,7758 10400,7758", "", 0},
    // P1 and P2 turn with the frame and keep their numbers; IP after RO puts them on the
    // turned sheet's corners.
    {"RotationKeepsInputP1P2", "IP1000,1000,2000,2000;SC0,10,0,10;RO90;SP1;PA0,0;PD;PA10,0;",
     "1: 9500,1000 9500,2000", "", 0},
    // P1 and P2 never given follow the sheet: the A4 plotter's, 250,279 and 10250,7479,
    // become 279,250 and 7479,10250 in the turned frame.
    {"RotationTurnsTheDefaultP1P2", "RO90;SC0,10,0,10;SP1;PA0,0;PD;PA10,10;",
     "1: 10250,279 250,7479", "", 0},
    {"RotationAfterInputP1P2WithoutNumbersTurnsThem",
     "IP1000,1000,2000,2000;IP;RO90;SC0,10,0,10;SP1;PA0,0;PD;PA10,10;", "1: 10250,279 250,7479", "",
     0},
    {"InputP1P2AfterRotationTakesTheTurnedCorners",
     "IP1000,1000,2000,2000;RO90;IP;SC0,10,0,10;SP1;PA0,0;PD;PA10,0;", "1: 10250,279 10250,7479",
     "", 0},
    // The pen stays where it stood on the sheet: a relative move goes on from there.
    {"RotationLeavesThePenWhereItStands", "SP1;PA100,200;RO90;PD;PR0,-50;", "1: 100,200 150,200",
     "", 0},
    {"RotationOfAnOddAngleCounted", "RO45;SP1;PA0,0;PD;PA100,0;", "1: 0,0 100,0", "", 1},
    {"FillSolidRectangle", "SP1;FT1;PA0,0;RA300,250;", "1F: 0,0 300,0 300,250 0,250", "", 0},
    {"FillHatched", "SP1;FT3,100,0;PA0,0;RA300,250;",
     "1: 0,0 300,0 | 1: 0,100 300,100 | 1: 0,200 300,200", "", 0},
    {"FillCrossHatched", "SP1;FT4,100,0;PA0,0;RA300,250;",
     "1: 0,0 300,0 | 1: 0,100 300,100 | 1: 0,200 300,200 | 1: 300,0 300,250 | "
     "1: 200,0 200,250 | 1: 100,0 100,250",
     "", 0},
    {"PenThicknessReadWithTheSolidFill", "SP2;PT0.5;FT2;PA0,0;RR10,10;", "2F: 0,0 10,0 10,10 0,10",
     "", 0},
    {"FillTypeUnknownCounted", "SP1;FT7;PA0,0;RA10,10;", "1F: 0,0 10,0 10,10 0,10", "", 1},
    {"Wedge", "SP1;PA1000,1000;WG100,0,90,45;",
     "1F: 1000,1000 1100,1000 1070.71,1070.71 1000,1100 1000,1000", "", 0},
    {"WedgeEdged", "SP1;PA1000,1000;EW100,90,-90,45;",
     "1: 1000,1000 1000,1100 1070.71,1070.71 1100,1000 1000,1000", "", 0},
    {"WedgeOfAWholeTurnIsADisc", "SP1;PA0,0;WG10,0,360,90;", "1F: 10,0 0,10 -10,0 0,-10 10,0", "",
     0},
    // A frame with a window in it: the hole stays empty under either rule, and EP draws both
    // rings' edges.
    {"PolygonWithAHoleEvenOdd",
     "SP1;PA0,0;PM0;PD1000,0,1000,1000,0,1000;PM1;PU200,200;PD800,200,800,800,200,800;PM2;"
     "FP;EP;",
     "1E: 0,0 1000,0 1000,1000 0,1000 200,200 800,200 800,800 200,800 rings 4,8 | "
     "1: 0,0 1000,0 1000,1000 0,1000 0,0 | 1: 200,200 800,200 800,800 200,800 200,200",
     "", 0},
    // A board's outline with its holes as CAD programs send it: the pen, up at PM0, is up
    // again after PM2, so the move on to the next part draws nothing.
    {"PolygonLeavesThePenAsPolygonModeFoundIt",
     "SP1;PU0,0;PM0;PD1000,0,1000,1000,0,1000;PM1;PU200,200;PD800,200,800,800,200,800;PM2;"
     "EP;PA2000,2000;PD2100,2000;",
     "1: 0,0 1000,0 1000,1000 0,1000 0,0 | 1: 200,200 800,200 800,800 200,800 200,200 | "
     "1: 2000,2000 2100,2000",
     "", 0},
    {"PolygonLeavesThePenDownWhenItWasDown", "SP1;PA50,50;PD;PM0;PD60,50,60,60;PM2;PA70,50;",
     "1: 50,50 70,50", "", 0},
    {"PolygonNonZero", "SP3;PA0,0;PM0;PD10,0,10,10;PM2;FP1;", "3F: 0,0 10,0 10,10", "", 0},
    {"PolygonIsNotDrawnWhileBuilt", "SP1;PA0,0;PM0;PD10,0,10,10;PM2;", "", "", 0},
    // Shapes, characters, ticks, edges and fills are read in polygon mode, a malformed one
    // counted, but none of them drawn; a label and UC move the pen, which PM2 puts back.
    {"PolygonModeDrawsNothingOfItsOwn",
     "SP1;PA0,0;PM0;PD10,0;RA5,5;EA5,5;RR5,5;ER5,5;WG5,0,90;EW5,0,90;XT;YT;UC99,4,4;LBA\x03"
     "EP;FP;RA5;PM2;EP;",
     "1: 0,0 10,0 0,0", "", 1},
    {"PolygonEdgesKeepPenUpMovesOut", "SP1;PA0,0;PM0;PD10,0;PU10,10;PD0,10;PM2;EP;",
     "1: 0,0 10,0 | 1: 10,10 0,10 0,0", "", 0},
    {"PolygonCircleIsARing", "SP1;PA0,0;PM0;PD40,0,40,40,0,40;PM1;PA20,20;CI10,90;PM2;FP;",
     "1E: 0,0 40,0 40,40 0,40 30,20 20,30 10,20 20,10 30,20 rings 4,9", "", 0},
    {"HatchedPolygonWithAHole",
     "SP1;FT3,100,0;PA0,0;PM0;PD300,0,300,300,0,300;PM1;PU100,50;PD200,50,200,250,100,250;PM2;"
     "FP;",
     "1: 0,0 300,0 | 1: 0,100 100,100 | 1: 200,100 300,100 | 1: 0,200 100,200 | "
     "1: 200,200 300,200",
     "", 0},
    {"LaterFillCoversTheLabel", "SP1;SI0.1,0.1;PA0,0;LBA\x03SP2;PA0,0;RA100,100;",
     "2F: 0,0 100,0 100,100 0,100", "A@0,0", 0, "LS"},
    {"LabelsInterleaveWithStrokes", "SP1;SI0.1,0.1;PA0,0;PD;PA10,0;PU;LBA\x03PD;PA20,0;PU;LBB\x03",
     "1: 0,0 10,0 | 1: 70,0 20,0", "A@10,0 | B@20,0", 0, "SLSL"},
    {"SymbolOnEveryPoint", "SP1;SI0.1,0.1;SM*;PA100,100;PD;PA200,100;SM;PA300,100;",
     "1: 100,100 200,100 | 1: 200,100 300,100", "*@80,80 | *@180,80", 0, "LSLS"},
    {"ExtraSpaceBetweenCharactersAndLines", "SP1;SI0.1,0.1;ES1,1;PA0,0;LBAB\nC\x03", "",
     "A@0,0 B@120,0 C@240,-160", 0},
    {"TicksAcrossBothAxes", "SP1;PA1000,1000;TL1,2;XT;YT;PD;PR10,0;",
     "1: 1000,1072 1000,856 | 1: 1100,1000 800,1000 | 1: 1000,1000 1010,1000", "", 0},
    {"UserCharacter", "SP1;SI0.1,0.1;PA0,0;UC2,0,99,0,8,-99,2,0,99,0,-8;PD;PR10,0;",
     "1: 20,0 20,40 | 1: 40,40 40,0 | 1: 60,0 70,0", "", 0},
    {"RomanEightUpperHalf", "SP1;SI0.1,0.1;PA0,0;LB\xb3\xf3\xfe\xbd\x03", "",
     "\xb0@0,0 \xb5@60,0 \xb1@120,0 \xa7@180,0", 0},
    {"LatinOneSet", "SP1;SI0.1,0.1;CS14;PA0,0;LB\xb0\xb5\xb2\x03", "",
     "\xb0@0,0 \xb5@60,0 \xb2@120,0", 0},
    {"AlternateSetByShiftOut", "SP1;SI0.1,0.1;CA14;PA0,0;LB\x0e\xb5\x0f\xf3\x03", "",
     "\xb5@0,0 \xb5@60,0", 0},
    {"AlternateSetSelected", "SP1;SI0.1,0.1;CA398;SA;PA0,0;LB\xd9\x03SS;LB\xfe\x03", "",
     "\x80@0,0 | \xb1@60,0", 0},
    // Roman-8's A grave has no glyph: a box stands in its place, counted as passed over.
    {"UpperHalfWithoutAGlyphIsABox", "SP1;SI0.1,0.1;PA0,0;LB\xa1Z\x03", "", "\x81@0,0 Z@60,0", 1},
    // Latin-1's degree, plus-minus and micro signs are Roman-8's macron, Y acute and c
    // cedilla, which the font lacks.
    {"LatinOneBytesUnderRomanEightAreBoxes", "SP1;SI0.1,0.1;PA0,0;LB\xb0\xb1\xb5\x03", "",
     "\x81@0,0 \x81@60,0 \x81@120,0", 3},
    {"LatinOneWithoutAGlyphIsABox", "SP1;SI0.1,0.1;CS14;PA0,0;LB\xc0\x03", "", "\x81@0,0", 1},
    {"NoBreakSpaceIsBlank",
     "SP1;SI0.1,0.1;PA0,0;LBA\xa0"
     "B\x03",
     "", "A@0,0 B@120,0", 0},
    {"SymbolWithoutAGlyphIsABox", "SP1;SI0.1,0.1;SM\xa1;PA100,100;", "", "\x81@80,80", 1},
    {"PenColor", "SP2;PC2,0,128,255;PD;PA10,0;SP1;PA20,0;PC2;SP2;PA30,0;",
     "2: 0,0 10,0 #0080ff | 1: 10,0 20,0 | 2: 20,0 30,0", "", 0},
    {"AdaptiveLineType", "SP1;LT-2,5;PD;PA10,0;LT8;PA20,0;", "1/-2: 0,0 10,0 | 1/8: 10,0 20,0", "",
     0},
    {"TerminatorPrinted", "SP1;SI0.1,0.1;DT*,0;PA0,0;LBAB*", "", "A@0,0 B@60,0 *@120,0", 0},
};

INSTANTIATE_TEST_SUITE_P(Commands, ReaderTest, ::testing::ValuesIn(kCommandCases),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) {
                           return std::string(info.param.name);
                         });

// Device-control escapes of a plotter and of an HP-GL/2 printer, each read to its end: the
// SP behind it must stay a command, or the whole plot comes out in one pen.
struct EscapeCase {
  const char* name;
  std::string escape;
};

void PrintTo(const EscapeCase& c, std::ostream* os) { *os << c.name; }

class EscapeTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeTest, LeavesTheNextCommandAlone) {
  const std::string plot = "IN;" + GetParam().escape + "SP2;PA0,0;PD;PA10,0;";
  const Drawing d = ReadHpgl(plot);
  EXPECT_EQ(Strokes(d), "2: 0,0 10,0");
  EXPECT_EQ(d.skipped, 0);
}

const EscapeCase kEscapes[] = {
    {"PlotterOnY", "\x1b.Y"},
    {"PlotterOffZ", "\x1b.Z"},
    {"AbortGraphicsK", "\x1b.K"},
    {"PlotterOnWithParameters", "\x1b.(1;2:"},
    {"HandshakeWithParameters", "\x1b.I81;;17:"},
    {"OutputModeWithEmptyParameters", "\x1b.M;;;10:"},
    {"IntoHpgl2AtThePenPosition", "\x1b%0B"},
    {"IntoHpgl2AtThePclCursor", "\x1b%1B"},
    {"Reset",
     "\x1b"
     "E"},
    {"PrinterJob",
     "\x1b"
     "E\x1b%-12345X\x1b&l1O\x1b%1B"},
    // A raster row whose data would read as a pen change.
    {"RasterData", "\x1b*r1A\x1b*b3WSP9\x1b*rB"},
};

INSTANTIATE_TEST_SUITE_P(Escapes, EscapeTest, ::testing::ValuesIn(kEscapes),
                         [](const ::testing::TestParamInfo<EscapeCase>& info) {
                           return std::string(info.param.name);
                         });

// SL's number is the tangent of the lean, not an angle.
TEST(ReaderLabelTest, SlantIsATangent) {
  const struct {
    const char* command;
    float slant;
  } cases[] = {{"SL1;", 1}, {"SL-0.5;", -0.5f}, {"SL;", 0}, {"SL45;", 45}};
  for (const auto& c : cases) {
    const Drawing d = ReadHpgl(std::string("SP1;") + c.command + "LBA\x03");
    ASSERT_EQ(d.labels.size(), 1u) << c.command;
    EXPECT_FLOAT_EQ(d.labels[0].slant, c.slant) << c.command;
  }
}

// An 8595E-style screen plot as a plotter emulator receives it: OP asked, no IP, the screen
// scaled to the emulator's answer (an A3 sheet), labels sized with SR. Zeros are slashed
// zeros, each its own label.
std::string EmulatorScreenPlot() {
  std::string plot = "OP;\r\nPU;SP1;LT;;PU;PA0,11181;PD;PA230,11507;PU;SP1;SR1.042,1.953;LT;;PU;";
  plot += "PA1315,1025;PD;PA14466,1025,14466,10343,1315,10343,1315,1025;PU;";
  const auto label = [&](const char* at, std::string text) {
    plot += std::string("PA") + at + ";LB";
    for (const char c : text) {
      if (c == '0') {
        plot += "\x03LB0\b/\x03;;LB";
      } else {
        plot += c;
      }
    }
    plot += "\x03PU;";
  };
  label("0,466", "START 85.00 MHz");
  label("10521,466", "STOP 105.00 MHz");
  label("11310,10576", "  -56.48 dBm");
  label("11047,11041", "MKR 88.50 MHz");
  plot += "SP2LT ;PU;PA1315,2663;PD;PA1348,2766,1381,3068,14466,3279;PU;SP;\r\n";
  return plot;
}

// The right end of the characters standing on the baseline y.
double RightEnd(const Drawing& d, float y) {
  double end = -1;
  for (const LabelRun& run : d.labels) {
    for (std::uint32_t i = 0; i < run.count; ++i) {
      const PlacedChar& c = d.chars[run.first + i];
      if (c.y == y) end = std::max(end, static_cast<double>(c.x + run.width));
    }
  }
  return end;
}

TEST(ReaderPageTest, AnEmulatorsScreenFillsTheGraticule) {
  const std::string plot = EmulatorScreenPlot();
  constexpr double kRight = 14466, kGraticule = 14466 - 1315;
  const Drawing fitted = ReadHpgl(plot);
  const Drawing a3 = ReadHpgl(plot, PlotterPage::A3);
  for (const float y : {466.0f, 10576.0f}) {
    EXPECT_NEAR(RightEnd(fitted, y), kRight, 0.01 * kGraticule) << y;
    EXPECT_EQ(RightEnd(fitted, y), RightEnd(a3, y)) << y;
    // The premise: drawn for an A4 plotter, the same labels end well short.
    EXPECT_LT(RightEnd(ReadHpgl(plot, PlotterPage::A4), y), kRight - 0.05 * kGraticule) << y;
  }
}

// A plot within an A4 sheet keeps an A4 plotter's P1 and P2, whatever it draws; one beyond
// it takes the smallest sheet that holds it.
TEST(ReaderPageTest, TheSheetIsTheSmallestThatHoldsThePlot) {
  const struct {
    const char* name;
    const char* corner;
    PlotterPage sheet;
  } cases[] = {
      {"A4", "PA10250,7479", PlotterPage::A4},
      {"UsA", "PA11000,8600", PlotterPage::A},
      {"UsB", "PA17000,11000", PlotterPage::B},
      {"A3", "PA14466,11507", PlotterPage::A3},
      {"BeyondEveryOne", "PA40000,30000", PlotterPage::A3},
  };
  for (const auto& c : cases) {
    const std::string plot =
        std::string("SP1;PA0,0;PD;") + c.corner + ";PU;PA0,0;SR1,1;LBH\x03LT2;PD;PR100,0;";
    const Drawing fitted = ReadHpgl(plot);
    const Drawing expected = ReadHpgl(plot, c.sheet);
    ASSERT_EQ(fitted.labels.size(), 1u) << c.name;
    EXPECT_EQ(fitted.labels[0].width, expected.labels[0].width) << c.name;
    EXPECT_EQ(fitted.strokes.back().pattern_length, expected.strokes.back().pattern_length)
        << c.name;
    if (c.sheet != PlotterPage::A4) {
      EXPECT_NE(fitted.labels[0].width, ReadHpgl(plot, PlotterPage::A4).labels[0].width) << c.name;
    }
  }
}

TEST(ReaderPageTest, SheetsAreNamedAsTheCommandLineNamesThem) {
  PlotterPage page = PlotterPage::Fitted;
  for (const auto& [name, sheet] :
       {std::pair{"a4", PlotterPage::A4}, std::pair{"a3", PlotterPage::A3},
        std::pair{"a", PlotterPage::A}, std::pair{"b", PlotterPage::B}}) {
    ASSERT_TRUE(PlotterPageNamed(name, &page)) << name;
    EXPECT_EQ(page, sheet) << name;
  }
  EXPECT_FALSE(PlotterPageNamed("A4", &page));
  EXPECT_FALSE(PlotterPageNamed("", &page));
  EXPECT_EQ(page, PlotterPage::B);
}

// A budget of about the input's size keeps a plot that draws much from few bytes from
// growing the drawing without end; what is left out is counted.
TEST(ReaderBudgetTest, ManyCirclesAreCutOffAndCounted) {
  std::string plot = "SP1;PA0,0;";
  for (int i = 0; i < 30000; ++i) plot += "CI9000,.5;";  // 720 points from 10 bytes
  const Drawing d = ReadHpgl(plot);
  EXPECT_GT(d.dropped, 0);
  EXPECT_GT(d.points.size(), 100000u);
  EXPECT_LE(d.points.size() * sizeof(PlotPoint) + d.strokes.size() * sizeof(Stroke),
            plot.size() + (std::size_t{32} << 20));
}

// One byte of a label becomes a character of a dozen points or more, which a vector picture
// holds as text: a label that never ends is cut off as soon as its strokes would have been.
TEST(ReaderBudgetTest, LabelCharactersCostTheStrokesTheyDraw) {
  const Glyph* h = GlyphOf('H');
  ASSERT_NE(h, nullptr);
  ASSERT_GE(h->points.size(), 6u);
  const std::string plot = "SP1;PA0,0;LB" + std::string(std::size_t{8} << 20, 'H');
  const Drawing d = ReadHpgl(plot);
  EXPECT_GT(d.dropped, 0);
  EXPECT_GT(d.chars.size(), 100000u);
  EXPECT_LE(d.chars.size() * (sizeof(PlacedChar) + h->points.size() * sizeof(PlotPoint)),
            plot.size() + (std::size_t{32} << 20));
}

// Commands of a few bytes that draw a whole area again: once the budget is spent, each is
// dropped and counted, and the drawing stays within it.
TEST(ReaderBudgetTest, RepeatedAreasAreCutOffAndCounted) {
  std::string polygon = "SP1;PA0,0;PM0;PD";
  for (int i = 0; i < 2000; ++i)
    polygon += std::to_string(i % 2 == 0 ? i : 0) + "," + std::to_string(i) + ",";
  polygon += "0,0;PM2;";
  const struct {
    const char* name;
    std::string plot;
  } cases[] = {
      {"Fills", polygon +
                    [] {
                      std::string fills;
                      for (int i = 0; i < 100000; ++i) fills += "FP;";
                      return fills;
                    }()},
      {"Edges", polygon +
                    [] {
                      std::string edges;
                      for (int i = 0; i < 100000; ++i) edges += "EP;";
                      return edges;
                    }()},
      {"FineHatching",
       [] {
         std::string hatches = "SP1;FT3,0.5;";
         for (int i = 0; i < 20000; ++i) hatches += "PA0,0;RA10000,10000;";
         return hatches;
       }()},
  };
  for (const auto& c : cases) {
    const Drawing d = ReadHpgl(c.plot);
    EXPECT_GT(d.dropped, 0) << c.name;
    EXPECT_LE(d.points.size() * sizeof(PlotPoint) + d.strokes.size() * sizeof(Stroke),
              c.plot.size() + (std::size_t{32} << 20))
        << c.name;
  }
}

TEST(ReaderBudgetTest, AMillionPenDownPointsAreAllKept) {
  std::string plot = "SP1;PA0,0;PD;PA";
  for (int i = 1; i <= 1000000; ++i)
    plot += std::to_string(i % 10000) + "," + std::to_string(i % 7) + ",";
  plot += "0,0;";
  const Drawing d = ReadHpgl(plot);
  ASSERT_EQ(d.strokes.size(), 1u);
  EXPECT_EQ(d.strokes[0].count, 1000002u);
  EXPECT_EQ(d.dropped, 0);
}

}  // namespace
}  // namespace kurvolin
