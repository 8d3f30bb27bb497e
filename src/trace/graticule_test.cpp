/*
 * Feeds small HP-GL plots through ReadHpgl into FindGraticule and checks the rectangle and row
 * count that come back. The plots are strings assembled from shared fragments, each paired in one
 * table with the result it must give. A single parameterised test walks that table, so a new case
 * needs only a new entry.
 */
#include "trace/graticule.hpp"

#include <gtest/gtest.h>

#include <string>

#include "render/hpgl_reader.hpp"

namespace kurvolin {
namespace {

constexpr std::string_view kClosed = "PA1000,1000;PD;PA9000,1000,9000,7000,1000,7000,1000,1000;PU;";
// The bottom side comes in two pieces meeting at x 5000, and the top is drawn right to left, so
// finding the frame depends on merging and on ordering each line's ends.
constexpr std::string_view kSegments =
    "PA1000,1000;PD;PA5000,1000;PU;PA5000,1000;PD;PA9000,1000;PU;PA9000,7000;PD;PA1000,7000;"
    "PU;PA1000,1000;PD;PA1000,7000;PU;PA9000,7000;PD;PA9000,1000;PU;";
// Five rows of 1200 units.
constexpr std::string_view kRows =
    "PA1000,2200;PD;PA9000,2200;PU;PA9000,3400;PD;PA1000,3400;PU;PA1000,4600;PD;PA9000,4600;PU;"
    "PA9000,5800;PD;PA1000,5800;PU;";

struct FrameCase {
  std::string name;
  std::string plot;
  bool found;
  FrameBox frame;
  int divisions;
};

void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

std::string Cat(std::initializer_list<std::string_view> pieces) {
  std::string text = "IN;SP1;";
  for (std::string_view piece : pieces) text += piece;
  return text;
}

const FrameBox kBox{1000, 1000, 9000, 7000};

// The four inner lines of kRows match a pitch of 6000 / 5 = 1200. A fifth at 6100 makes the pitch
// 1000, so the first row is expected at 2000, not 2200, and the count falls to 0.
const FrameCase kFrameCases[] = {
    {"closed_line", Cat({kClosed}), true, kBox, 0},
    {"segments_in_pieces", Cat({kSegments}), true, kBox, 0},
    {"rows_counted", Cat({kClosed, kRows}), true, kBox, 5},
    // A display line across the screen is no row of the graticule.
    {"uneven_rows_not_counted", Cat({kClosed, kRows, "PA1000,6100;PD;PA9000,6100;PU;"}), true, kBox,
     0},
    {"largest_rectangle",
     Cat({"PA100,7500;PD;PA900,7500,900,8300,100,8300,100,7500;PU;", kClosed,
          "PA2000,2000;PD;PA3000,2000,3000,3000,2000,3000,2000,2000;"}),
     true, kBox, 0},
    {"unit_apart_corners",
     Cat({"PA1000,1000;PD;PA9001,1000;PU;PA9000,999;PD;PA9000,7000;PA1001,7000;PU;"
          "PA1000,7001;PD;PA1000,1000;PU;"}),
     true,
     {1000, 1000, 9000, 7000},
     0},
    {"three_sides", Cat({"PA1000,1000;PD;PA9000,1000,9000,7000,1000,7000;PU;"}), false, {}, 0},
    {"too_small",
     Cat({"PA1000,1000;PD;PA1300,1000,1300,1300,1000,1300,1000,1000;PU;"}),
     false,
     {},
     0},
    {"filled_box",
     Cat({"PA1000,1000;PM0;PD;PA9000,1000,9000,7000,1000,7000;PU;PM2;FP;"}),
     false,
     {},
     0},
};

class GraticuleFrames : public testing::TestWithParam<FrameCase> {};

TEST_P(GraticuleFrames, FrameAndRows) {
  const FrameCase& c = GetParam();
  const std::optional<Graticule> g = FindGraticule(ReadHpgl(c.plot));
  ASSERT_EQ(g.has_value(), c.found);
  // Cases without a frame end here, so their empty FrameBox is never compared.
  if (!g) return;
  // One unit of slack is needed: with corners a unit apart the left side comes out as 1001, the
  // larger of the two line starts.
  EXPECT_NEAR(g->frame.left, c.frame.left, 1);
  EXPECT_NEAR(g->frame.bottom, c.frame.bottom, 1);
  EXPECT_NEAR(g->frame.right, c.frame.right, 1);
  EXPECT_NEAR(g->frame.top, c.frame.top, 1);
  EXPECT_EQ(g->divisions, c.divisions);
}

INSTANTIATE_TEST_SUITE_P(Plots, GraticuleFrames, testing::ValuesIn(kFrameCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kurvolin
