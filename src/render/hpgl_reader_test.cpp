#include "render/hpgl_reader.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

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
      text += '/';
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
  }
  return text;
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
    {"RelativeSize", "SP1;IP0,0,1000,1000;SR10,10;PA0,0;LBAB\x03", "", "A@0,0 B@150,0", 0},
    {"DefaultSizeOfTheAnalyser", "SP1;PA0,0;LBAB\x03", "", "A@0,0 B@114,0", 0},
    {"InitializeResets", "SP1;SI0.1,0.1;DI0,1;IN;PA0,0;LBAB\x03", "", "A@0,0 B@114,0", 0},
    {"BadSizesCounted", "SP1;SI0.1;DI0,0;LO10;LT9;PA0,0;LBA\x03", "", "A@0,0", 4},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReaderTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ReaderCase>& info) {
                           return std::string(info.param.name);
                         });

// A budget of about the input's size keeps a plot that draws much from few bytes from
// growing the drawing without end; what is left out is counted.
TEST(ReaderBudgetTest, ManyCirclesAreCutOffAndCounted) {
  std::string plot = "SP1;PA0,0;";
  for (int i = 0; i < 30000; ++i) plot += "CI9,.5;";  // 720 points from 7 bytes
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
