// The builder's budgets and its strokes, cut at IW's window (Liang and Barsky's clip).
#include <algorithm>
#include <limits>
#include <utility>

#include "render/hpgl/builder.hpp"
#include "render/hpgl/scanner.hpp"

namespace kurvolin::hpgl {
namespace {

// Pays for the stroke and its first point in one Spend, so a refusal leaves neither behind and
// b.open stays negative.
bool OpenStroke(DrawingBuilder& b, const Pen& pen, double x, double y) {
  if (!Spend(b, sizeof(Stroke) + sizeof(PlotPoint))) return false;
  // NewStroke takes the size of points as first, so it has to run before the point is pushed.
  Stroke stroke = NewStroke(b, pen);
  stroke.count = 1;
  b.drawing.points.push_back(OnSheet(b, x, y));
  b.drawing.strokes.push_back(stroke);
  b.open = static_cast<std::int64_t>(b.drawing.strokes.size()) - 1;
  // Kept unturned, since DrawLine compares them with coordinates in the plot's frame.
  b.open_x = x;
  b.open_y = y;
  return true;
}

// Needs an open stroke, as b.open is used as an index unchecked. A refused point leaves open_x and
// open_y at the last one kept, so a line going on from the refused end starts a new stroke.
void AddPoint(DrawingBuilder& b, double x, double y) {
  if (!Spend(b, sizeof(PlotPoint))) return;
  b.drawing.points.push_back(OnSheet(b, x, y));
  ++b.drawing.strokes[static_cast<std::size_t>(b.open)].count;
  b.open_x = x;
  b.open_y = y;
}

// The part of the line from (x0, y0) to (x1, y1) inside the window; false when none of it
// is.
bool ClipLine(const Window& w, double& x0, double& y0, double& x1, double& y1) {
  if (!w.on) return true;
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {x0 - w.x0, w.x1 - x0, y0 - w.y0, w.y1 - y0};
  for (int i = 0; i < 4; ++i) {
    // Parallel to this edge: there is no crossing to divide for, and a line lying on the edge (q
    // 0) counts as inside.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    // A negative p enters across this edge, a positive one leaves. From (-5, 5) to (15, 5) in a
    // window of 0 to 10, t0 is -5 / -20 = 0.25 and t1 is 15 / 20 = 0.75, giving x 0 and 10.
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  const double sx = x0, sy = y0;
  // An end the window does not cut keeps its exact value, which DrawLine's test for joined lines
  // relies on.
  if (t1 < 1) {
    x1 = sx + t1 * dx;
    y1 = sy + t1 * dy;
  }
  if (t0 > 0) {
    x0 = sx + t0 * dx;
    y0 = sy + t0 * dy;
  }
  return true;
}

}  // namespace

Stroke NewStroke(const DrawingBuilder& b, const Pen& pen) {
  Stroke stroke;
  stroke.first = static_cast<std::uint32_t>(b.drawing.points.size());
  stroke.pattern_length = pen.pattern_length;
  stroke.width_mm = pen.width_mm;
  stroke.color = pen.color;
  stroke.pen = static_cast<std::uint8_t>(pen.number);
  stroke.pattern = pen.pattern;
  stroke.adaptive = pen.adaptive;
  return stroke;
}

DrawingBuilder StartDrawing(std::size_t input_bytes, const Sheet& sheet) {
  DrawingBuilder b;
  b.budget = input_bytes + kBudgetAllowance;
  // The cap at 2^40 bytes bounds the signed product for huge inputs.
  b.work_left = kWorkAllowance + kWorkPerByte * static_cast<std::int64_t>(std::min<std::size_t>(
                                                    input_bytes, std::size_t{1} << 40));
  // Only the address is kept, so the sheet must outlive the builder.
  b.frame.sheet = &sheet;
  return b;
}

Drawing FinishDrawing(DrawingBuilder& b) {
  CloseStroke(b);
  return std::move(b.drawing);
}

bool Spend(DrawingBuilder& b, std::size_t bytes) {
  // Compared before subtracting, because the budget is unsigned and would wrap. The limits on the
  // counts keep the 32-bit first indices valid.
  if (b.budget < bytes ||
      b.drawing.points.size() >= std::numeric_limits<std::uint32_t>::max() - 8 ||
      b.drawing.chars.size() >= std::numeric_limits<std::uint32_t>::max() - 8) {
    ++b.drawing.dropped;
    return false;
  }
  b.budget -= bytes;
  return true;
}

// Takes nothing from the budget; the drawing that follows still has to Spend.
bool Affords(DrawingBuilder& b, std::size_t points) {
  if (b.budget >= sizeof(Stroke) + points * sizeof(PlotPoint)) return true;
  ++b.drawing.dropped;
  return false;
}

bool Works(DrawingBuilder& b, std::size_t steps) {
  // Compared as doubles, since casting a huge step count to signed first could make it negative.
  if (static_cast<double>(steps) <= static_cast<double>(b.work_left)) {
    b.work_left -= static_cast<std::int64_t>(steps);
    b.drawing.work += static_cast<std::int64_t>(steps);
    return true;
  }
  ++b.drawing.dropped;
  return false;
}

bool InWindow(const DrawingBuilder& b, double x, double y) {
  const Window& w = b.window;
  return !w.on || (x >= w.x0 && x <= w.x1 && y >= w.y0 && y <= w.y1);
}

void CloseStroke(DrawingBuilder& b) {
  if (b.open < 0) return;
  Stroke& stroke = b.drawing.strokes[static_cast<std::size_t>(b.open)];
  if (stroke.count < 2) {
    // A pen put down and lifted again without a move leaves nothing worth a picture.
    b.drawing.points.resize(stroke.first);
    b.drawing.strokes.pop_back();
    b.budget += sizeof(Stroke) + sizeof(PlotPoint) * stroke.count;
  }
  b.open = -1;
}

void DrawLine(DrawingBuilder& b, const Pen& pen, double x0, double y0, double x1, double y1) {
  if (pen.number == 0) return;
  if (!ClipLine(b.window, x0, y0, x1, y1)) {
    CloseStroke(b);
    return;
  }
  // The equality is exact and made after clipping, so a line re-entering the window does not join
  // the stroke that left it.
  if (b.open >= 0 && (b.open_x != x0 || b.open_y != y0)) CloseStroke(b);
  if (b.open < 0 && !OpenStroke(b, pen, x0, y0)) return;
  AddPoint(b, x1, y1);
}

// Joins the points in order without closing the ring: a caller wanting it closed repeats the first
// point. Pen 0 is tested before Affords, so it counts nothing as dropped.
void DrawOutline(DrawingBuilder& b, const Pen& pen, const double* xs, const double* ys,
                 std::size_t n) {
  if (pen.number == 0 || n < 2 || !Affords(b, 2)) return;
  CloseStroke(b);
  for (std::size_t i = 1; i < n; ++i) DrawLine(b, pen, xs[i - 1], ys[i - 1], xs[i], ys[i]);
  CloseStroke(b);
}

}  // namespace kurvolin::hpgl
