#include "render/page.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "render/hpgl_reader.hpp"

namespace kurvolin {
namespace {

std::vector<std::vector<PagePoint>> Paths(const Drawing& d, const Page& page) {
  std::vector<std::vector<PagePoint>> paths;
  WalkPage(d, page, [&](const PagePath& path) {
    paths.emplace_back(path.points, path.points + path.count);
  });
  return paths;
}

TEST(PageTest, FitsTheExtentWithItsAspectAndFlipsY) {
  const Drawing d = ReadHpgl("SP1;PA1000,1000;PD;PA3000,2000;");
  const Page page = FitPage(d, 1000, true);
  EXPECT_EQ(page.width, 1000);
  EXPECT_EQ(page.height, 520);  // 960 across for 2000 units, 20 pixels margin each side
  EXPECT_DOUBLE_EQ(page.scale, 0.48);
  const auto paths = Paths(d, page);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_NEAR(paths[0][0].x, 20, 1e-9);
  EXPECT_NEAR(paths[0][0].y, 500, 1e-9);
  EXPECT_NEAR(paths[0][1].x, 980, 1e-9);
  EXPECT_NEAR(paths[0][1].y, 20, 1e-9);
}

TEST(PageTest, EmptyAndDegeneratePlotsGetAPage) {
  const Page empty = FitPage(ReadHpgl(""), 800, true);
  EXPECT_EQ(empty.width, 800);
  EXPECT_EQ(empty.height, 600);
  const Page line = FitPage(ReadHpgl("SP1;PD;PA0,500;"), 800, true);
  EXPECT_GE(line.height, kLeastPictureWidth);
  EXPECT_LE(line.height, 4 * 800);
  EXPECT_TRUE(std::isfinite(line.scale));
  const Page huge =
      FitPage(ReadHpgl("SP1;PA-2147483648,0;PD;PA2147483648,10000000000000;"), 800, true);
  EXPECT_TRUE(std::isfinite(huge.scale));
  EXPECT_GT(huge.scale, 0);
}

// LT2 over a line of two pattern lengths: two dashes of half a pattern each, the pattern
// running on around the corner.
TEST(PageTest, DashesFollowThePattern) {
  // A P1-P2 diagonal of 5000 units: 4% is a pattern of 200 units.
  const Drawing d = ReadHpgl("IP0,0,3000,4000;SP1;LT2;PA0,0;PD;PA200,0,200,200;");
  const Page page = FitPage(d, 1000, false);
  const auto paths = Paths(d, page);
  ASSERT_EQ(paths.size(), 2u);
  ASSERT_EQ(paths[0].size(), 2u);
  EXPECT_NEAR(std::hypot(paths[0][1].x - paths[0][0].x, paths[0][1].y - paths[0][0].y),
              100 * page.scale, 0.5);
  ASSERT_EQ(paths[1].size(), 2u);
  EXPECT_NEAR(paths[1][0].x, paths[1][1].x, 1e-6);  // on the second leg, which is upright
}

// A filled rectangle is one ring of its four corners under the non-zero rule; its outline
// by EA/ER stays a stroke, closed by its fifth point.
TEST(PageTest, RectanglesFillAsOneNonZeroRing) {
  struct Case {
    const char* plot;
    PathFill fill;
    std::size_t points;
  };
  const Case cases[] = {
      {"SP1;PA100,100;RA500,400;", PathFill::NonZero, 4},
      {"SP1;PA100,100;RR400,300;", PathFill::NonZero, 4},
      {"SP1;PA100,100;EA500,400;", PathFill::None, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plot);
    const Drawing d = ReadHpgl(c.plot);
    std::vector<PagePath> paths;
    WalkPage(d, FitPage(d, 500, false), [&](const PagePath& path) { paths.push_back(path); });
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].fill, c.fill);
    EXPECT_EQ(paths[0].count, c.points);
    if (c.fill != PathFill::None) {
      EXPECT_EQ(RingCount(paths[0]), 1u);
      EXPECT_EQ(RingEnd(paths[0], 0), paths[0].count);
    }
  }
}

TEST(PageTest, LabelsAreStrokesOnlyWhenAsked) {
  const Drawing d = ReadHpgl("SP1;PA0,0;PD;PA1000,0;PU;PA0,100;LBH\x03");
  EXPECT_EQ(Paths(d, FitPage(d, 500, false)).size(), 1u);
  EXPECT_EQ(Paths(d, FitPage(d, 500, true)).size(), 4u);  // the line and H's three strokes
}

// PW as the plot asks, a pixel at the least; only a plot zoomed far beyond any page meets
// the page's own size as the most.
TEST(PageTest, PenWidthFollowsPwWithoutACap) {
  struct Case {
    const char* plot;
    double width;  // pixels; 0: the page's larger side
  };
  // Across 10000 units on a page of 1000 pixels: 0.096 pixels a unit, 3.84 a millimetre.
  const Case cases[] = {
      {"SP1;PA0,0;PD;PA10000,0;", 1},  // no PW: 0.1 mm
      {"SP1;PW0.35;PA0,0;PD;PA10000,0;", 0.35 * 3.84},
      {"SP1;PW2;PA0,0;PD;PA10000,0;", 2 * 3.84},
      {"SP1;PW10;PA0,0;PD;PA10000,0;", 10 * 3.84},  // beyond the old cap of width / 200
      {"SP1;PW0.35;PA0,0;PD;PA9,3,0,6,9,9;", 0},    // a 9-unit box zoomed onto the page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plot);
    const Drawing d = ReadHpgl(c.plot);
    const Page page = FitPage(d, 1000, false);
    std::vector<double> widths;
    WalkPage(d, page, [&](const PagePath& path) { widths.push_back(path.width); });
    ASSERT_EQ(widths.size(), 1u);
    const double expected = c.width > 0 ? c.width : std::max(page.width, page.height);
    if (c.width > 0) {
      ASSERT_NEAR(page.scale, 0.096, 1e-9);  // the premise of the table
    }
    EXPECT_NEAR(widths[0], expected, 1e-6);
  }
}

TEST(PageTest, ColoursFollowTheOptions) {
  const Drawing d = ReadHpgl("SP1;PA0,0;PD;PA10,0;SP2;PA20,0;SP9;PA30,0;SP12;PA40,0;");
  struct Case {
    const char* name;
    PictureBackground background;
    std::vector<PenSetting> pens;
    Rgb page;
    std::vector<Rgb> strokes;  // pens 1, 2, 9 and 12
  };
  const Rgb black{0, 0, 0}, white{255, 255, 255}, red = PaletteColor(2);
  const Case cases[] = {
      {"white", PictureBackground::White, {}, white, {black, red, black, PaletteColor(4)}},
      {"black", PictureBackground::Black, {}, black, {white, red, white, PaletteColor(4)}},
      {"black, pen 1 set",
       PictureBackground::Black,
       {{1, {1, 2, 3}}},
       black,
       {{1, 2, 3}, red, {1, 2, 3}, PaletteColor(4)}},
      // A pen beyond the eight makes the palette that long: pen 9 is its own, 12 is pen 4.
      {"pen 10 set",
       PictureBackground::White,
       {{10, {9, 9, 9}}, {2, {7, 7, 7}}},
       white,
       {black, {7, 7, 7}, black, {7, 7, 7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureOptions options;
    options.background = c.background;
    options.pens = c.pens;
    Page page = FitPage(d, 500, false);
    SetColours(page, options);
    EXPECT_EQ(page.background, c.page);
    std::vector<Rgb> colours;
    WalkPage(d, page, [&](const PagePath& path) { colours.push_back(path.color); });
    EXPECT_EQ(colours, c.strokes);
  }
}

// Dashes spend the page's dash budget; once it is spent, patterned strokes go solid, one
// path each, and are counted. The count depends on the plot alone, never on the painter.
TEST(PageTest, DashesBeyondTheBudgetGoSolid) {
  // Ten strokes of LT2 over ten pattern lengths each: about eleven dashes a stroke.
  std::string plot = "IP0,0,3000,4000;SP1;LT2;";
  for (int i = 0; i < 10; ++i)
    plot += "PA0," + std::to_string(100 * i) + ";PD;PA2000," + std::to_string(100 * i) + ";PU;";
  const Drawing d = ReadHpgl(plot);
  struct Case {
    std::int64_t budget;
    std::size_t paths;
    std::int64_t solid;
  };
  for (const Case& c : {Case{1000, 100, 0}, Case{35, 3 * 10 + 7, 7}, Case{0, 10, 10}}) {
    SCOPED_TRACE(c.budget);
    Page page = FitPage(d, 1000, false);
    page.dash_budget = c.budget;
    std::size_t paths = 0;
    EXPECT_EQ(WalkPage(d, page, [&](const PagePath&) { ++paths; }), c.solid);
    EXPECT_EQ(paths, c.paths);
  }
  // The budget a plot gets grows with its size.
  Page small, large;
  SetBudget(small, 1000);
  SetBudget(large, 1000000);
  EXPECT_GT(large.dash_budget, small.dash_budget);
  EXPECT_GT(large.cell_budget, small.cell_budget);
}

// Paths spend the page's cell budget as their outlines would cost a rasterizer, in the
// walk, for every painter alike: once it is spent, what does not fit is left out and its
// points counted. Characters stamped from a cache cost nothing; large ones, drawn stroke
// by stroke, spend it too, and one left out counts once.
TEST(PageTest, PathsBeyondTheCellBudgetAreLeftOutAndCounted) {
  // Ten lines alike, two points each.
  std::string plot = "SP1;";
  for (int i = 0; i < 10; ++i)
    plot += "PA0," + std::to_string(100 * i) + ";PD;PA2000," + std::to_string(100 * i) + ";PU;";
  const Drawing d = ReadHpgl(plot);
  Page page = FitPage(d, 1000, false);
  std::vector<double> costs;
  EXPECT_EQ(WalkPage(d, page,
                     [&](const PagePath& path) {
                       costs.push_back(OutlineCost(path, page.width, page.height));
                     }),
            0);
  ASSERT_EQ(costs.size(), 10u);  // the premise: every line whole, at one cost
  for (const double cost : costs) ASSERT_NEAR(cost, costs[0], 1e-6 * costs[0]);
  page.cell_budget = 4.5 * costs[0];
  std::size_t paths = 0;
  EXPECT_EQ(WalkPage(d, page, [&](const PagePath&) { ++paths; }), 6 * 2);
  EXPECT_EQ(paths, 4u);

  // A line across the sheet, small characters at 0.1 cm and large ones at 3 cm, a hundred
  // pixels and more on a page 1000 wide.
  const Drawing labelled =
      ReadHpgl("SP1;PA0,0;PD;PA10000,0;PU;SI0.1,0.1;PA0,1000;LBAB\x03SI3,3;PA0,3000;LBHH\x03");
  Page labels_page = FitPage(labelled, 1000, true);
  for (const double budget : {std::numeric_limits<double>::infinity(), 0.0}) {
    SCOPED_TRACE(budget);
    labels_page.cell_budget = budget;
    std::size_t strokes = 0;
    std::string characters;
    const std::int64_t dropped = WalkPage(
        labelled, labels_page, [&](const PagePath&) { ++strokes; },
        [&](const PageCharacter& c) { characters += static_cast<char>(c.code); });
    EXPECT_EQ(dropped, budget > 0 ? 0 : 2 + 2);
    EXPECT_EQ(strokes, budget > 0 ? 1u : 0u);
    EXPECT_EQ(characters, budget > 0 ? "ABHH" : "AB");
  }
}

// The walk keeps the plot's order: a label drawn between two strokes comes between their
// paths, and a fill drawn after a label comes after its characters.
TEST(PageTest, PathsAndCharactersComeInThePlotsOrder) {
  const Drawing d = ReadHpgl(
      "SP1;PA0,0;PD;PA1000,0;PU;PA0,100;LBH\x03"
      "SP2;PA0,0;RA500,500;SP3;PA0,0;PD;PA0,1000;");
  const Page page = FitPage(d, 500, true);
  std::string order;
  WalkPage(
      d, page, [&](const PagePath& path) { order += path.fill == PathFill::None ? 'S' : 'F'; },
      [&](const PageCharacter& c) { order += static_cast<char>(c.code); });
  EXPECT_EQ(order, "SHFS");
  std::string colours;
  WalkPage(d, page, [&](const PagePath& path) {
    colours += path.color == PaletteColor(1) ? '1' : path.color == PaletteColor(2) ? '2' : '3';
  });
  EXPECT_EQ(colours,
            "11112"
            "3");  // the line, H's three strokes, the fill, the last line
}

// A filled polygon with a hole reaches the painter whole, with its rings and its rule.
TEST(PageTest, FilledAreasKeepTheirRings) {
  const Drawing d = ReadHpgl(
      "SP1;PA0,0;PM0;PD1000,0,1000,1000,0,1000;PM1;PU200,200;PD800,200,800,800,200,800;PM2;FP;"
      "PC1,10,20,30;FP1;");
  const Page page = FitPage(d, 500, false);
  std::vector<PagePath> paths;
  std::vector<std::vector<std::uint32_t>> rings;
  WalkPage(d, page, [&](const PagePath& path) {
    paths.push_back(path);
    rings.emplace_back(path.ring_ends, path.ring_ends + path.ring_count);
  });
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0].fill, PathFill::EvenOdd);
  EXPECT_EQ(paths[1].fill, PathFill::NonZero);
  EXPECT_EQ(paths[0].count, 8u);
  EXPECT_EQ(rings[0], (std::vector<std::uint32_t>{4, 8}));
  EXPECT_EQ(paths[1].color, (Rgb{10, 20, 30}));
}

// An adaptive line type fits whole patterns into each line: LT-2 over a line of 2.6
// patterns gives three dashes, each half of a third of the line.
TEST(PageTest, AdaptiveDashesFitEachLine) {
  // A P1-P2 diagonal of 5000 units: 4% is a pattern of 200 units.
  const Drawing d = ReadHpgl("IP0,0,3000,4000;SP1;LT-2;PA0,0;PD;PA520,0;");
  const Page page = FitPage(d, 1000, false);
  const auto paths = Paths(d, page);
  ASSERT_EQ(paths.size(), 3u);
  for (const auto& dash : paths) {
    ASSERT_EQ(dash.size(), 2u);
    EXPECT_NEAR(dash[1].x - dash[0].x, 520.0 / 3 / 2 * page.scale, 1e-6);
  }
  EXPECT_NEAR(paths[2][0].x - paths[0][0].x, 2 * 520.0 / 3 * page.scale, 1e-6);
}

TEST(PageTest, PaletteStartsBlackAndRepeatsAfterEight) {
  EXPECT_EQ(PaletteColor(1).r + PaletteColor(1).g + PaletteColor(1).b, 0);
  EXPECT_EQ(PaletteColor(9).r, PaletteColor(1).r);
  EXPECT_EQ(PaletteColor(10).r, PaletteColor(2).r);
  EXPECT_NE(PaletteColor(2).r, PaletteColor(3).r);
}

}  // namespace
}  // namespace kurvolin
