#include "render/raster_canvas.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kurvolin {
namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// How much darker than white a pixel is, 0 to 255 (the canvas is grey here, so one channel
// tells).
int InkAt(const Canvas& canvas, int x, int y) {
  return 255 - static_cast<int>(canvas.At(x, y) & 0xff);
}

long ColumnInk(const Canvas& canvas, int x) {
  long ink = 0;
  for (int y = 0; y < canvas.height; ++y) ink += InkAt(canvas, x, y);
  return ink;
}

PagePath Stroke(const std::vector<PagePoint>& points, double width) {
  PagePath path;
  path.points = points.data();
  path.count = points.size();
  path.color = kBlack;
  path.width = width;
  return path;
}

// A pen drawn along a straight line leaves the same ink in every column it crosses, however
// the line was cut into points: pieces blended one over another would darken where they
// meet.
TEST(RasterCanvasTest, InkAlongAStraightStrokeIsEven) {
  struct Case {
    const char* name;
    double y0, y1;  // at x = 20 and x = 380
    int pieces;
    double width;
  };
  const Case cases[] = {
      {"one segment", 50.3, 50.3, 1, 1},
      {"one segment, 0.35 mm at 1600 px", 50.3, 50.3, 1, 2.8},
      {"a trace of 1200 points", 50.3, 50.3, 1200, 2.8},
      {"a trace of 97 points", 50.5, 50.5, 97, 1},
      {"a slanted trace of 300 points", 40.2, 60.7, 300, 2.8},
      {"a slanted trace, a wide pen", 30.2, 70.7, 31, 9.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<PagePoint> points;
    for (int i = 0; i <= c.pieces; ++i) {
      const double t = static_cast<double>(i) / c.pieces;
      points.push_back({20 + 360 * t, c.y0 + (c.y1 - c.y0) * t});
    }
    Canvas canvas(400, 100, kWhite);
    canvas.Add(Stroke(points, c.width));
    canvas.Flush();
    // Clear of the round caps at both ends.
    std::vector<long> columns;
    for (int x = 20 + static_cast<int>(c.width) + 2; x < 380 - c.width - 2; ++x)
      columns.push_back(ColumnInk(canvas, x));
    const auto [least, most] = std::minmax_element(columns.begin(), columns.end());
    // The premise: the pen's ink is all there, its width times 255 across a column (the
    // slant widens the column's cut by 1 / cos).
    const double slope = (c.y1 - c.y0) / 360;
    const double expected = c.width * 255 * std::sqrt(1 + slope * slope);
    ASSERT_NEAR(*least, expected, 0.05 * expected);
    EXPECT_LE(*most - *least, 0.02 * *least) << "least " << *least << ", most " << *most;
  }
}

// A dot is a disc of the pen's width, at the point.
TEST(RasterCanvasTest, ADotIsADisc) {
  const std::vector<PagePoint> dot = {{50.5, 40.5}, {50.5, 40.5}};
  Canvas canvas(100, 80, kWhite);
  canvas.Add(Stroke(dot, 12));
  canvas.Flush();
  long ink = 0;
  for (int y = 0; y < canvas.height; ++y)
    for (int x = 0; x < canvas.width; ++x) ink += InkAt(canvas, x, y);
  EXPECT_NEAR(ink / 255.0, 3.14159265 * 36, 2);
  EXPECT_EQ(InkAt(canvas, 50, 40), 255);
  EXPECT_EQ(InkAt(canvas, 50, 47), 0);
  EXPECT_EQ(InkAt(canvas, 57, 40), 0);
}

// A square with a square inside, as a polygon with a hole arrives: the even-odd rule leaves
// the inner square empty, the non-zero rule only when the inner ring runs the other way.
TEST(RasterCanvasTest, FillsFollowTheirRuleAndRings) {
  struct Case {
    PathFill fill;
    bool inner_reversed;
    bool hole;
  };
  const Case cases[] = {
      {PathFill::EvenOdd, false, true},
      {PathFill::EvenOdd, true, true},
      {PathFill::NonZero, false, false},
      {PathFill::NonZero, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rule " << static_cast<int>(c.fill) << ", inner ring "
                                    << (c.inner_reversed ? "reversed" : "alike"));
    std::vector<PagePoint> points = {{10, 10}, {90, 10}, {90, 90}, {10, 90}};
    std::vector<PagePoint> inner = {{30, 30}, {70, 30}, {70, 70}, {30, 70}};
    if (c.inner_reversed) std::reverse(inner.begin(), inner.end());
    points.insert(points.end(), inner.begin(), inner.end());
    const std::uint32_t ends[] = {4, 8};
    PagePath path;
    path.points = points.data();
    path.count = points.size();
    path.color = kBlack;
    path.ring_ends = ends;
    path.ring_count = 2;
    path.fill = c.fill;
    Canvas canvas(100, 100, kWhite);
    canvas.Add(path);
    canvas.Flush();
    EXPECT_EQ(InkAt(canvas, 20, 50), 255);  // between the rings
    EXPECT_EQ(InkAt(canvas, 50, 50), c.hole ? 0 : 255);
    EXPECT_EQ(InkAt(canvas, 95, 50), 0);  // outside
  }
}

// A later path covers an earlier one of another colour, as the pens' order on paper has
// it; the background is the page's.
TEST(RasterCanvasTest, LaterPathsCoverEarlierOnesOnTheBackground) {
  const std::vector<PagePoint> across = {{5, 20}, {35, 20}};
  const std::vector<PagePoint> down = {{20, 5}, {20, 35}};
  Canvas canvas(40, 40, kBlack);
  PagePath red = Stroke(across, 4);
  red.color = {204, 0, 0};
  PagePath white = Stroke(down, 4);
  white.color = kWhite;
  canvas.Add(red);
  canvas.Add(white);
  canvas.Flush();
  EXPECT_EQ(canvas.At(20, 20), 0xffffffffu);
  EXPECT_EQ(canvas.At(8, 20), 0xffcc0000u);
  EXPECT_EQ(canvas.At(2, 2), 0xff000000u);
}

// Points far off the page, and no number at all, are clipped or passed over, not drawn
// wrapped around.
TEST(RasterCanvasTest, FarAndBrokenPointsDrawNothingWrong) {
  const std::vector<PagePoint> far = {{-1e30, 20}, {1e30, 20}};
  const std::vector<PagePoint> broken = {{NAN, 5}, {30, 5}};
  Canvas canvas(40, 40, kWhite);
  canvas.Add(Stroke(far, 2));
  canvas.Add(Stroke(broken, 2));
  canvas.Flush();
  EXPECT_EQ(InkAt(canvas, 20, 20), 255);  // the far line crosses the page
  EXPECT_EQ(InkAt(canvas, 20, 5), 0);
  EXPECT_EQ(InkAt(canvas, 20, 30), 0);
}

}  // namespace
}  // namespace kurvolin
