/*
 * Checks the builder's strokes, filled areas, characters and budgets by drawing on a fresh builder
 * and reading the Drawing that FinishDrawing hands over. Window, rotation and budgets are set
 * straight on the builder before anything is drawn, and Strokes flattens the result to text where
 * the geometry matters. The character tests keep the order that the run functions need: Spend for
 * the LabelRun, NewRun, PushChar, then FinishRun. FinishDrawing moves the drawing out, so
 * afterwards the tests read only the budget from the builder.
 */
#include "render/hpgl/builder.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "render/stroke_font.hpp"

namespace kurvolin::hpgl {
namespace {

// With no input bytes the budgets are the bare allowances, which the budget tests compare against.
DrawingBuilder Builder() { return StartDrawing(0, SheetOf(PlotterPage::A4)); }

Pen PenNumber(int number) {
  Pen pen;
  pen.number = number;
  return pen;
}

std::string Number(double value) {
  char text[32];
  // Rounding to three decimals hides the small errors of clipping, and adding 0.0 turns a negative
  // zero into 0, which would otherwise print as "-0".
  std::snprintf(text, sizeof text, "%g", std::round(value * 1000) / 1000 + 0.0);
  return text;
}

// "x,y x,y ..." per stroke, "F:" or "E:" before a filled one, joined by " | ".
std::string Strokes(const Drawing& d) {
  std::string text;
  for (const Stroke& s : d.strokes) {
    if (!text.empty()) text += " | ";
    if (s.fill == ShapeFill::NonZero) text += "F: ";
    if (s.fill == ShapeFill::EvenOdd) text += "E: ";
    // Strokes share one list of points, each owning count of them from first on.
    for (std::uint32_t i = 0; i < s.count; ++i) {
      const PlotPoint& p = d.points[s.first + i];
      if (i > 0) text += ' ';
      text += Number(p.x) + ',' + Number(p.y);
    }
  }
  return text;
}

// One ring of four points; the first corner is not repeated at the end.
Area Square(double x0, double y0, double size) {
  Area area;
  area.Add(x0, y0);
  area.Add(x0 + size, y0);
  area.Add(x0 + size, y0 + size);
  area.Add(x0, y0 + size);
  area.EndRing();
  return area;
}

// The second line starts exactly where the first ended and adds one point; the third starts
// elsewhere, so DrawLine closes the stroke and opens another.
TEST(BuilderStrokeTest, LinesThatMeetMakeOneStroke) {
  DrawingBuilder b = Builder();
  const Pen pen = PenNumber(1);
  DrawLine(b, pen, 0, 0, 10, 0);
  DrawLine(b, pen, 10, 0, 10, 10);
  DrawLine(b, pen, 20, 0, 30, 0);
  EXPECT_EQ(Strokes(FinishDrawing(b)), "0,0 10,0 10,10 | 20,0 30,0");
}

TEST(BuilderStrokeTest, PenZeroDrawsNothing) {
  DrawingBuilder b = Builder();
  DrawLine(b, PenNumber(0), 0, 0, 10, 0);
  const double xs[] = {0, 10, 0}, ys[] = {0, 0, 0};
  DrawOutline(b, PenNumber(0), xs, ys, 3);
  FillArea(b, PenNumber(0), Fill{}, Square(0, 0, 10), false);
  const Drawing d = FinishDrawing(b);
  EXPECT_TRUE(d.strokes.empty());
  EXPECT_TRUE(d.points.empty());
  // Nothing is dropped either, because pen 0 is turned away before any budget is asked.
  EXPECT_EQ(d.dropped, 0);
}

TEST(BuilderStrokeTest, AStrokeKeepsThePenItWasBegunWith) {
  DrawingBuilder b = Builder();
  Pen pen = PenNumber(3);
  pen.pattern = 2;
  pen.adaptive = true;
  pen.pattern_length = 400;
  pen.width_mm = 0.35f;
  pen.color = 0x123456;
  DrawLine(b, pen, 0, 0, 10, 0);
  // Going on from the stroke's end, a line extends it whatever the pen says now.
  DrawLine(b, PenNumber(5), 10, 0, 20, 0);
  const Drawing d = FinishDrawing(b);
  ASSERT_EQ(d.strokes.size(), 1u);
  const Stroke& s = d.strokes[0];
  EXPECT_EQ(s.count, 3u);
  EXPECT_EQ(s.pen, 3);
  EXPECT_EQ(s.pattern, 2);
  EXPECT_TRUE(s.adaptive);
  EXPECT_EQ(s.pattern_length, 400);
  EXPECT_EQ(s.width_mm, 0.35f);
  EXPECT_EQ(s.color, 0x123456u);
  EXPECT_EQ(s.fill, ShapeFill::None);
}

// PastACorner runs from (-1, 12) by (13, -13). It enters below y 10 at t = 2/13, which is (1, 10),
// and leaves past x 10 at t = 11/13, which is (10, 1). The two cases along an edge take the
// parallel branch, where q is 0 for the line on the edge and -1 for the one beside it.
TEST(BuilderStrokeTest, TheWindowCutsLines) {
  const struct {
    const char* name;
    double x0, y0, x1, y1;
    const char* strokes;
  } cases[] = {
      {"Inside", 2, 2, 8, 8, "2,2 8,8"},
      {"Across", -5, 5, 15, 5, "0,5 10,5"},
      {"IntoACorner", -10, -10, 5, 5, "0,0 5,5"},
      {"Outside", 20, 0, 30, 10, ""},
      {"PastACorner", -1, 12, 12, -1, "1,10 10,1"},
      {"AlongAnEdge", 0, -5, 0, 15, "0,0 0,10"},
      {"OutsideAlongAnEdge", -1, -5, -1, 15, ""},
  };
  for (const auto& c : cases) {
    DrawingBuilder b = Builder();
    b.window = {true, 0, 0, 10, 10};
    DrawLine(b, PenNumber(1), c.x0, c.y0, c.x1, c.y1);
    EXPECT_EQ(Strokes(FinishDrawing(b)), c.strokes) << c.name;
  }
}

// A line that leaves the window and comes back is two strokes, as the pen lifts between.
TEST(BuilderStrokeTest, LeavingTheWindowEndsTheStroke) {
  DrawingBuilder b = Builder();
  b.window = {true, 0, 0, 10, 10};
  const Pen pen = PenNumber(1);
  DrawLine(b, pen, 5, 5, 5, 20);
  // Wholly above the window: q is 10 - 20 = -10 for a parallel line, so nothing is drawn and the
  // open stroke is closed.
  DrawLine(b, pen, 5, 20, 8, 20);
  DrawLine(b, pen, 8, 20, 8, 5);
  EXPECT_EQ(Strokes(FinishDrawing(b)), "5,5 5,10 | 8,10 8,5");
}

// RO's quarter turns about the centre of P1 and P2's sheet, A4's being 10500 by 7758
// units from corner to corner of P1 and P2 added.
TEST(BuilderFrameTest, TheFrameTurnsOntoTheSheet) {
  // For the point (100, 200), one turn gives u = 10500 - 200 = 10300 and v = 100; two give 10500 -
  // 100 = 10400 and 7758 - 200 = 7558; three give u = 200 and v = 7758 - 100 = 7658.
  const struct {
    int rotation;
    double u, v;
    double dx, dy;  // (1, 0) turned
  } cases[] = {
      {0, 100, 200, 1, 0},
      {1, 10300, 100, 0, 1},
      {2, 10400, 7558, -1, 0},
      {3, 200, 7658, 0, -1},
  };
  for (const auto& c : cases) {
    DrawingBuilder b = Builder();
    b.frame.rotation = c.rotation;
    const PlotPoint p = OnSheet(b, 100, 200);
    EXPECT_EQ(p.x, c.u) << c.rotation;
    EXPECT_EQ(p.y, c.v) << c.rotation;
    double x = 0, y = 0;
    // FromSheet has to undo OnSheet for the same rotation, back to the point started from.
    FromSheet(b.frame, c.u, c.v, x, y);
    EXPECT_EQ(x, 100) << c.rotation;
    EXPECT_EQ(y, 200) << c.rotation;
    // A direction is turned but not shifted, so its values stay 0, 1 or -1 whatever the sheet's
    // size.
    double dx = 1, dy = 0;
    TurnDirection(b.frame, dx, dy);
    EXPECT_EQ(dx, c.dx) << c.rotation;
    EXPECT_EQ(dy, c.dy) << c.rotation;
  }
}

TEST(BuilderBudgetTest, AStrokeOfOnePointIsTakenBack) {
  DrawingBuilder b = Builder();
  b.budget = sizeof(Stroke) + sizeof(PlotPoint);  // the stroke and its first point only
  // Opening the stroke uses up the whole budget, so the second point is refused and counted as
  // dropped, and FinishDrawing closes a stroke whose count is still 1.
  DrawLine(b, PenNumber(1), 0, 0, 10, 0);
  const Drawing d = FinishDrawing(b);
  EXPECT_TRUE(d.strokes.empty());
  EXPECT_TRUE(d.points.empty());
  EXPECT_EQ(d.dropped, 1);
  EXPECT_EQ(b.budget, sizeof(Stroke) + sizeof(PlotPoint));
}

TEST(BuilderBudgetTest, WhatTheBudgetsNoLongerHoldIsDroppedAndCounted) {
  DrawingBuilder b = Builder();
  EXPECT_EQ(b.budget, kBudgetAllowance);
  EXPECT_EQ(b.work_left, kWorkAllowance);
  b.budget = 100;
  EXPECT_TRUE(Spend(b, 60));
  // A refusal takes nothing: 100 - 60 leaves 40, and asking for 41 keeps it at 40.
  EXPECT_FALSE(Spend(b, 41));
  EXPECT_EQ(b.budget, 40u);
  b.budget = sizeof(Stroke) + sizeof(PlotPoint);
  // Affords only looks, so both calls see the same budget, which is one point short for the
  // second.
  EXPECT_TRUE(Affords(b, 1));
  EXPECT_FALSE(Affords(b, 2));
  b.work_left = 5;
  // Spending exactly what is left is allowed; the next step is one too many.
  EXPECT_TRUE(Works(b, 5));
  EXPECT_FALSE(Works(b, 1));
  EXPECT_EQ(b.drawing.work, 5);
  // One refusal each from Spend, Affords and Works, which share this counter.
  EXPECT_EQ(b.drawing.dropped, 3);
}

TEST(BuilderBudgetTest, TheBudgetsGrowWithTheInput) {
  const DrawingBuilder b = StartDrawing(1000, SheetOf(PlotterPage::A3));
  EXPECT_EQ(b.budget, 1000 + kBudgetAllowance);
  EXPECT_EQ(b.work_left, kWorkAllowance + 1000 * kWorkPerByte);
  EXPECT_EQ(b.frame.sheet->page, PlotterPage::A3);
}

// Each end is the number of points stored when its ring closed. With ends {3}, a size of 3 means
// nothing was added since and no end is written, while a size of 5 closes a ring of two points.
TEST(BuilderAreaTest, ARingEndsOnlyWhenItHoldsSomething) {
  const struct {
    std::vector<std::uint32_t> ends;
    std::size_t size;
    std::vector<std::uint32_t> closed;
  } cases[] = {
      {{}, 0, {}},
      {{}, 3, {3}},
      {{3}, 3, {3}},
      {{3}, 5, {3, 5}},
  };
  for (const auto& c : cases) {
    std::vector<std::uint32_t> ends = c.ends;
    CloseRing(ends, c.size);
    EXPECT_EQ(ends, c.closed) << c.size;
  }
}

TEST(BuilderAreaTest, ASolidFillIsOneFilledStroke) {
  for (const bool even_odd : {false, true}) {
    DrawingBuilder b = Builder();
    Pen pen = PenNumber(2);
    // The dash pattern must not reach the fill, which is expected solid below.
    pen.pattern = 3;
    FillArea(b, pen, Fill{}, Square(0, 0, 10), even_odd);
    const Drawing d = FinishDrawing(b);
    EXPECT_EQ(Strokes(d), even_odd ? "E: 0,0 10,0 10,10 0,10" : "F: 0,0 10,0 10,10 0,10");
    ASSERT_EQ(d.strokes.size(), 1u);
    EXPECT_EQ(d.strokes[0].pattern, kSolidLine);
    // A single ring is recorded as ring_count 0; the three rings of the next test are counted in
    // full.
    EXPECT_EQ(d.strokes[0].ring_count, 0u);
  }
}

TEST(BuilderAreaTest, AnAreaOfRingsKeepsTheirEnds) {
  DrawingBuilder b = Builder();
  // The ends run on from ring to ring: 4 for the square, then 7 and 10 after the two triangles.
  Area area = Square(0, 0, 100);
  for (const double x : {20.0, 60.0}) {
    area.Add(x, 20);
    area.Add(x + 20, 20);
    area.Add(x + 20, 40);
    area.EndRing();
  }
  FillArea(b, PenNumber(1), Fill{}, area, true);
  const Drawing d = FinishDrawing(b);
  ASSERT_EQ(d.strokes.size(), 1u);
  ASSERT_EQ(d.strokes[0].ring_count, 3u);
  EXPECT_EQ(std::vector<std::uint32_t>(d.ring_ends.begin(), d.ring_ends.end()),
            (std::vector<std::uint32_t>{4, 7, 10}));
}

TEST(BuilderAreaTest, HatchingBecomesSolidLines) {
  for (const int type : {3, 4}) {
    DrawingBuilder b = Builder();
    Pen pen = PenNumber(1);
    pen.pattern = 2;
    FillArea(b, pen, Fill{type, 10, 0}, Square(0, 0, 100), false);
    const Drawing d = FinishDrawing(b);
    // A spacing of 10 across 100 units gives lines at 0, 10 and so on up to 90, with none on the
    // far edge at 100. Type 4 doubles the ten lines to twenty.
    ASSERT_EQ(d.strokes.size(), type == 3 ? 10u : 20u) << type;
    for (const Stroke& s : d.strokes) {
      EXPECT_EQ(s.count, 2u);
      EXPECT_EQ(s.pattern, kSolidLine);
      EXPECT_EQ(s.fill, ShapeFill::None);
    }
    const PlotPoint first = d.points[d.strokes[0].first];
    // The tenth stroke is the line at 90 for both types.
    const PlotPoint last = d.points[d.strokes[9].first + 1];
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(first.y, 0);
    EXPECT_EQ(last.x, 100);
    EXPECT_EQ(last.y, 90);
    // The steps: each of the four edges walked twice, and a crossing for each line's end.
    EXPECT_EQ(d.work, 4 * 2 + (type == 3 ? 20 : 40)) << type;
  }
}

TEST(BuilderAreaTest, AFillIsCutAtTheWindow) {
  DrawingBuilder b = Builder();
  b.window = {true, 0, 0, 50, 50};
  FillArea(b, PenNumber(1), Fill{}, Square(0, 0, 100), false);
  const Drawing d = FinishDrawing(b);
  // The text also fixes the corner the ring starts from, so a clip that took the window's edges in
  // another order would fail here though the shape were the same.
  EXPECT_EQ(Strokes(d), "F: 0,50 0,0 50,0 50,50");
  EXPECT_EQ(d.work, 4 * (4 + 1));
}

TEST(BuilderAreaTest, AFillWhollyOutsideTheWindowLeavesNothing) {
  DrawingBuilder b = Builder();
  b.window = {true, 0, 0, 50, 50};
  FillArea(b, PenNumber(1), Fill{}, Square(100, 100, 10), false);
  EXPECT_TRUE(FinishDrawing(b).strokes.empty());
}

// Its direction is (1, 0), with up along y, so characters run along x until the frame turns them.
constexpr Cell kCell{40, 40, 1, 0, 0, 1, 60, 80};

TEST(BuilderCharacterTest, BlanksAreNotKeptAndMissingGlyphsAreBoxes) {
  DrawingBuilder b = Builder();
  const Pen pen = PenNumber(1);
  // The run is paid for before it is begun, because FinishRun gives sizeof(LabelRun) back when the
  // run ends up empty or joins the one before; unpaid, that would make the budget grow.
  ASSERT_TRUE(Spend(b, sizeof(LabelRun)));
  const LabelRun run = NewRun(b, pen, kCell, 0);
  PushChar(b, 0, 0, ' ');
  PushChar(b, 60, 0, kNoBreakSpace);
  PushChar(b, 120, 0, 'A');
  PushChar(b, 180, 0, 0);  // no glyph
  FinishRun(b, pen, run, kCell, 0, false);
  const Drawing d = FinishDrawing(b);
  ASSERT_EQ(d.labels.size(), 1u);
  ASSERT_EQ(d.chars.size(), 2u);
  EXPECT_EQ(d.chars[0].code, 'A');
  // The two blanks took their places in the line but left no entry, so the first character kept is
  // the one at 120.
  EXPECT_EQ(d.chars[0].x, 120);
  EXPECT_EQ(d.chars[1].code, kMissingCode);
  // Only code 0 counts: PushChar returns on blanks before it looks for a glyph.
  EXPECT_EQ(d.skipped, 1);
}

TEST(BuilderCharacterTest, ARunIsTurnedOntoTheSheet) {
  DrawingBuilder b = Builder();
  b.frame.rotation = 1;
  Pen pen = PenNumber(4);
  pen.width_mm = 0.5f;
  pen.color = 0xff0000;
  ASSERT_TRUE(Spend(b, sizeof(LabelRun)));
  // NewRun notes where the run's characters will begin, so it must come before the first PushChar.
  const LabelRun run = NewRun(b, pen, kCell, 0.5);
  PushChar(b, 100, 200, 'H');
  FinishRun(b, pen, run, kCell, 0.5, false);
  const Drawing d = FinishDrawing(b);
  ASSERT_EQ(d.labels.size(), 1u);
  const LabelRun& kept = d.labels[0];
  EXPECT_EQ(kept.count, 1u);
  // NewRun turns the direction, while the position waits for FinishRun: (100, 200) becomes (10500
  // - 200, 100).
  EXPECT_EQ(kept.dir_x, 0);
  EXPECT_EQ(kept.dir_y, 1);
  EXPECT_EQ(kept.slant, 0.5f);
  EXPECT_EQ(kept.pen, 4);
  EXPECT_EQ(kept.width_mm, 0.5f);
  EXPECT_EQ(kept.color, 0xff0000u);
  EXPECT_EQ(d.chars[0].x, 10300);
  EXPECT_EQ(d.chars[0].y, 100);
}

// A character the window cuts is drawn as what the window leaves of its strokes, and
// gives back what it cost as a character.
TEST(BuilderCharacterTest, ACharacterTheWindowCutsBecomesStrokes) {
  DrawingBuilder b = Builder();
  b.window = {true, 0, 0, 1000, 1000};
  Pen pen = PenNumber(1);
  pen.pattern = 4;
  ASSERT_TRUE(Spend(b, sizeof(LabelRun)));
  const LabelRun run = NewRun(b, pen, kCell, 0);
  PushChar(b, 10, 10, 'H');   // inside
  PushChar(b, 990, 10, 'H');  // its right stroke beyond the window
  FinishRun(b, pen, run, kCell, 0, false);
  const Drawing d = FinishDrawing(b);
  ASSERT_EQ(d.labels.size(), 1u);
  EXPECT_EQ(d.chars.size(), 1u);
  EXPECT_EQ(d.chars[0].x, 10);
  ASSERT_FALSE(d.strokes.empty());
  // StrokeGlyph replaces the pen's pattern 4 with a solid line.
  for (const Stroke& s : d.strokes) EXPECT_EQ(s.pattern, kSolidLine);
  // Without rotation the sheet's coordinates equal the plot's, so they can be held against the
  // window directly.
  for (const PlotPoint& p : d.points) EXPECT_LE(p.x, 1000);
  std::size_t stroke_bytes = 0;
  for (const Stroke& s : d.strokes) stroke_bytes += sizeof(Stroke) + s.count * sizeof(PlotPoint);
  // What is left plus what was kept must add up to the allowance: the strokes, one run and one
  // 'H'. The cut 'H' was paid for by PushChar and refunded by FinishRun, so it appears only
  // through its strokes.
  EXPECT_EQ(b.budget + stroke_bytes + sizeof(LabelRun) + CharacterCost('H'), kBudgetAllowance);
}

TEST(BuilderCharacterTest, SymbolsInARowShareOneRun) {
  DrawingBuilder b = Builder();
  const Pen pen = PenNumber(1);
  for (const double x : {0.0, 100.0, 200.0}) {
    ASSERT_TRUE(Spend(b, sizeof(LabelRun)));
    const LabelRun run = NewRun(b, pen, kCell, 0);
    PushChar(b, x, 0, '*');
    // The second and third runs start where the last one's characters end, with the same settings
    // and strokes_before, so FinishRun only raises that run's count.
    FinishRun(b, pen, run, kCell, 0, true);
  }
  // A line between ends the run.
  DrawLine(b, pen, 0, 0, 10, 0);
  CloseStroke(b);
  ASSERT_TRUE(Spend(b, sizeof(LabelRun)));
  const LabelRun run = NewRun(b, pen, kCell, 0);
  PushChar(b, 300, 0, '*');
  FinishRun(b, pen, run, kCell, 0, true);
  const Drawing d = FinishDrawing(b);
  ASSERT_EQ(d.labels.size(), 2u);
  EXPECT_EQ(d.labels[0].count, 3u);
  EXPECT_EQ(d.labels[1].count, 1u);
  // The line raised strokes_before from 0 to 1, which alone stops the fourth symbol from joining
  // and keeps it after the line in order.
  EXPECT_EQ(d.labels[1].strokes_before, 1u);
}

}  // namespace
}  // namespace kurvolin::hpgl
