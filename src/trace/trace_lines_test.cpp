/*
 * Runs short HPGL plots through ReadHpgl and FindTraces and checks which points end up in which
 * trace. The table cases compare the x of the points only, since x decides where a line is cut,
 * joined or dropped. A separate test checks the limit on the number of traces and the pens of
 * those kept.
 */
#include "trace/trace_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/hpgl_reader.hpp"

namespace kurvolin {
namespace {

// x runs from 1000 to 9000 and y from 1000 to 7000. One unit of slack lets x = 9001 count as
// inside, while 9500 does not. A closed line counts as a marker figure below a tenth of the width,
// 800 units; the diamond below is 200 wide.
const FrameBox kFrame{1000, 1000, 9000, 7000};

// The x of each trace's points, pen by pen, for a plot drawn in kFrame.
std::vector<std::vector<float>> Xs(std::string_view strokes) {
  const Drawing drawing = ReadHpgl("IN;" + std::string(strokes));
  std::vector<std::vector<float>> xs;
  for (const TraceLine& t : FindTraces(drawing, kFrame)) {
    std::vector<float> line;
    for (const PlotPoint& p : t.points) line.push_back(p.x);
    xs.push_back(line);
  }
  return xs;
}

struct LineCase {
  std::string name;
  std::string strokes;
  std::vector<std::vector<float>> traces;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

// In "from_the_corner_up" x does not grow from the first point to the second, so the corner
// becomes a piece of one point. The next piece starts at the same x but another y, hence it is a
// new trace, and the corner falls below the minimum of three points. In
// "pieces_from_the_next_point" the gap from 5000 to 7000 equals the largest step, 2000, and up to
// twice that is joined. A second sweep starts left of the first one's end, so it stays a trace of
// its own.
const LineCase kLineCases[] = {
    {"one_stroke",
     "SP2;PA1000,2000;PD;PA3000,2500,5000,2100,7000,6000,9000,1000;PU;",
     {{1000, 3000, 5000, 7000, 9000}}},
    {"marker_diamond_left_out",
     "SP1;PA5000,2100;PD;PA4900,2200,5000,2300,5100,2200,5000,2100;PU;"
     "SP2;PA1000,2000;PD;PA3000,2500,5000,2100,7000,6000,9000,1000;PU;",
     {{1000, 3000, 5000, 7000, 9000}}},
    {"line_back_to_the_corner",
     "SP2;PA1000,2000;PD;PA3000,2500,5000,2100,7000,6000,9000,1000,1000,1000;PU;",
     {{1000, 3000, 5000, 7000, 9000}}},
    {"from_the_corner_up",
     "SP2;PA1000,1000;PD;PA1000,2000,3000,2500,5000,2100,9000,1000;PU;",
     {{1000, 3000, 5000, 9000}}},
    {"points_outside_left_out",
     "SP2;PA1000,2000;PD;PA3000,2500,5000,7400,7000,6000,9000,1000,9500,3000;PU;",
     {{1000, 3000, 7000, 9000}}},
    {"grid_lines_are_no_trace",
     "SP1;PA1000,4000;PD;PA9000,4000;PU;PA3000,1000;PD;PA3000,7000;PU;"
     "SP2;PA1000,2000;PD;PA3000,2500,5000,2100,7000,6000,9000,1000;PU;",
     {{1000, 3000, 5000, 7000, 9000}}},
    {"pieces_from_the_last_point",
     "SP2;PA1000,2000;PD;PA3000,2500,5000,2100;PU;PA5000,2100;PD;PA7000,6000,9000,1000;PU;",
     {{1000, 3000, 5000, 7000, 9000}}},
    {"pieces_from_the_next_point",
     "SP2;PA1000,2000;PD;PA3000,2500,5000,2100;PU;PA7000,6000;PD;PA9000,1000,9001,1200;PU;",
     {{1000, 3000, 5000, 7000, 9000, 9001}}},
    {"two_pens_two_traces",
     "SP2;PA1000,2000;PD;PA3000,2500,5000,2100,7000,6000,9000,1000;PU;"
     "SP3;PA1000,3000;PD;PA3000,3500,5000,3100,7000,5000,9000,2000;PU;",
     {{1000, 3000, 5000, 7000, 9000}, {1000, 3000, 5000, 7000, 9000}}},
    {"second_sweep_of_one_pen",
     "SP2;PA1000,2000;PD;PA3000,2500,5000,2100,7000,6000,9000,1000;PU;"
     "PA1000,3000;PD;PA3000,3500,5000,3100,7000,5000,9000,2000;PU;",
     {{1000, 3000, 5000, 7000, 9000}, {1000, 3000, 5000, 7000, 9000}}},
    {"nothing_inside", "SP2;PA100,100;PD;PA300,200,500,150;PU;", {}},
};

class TraceLines : public testing::TestWithParam<LineCase> {};

// A drawing of many trace-like lines keeps a table of a few columns.
TEST(TraceLinesOfADrawing, FirstEightKept) {
  // Twelve pens, 2 to 13, draw three points each, the fewest that count as a trace. The pens
  // differ, so no line carries on another, and the first eight are those of pens 2 to 9.
  std::string strokes;
  for (int pen = 2; pen < 14; ++pen) {
    strokes += "SP" + std::to_string(pen) + ";PA1000," + std::to_string(1000 + pen * 100) +
               ";PD;PA3000,2500,5000,2100;PU;";
  }
  const Drawing drawing = ReadHpgl("IN;" + strokes);
  const std::vector<TraceLine> traces = FindTraces(drawing, kFrame);
  ASSERT_EQ(traces.size(), 8u);
  EXPECT_EQ(traces.front().pen, 2);
  EXPECT_EQ(traces.back().pen, 9);
}

TEST_P(TraceLines, PointsLeftToRight) { EXPECT_EQ(Xs(GetParam().strokes), GetParam().traces); }

// The case names become part of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Strokes, TraceLines, testing::ValuesIn(kLineCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kurvolin
