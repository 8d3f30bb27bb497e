#include "render/raster_canvas.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace kurvolin {
namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// How much darker than white a pixel is, 0 to 255 (the canvas is grey here, so one channel
// tells).
int InkAt(const Pixels& pixels, int x, int y) {
  return 255 - static_cast<int>(pixels.At(x, y) & 0xff);
}

long ColumnInk(const Pixels& pixels, int x) {
  long ink = 0;
  for (int y = 0; y < pixels.height; ++y) ink += InkAt(pixels, x, y);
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
    Pixels pixels(400, 100, kWhite);
    Canvas canvas(pixels, 0, 100);
    canvas.Add(Stroke(points, c.width));
    canvas.Flush();
    // Clear of the round caps at both ends.
    std::vector<long> columns;
    for (int x = 20 + static_cast<int>(c.width) + 2; x < 380 - c.width - 2; ++x)
      columns.push_back(ColumnInk(pixels, x));
    const auto [least, most] = std::minmax_element(columns.begin(), columns.end());
    // The premise: the pen's ink is all there, its width times 255 across a column (the
    // slant widens the column's cut by 1 / cos).
    const double slope = (c.y1 - c.y0) / 360;
    const double expected = c.width * 255 * std::sqrt(1 + slope * slope);
    ASSERT_NEAR(*least, expected, 0.05 * expected);
    EXPECT_LE(*most - *least, 0.02 * *least) << "least " << *least << ", most " << *most;
  }
}

// A line drawn over itself inks as a line drawn once: drawn twice as two strokes, as a
// polyline that goes back and forth over itself, and as one crossed by a second of its
// own colour and then by a label's character stamped over it. Added up, the antialiased
// edges would come out up to twice as dark.
TEST(RasterCanvasTest, ALineDrawnOverItselfInksAsOnce) {
  const std::vector<PagePoint> line = {{20.3, 40.6}, {170.2, 52.9}};
  const std::vector<PagePoint> back = {{170.2, 52.9}, {20.3, 40.6}};
  const std::vector<PagePoint> retraced = {
      {20.3, 40.6}, {170.2, 52.9}, {20.3, 40.6}, {170.2, 52.9}, {95.25, 46.75}};
  const std::vector<PagePoint> other = {{5, 5}, {8, 90}};
  struct Case {
    const char* name;
    std::vector<std::vector<PagePoint>> strokes;
    std::vector<std::vector<PagePoint>> once;  // the same ink, each line drawn once
  };
  const Case cases[] = {
      {"twice", {line, line}, {line}},
      {"there and back", {line, back}, {line}},
      {"a polyline going back over itself", {retraced}, {line}},
      {"three times among others", {line, other, line, line}, {line, other}},
  };
  for (const double width : {1.0, 2.8, 7.5}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", pen " + std::to_string(width));
      Pixels once(200, 100, kWhite), again(200, 100, kWhite);
      {
        Canvas canvas(once, 0, 100);
        for (const auto& points : c.once) canvas.Add(Stroke(points, width));
        canvas.Flush();
      }
      {
        Canvas canvas(again, 0, 100);
        for (const auto& points : c.strokes) canvas.Add(Stroke(points, width));
        canvas.Flush();
      }
      long edge = 0, worst = 0;
      for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
          const int ink = InkAt(once, x, y);
          edge += ink > 0 && ink < 255;
          worst = std::max<long>(worst, std::abs(ink - InkAt(again, x, y)));
        }
      }
      EXPECT_GT(edge, 200);  // the premise: edges of partial ink, which adding would darken
      EXPECT_LE(worst, 2);
    }
  }
}

// A dot is a disc of the pen's width, at the point.
TEST(RasterCanvasTest, ADotIsADisc) {
  const std::vector<PagePoint> dot = {{50.5, 40.5}, {50.5, 40.5}};
  Pixels pixels(100, 80, kWhite);
  Canvas canvas(pixels, 0, 80);
  canvas.Add(Stroke(dot, 12));
  canvas.Flush();
  long ink = 0;
  for (int y = 0; y < pixels.height; ++y)
    for (int x = 0; x < pixels.width; ++x) ink += InkAt(pixels, x, y);
  EXPECT_NEAR(ink / 255.0, 3.14159265 * 36, 2);
  EXPECT_EQ(InkAt(pixels, 50, 40), 255);
  EXPECT_EQ(InkAt(pixels, 50, 47), 0);
  EXPECT_EQ(InkAt(pixels, 57, 40), 0);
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
    Pixels pixels(100, 100, kWhite);
    Canvas canvas(pixels, 0, 100);
    canvas.Add(path);
    canvas.Flush();
    EXPECT_EQ(InkAt(pixels, 20, 50), 255);  // between the rings
    EXPECT_EQ(InkAt(pixels, 50, 50), c.hole ? 0 : 255);
    EXPECT_EQ(InkAt(pixels, 95, 50), 0);  // outside
  }
}

// A later path covers an earlier one of another colour, as the pens' order on paper has
// it; the background is the page's.
TEST(RasterCanvasTest, LaterPathsCoverEarlierOnesOnTheBackground) {
  const std::vector<PagePoint> across = {{5, 20}, {35, 20}};
  const std::vector<PagePoint> down = {{20, 5}, {20, 35}};
  Pixels pixels(40, 40, kBlack);
  Canvas canvas(pixels, 0, 40);
  PagePath red = Stroke(across, 4);
  red.color = {204, 0, 0};
  PagePath white = Stroke(down, 4);
  white.color = kWhite;
  canvas.Add(red);
  canvas.Add(white);
  canvas.Flush();
  EXPECT_EQ(pixels.At(20, 20), 0xffffffffu);
  EXPECT_EQ(pixels.At(8, 20), 0xffcc0000u);
  EXPECT_EQ(pixels.At(2, 2), 0xff000000u);
  // Drawn again after the white, the red is on top: a stroke that comes again is passed
  // over only within its colour's batch.
  canvas.Add(red);
  canvas.Flush();
  EXPECT_EQ(pixels.At(20, 20), 0xffcc0000u);
}

// Points far off the page, and no number at all, are clipped or passed over, not drawn
// wrapped around.
TEST(RasterCanvasTest, FarAndBrokenPointsDrawNothingWrong) {
  const std::vector<PagePoint> far = {{-1e30, 20}, {1e30, 20}};
  const std::vector<PagePoint> broken = {{2, 5}, {NAN, 5}, {30, 5}};
  Pixels pixels(40, 40, kWhite);
  Canvas canvas(pixels, 0, 40);
  canvas.Add(Stroke(far, 2));
  canvas.Add(Stroke(broken, 2));
  canvas.Flush();
  EXPECT_EQ(InkAt(pixels, 20, 20), 255);  // the far line crosses the page
  EXPECT_EQ(InkAt(pixels, 20, 5), 0);
  EXPECT_EQ(InkAt(pixels, 20, 30), 0);
}

// A path that crosses more cells than AGG holds at once is drawn in strips, whole: a ring
// that runs ten thousand times around a square winds that often around every pixel inside,
// which the non-zero rule fills and the even-odd rule (an even count) leaves empty.
TEST(RasterCanvasTest, APathLargerThanTheRasterizerHoldsIsDrawnWhole) {
  std::vector<PagePoint> points;
  for (int i = 0; i < 10000; ++i) {
    points.insert(points.end(), {{10.5, 10.5}, {289.5, 10.5}, {289.5, 289.5}, {10.5, 289.5}});
  }
  for (const PathFill fill : {PathFill::NonZero, PathFill::EvenOdd}) {
    SCOPED_TRACE(static_cast<int>(fill));
    PagePath path;
    path.points = points.data();
    path.count = points.size();
    path.color = kBlack;
    path.fill = fill;
    Pixels pixels(300, 300, kWhite);
    Canvas canvas(pixels, 0, 300);
    canvas.Add(path);
    canvas.Flush();
    long wrong = 0;
    for (int y = 12; y < 288; ++y)
      for (int x = 12; x < 288; ++x)
        wrong += InkAt(pixels, x, y) != (fill == PathFill::NonZero ? 255 : 0);
    EXPECT_EQ(wrong, 0);
  }
}

// A stroke of as many cells, drawn in strips too, inks each pixel of its pen's way once, at
// the largest share any pass gives it: the edges black, however often the pen went round
// them, and nothing inside.
TEST(RasterCanvasTest, AStrokeLargerThanTheRasterizerHoldsIsDrawnWhole) {
  std::vector<PagePoint> points;
  for (int i = 0; i < 1000; ++i) {
    points.insert(points.end(), {{10.5, 10.5}, {289.5, 10.5}, {289.5, 289.5}, {10.5, 289.5}});
  }
  points.push_back({10.5, 10.5});
  const PagePath path = Stroke(points, 3);
  // The premise: several times the half a million cells that one pass holds.
  ASSERT_GT(OutlineCost(path, 300, 300), 4.0 * (1 << 19));
  Pixels pixels(300, 300, kWhite);
  Canvas canvas(pixels, 0, 300);
  canvas.Add(path);
  canvas.Flush();
  long wrong = 0;
  for (int i = 11; i < 289; ++i) {
    wrong += InkAt(pixels, i, 10) != 255;
    wrong += InkAt(pixels, i, 289) != 255;
    wrong += InkAt(pixels, 10, i) != 255;
    wrong += InkAt(pixels, 289, i) != 255;
  }
  for (int y = 14; y < 286; ++y)
    for (int x = 14; x < 286; ++x) wrong += InkAt(pixels, x, y) != 0;
  EXPECT_EQ(wrong, 0);
}

// The page painted in bands gives the picture painted whole, but for a grey level or two
// along the edges a band's clipping cut.
TEST(RasterCanvasTest, BandsAgreeWithTheWholePage) {
  std::vector<std::vector<PagePoint>> lines;
  for (int i = 0; i < 60; ++i) {
    const double a = i * 0.105;
    lines.push_back({{100, 100},
                     {100 + 95 * std::cos(a), 100 + 95 * std::sin(a)},
                     {100 + 40 * std::cos(a + 1), 100 + 40 * std::sin(a + 1)}});
  }
  Pixels whole(200, 200, kWhite), banded(200, 200, kWhite);
  {
    Canvas canvas(whole, 0, 200);
    for (const auto& line : lines) canvas.Add(Stroke(line, 2.5));
    canvas.Flush();
  }
  for (int top = 0; top < 200; top += 23) {
    Canvas canvas(banded, top, std::min(200, top + 23));
    for (const auto& line : lines) canvas.Add(Stroke(line, 2.5));
    canvas.Flush();
  }
  long inked = 0, worst = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      inked += InkAt(whole, x, y) != 0;
      worst = std::max<long>(worst, std::abs(InkAt(whole, x, y) - InkAt(banded, x, y)));
    }
  }
  EXPECT_GT(inked, 2000);  // the premise: much was drawn
  EXPECT_LE(worst, 2);
}

}  // namespace
}  // namespace kurvolin
