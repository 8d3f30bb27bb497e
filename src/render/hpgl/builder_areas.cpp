// The builder's areas: rings cut at IW's window, solid fills and hatching.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "render/hpgl/builder.hpp"

namespace kurvolin::hpgl {
namespace {

// Hatching of one area stops here: a spacing of a hair over a whole page would otherwise
// turn a few bytes into millions of lines, and the budget counts only what is kept.
constexpr std::size_t kMostHatchCrossings = std::size_t{1} << 22;

// One ring cut to the window (Sutherland and Hodgman, edge by edge of the window), which
// for a fill leaves the same area inside it.
void ClipRing(const Window& w, std::vector<double>& xs, std::vector<double>& ys) {
  if (!w.on || xs.empty()) return;
  for (int side = 0; side < 4; ++side) {
    const auto inside = [&](double x, double y) {
      switch (side) {
        case 0:
          return x >= w.x0;
        case 1:
          return x <= w.x1;
        case 2:
          return y >= w.y0;
        default:
          return y <= w.y1;
      }
    };
    const auto cross = [&](double ax, double ay, double bx, double by, double& cx, double& cy) {
      double t = 0;
      if (side < 2) {
        const double edge = side == 0 ? w.x0 : w.x1;
        t = (edge - ax) / (bx - ax);
      } else {
        const double edge = side == 2 ? w.y0 : w.y1;
        t = (edge - ay) / (by - ay);
      }
      cx = ax + (bx - ax) * t;
      cy = ay + (by - ay) * t;
    };
    std::vector<double> ox, oy;
    const std::size_t n = xs.size();
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t j = (i + 1) % n;
      const bool in_i = inside(xs[i], ys[i]), in_j = inside(xs[j], ys[j]);
      double cx = 0, cy = 0;
      if (in_i && in_j) {
        ox.push_back(xs[j]);
        oy.push_back(ys[j]);
      } else if (in_i) {
        cross(xs[i], ys[i], xs[j], ys[j], cx, cy);
        ox.push_back(cx);
        oy.push_back(cy);
      } else if (in_j) {
        cross(xs[i], ys[i], xs[j], ys[j], cx, cy);
        ox.push_back(cx);
        oy.push_back(cy);
        ox.push_back(xs[j]);
        oy.push_back(ys[j]);
      }
    }
    xs.swap(ox);
    ys.swap(oy);
    if (xs.empty()) return;
  }
}

// Lines across the area at the spacing and angle, in the pen, never dashed, drawn where the
// fill rule puts the inside. Each edge adds its crossings with the lines it spans, so the
// work follows what is drawn, not the area's size.
void Hatch(DrawingBuilder& b, const Pen& pen, double spacing, const Area& area, bool even_odd,
           double angle_degrees) {
  if (!(spacing > 0) || !std::isfinite(spacing)) return;
  const double a = angle_degrees * std::numbers::pi / 180;
  // Upright and level lines exactly so: a stray 1e-17 would hatch along an edge.
  const auto exact = [](double v) { return std::fabs(v) < 1e-12 ? 0.0 : v; };
  const double dx = exact(std::cos(a)), dy = exact(std::sin(a));  // along the lines
  const double nx = -dy, ny = dx;                                 // across them
  struct Crossing {
    std::int64_t line;
    double along;
    int winding;
  };
  // Each crossing ends half a line; no more are found than the budget could keep.
  const std::size_t most =
      std::min(kMostHatchCrossings, b.budget / ((sizeof(Stroke) + 2 * sizeof(PlotPoint)) / 2) + 2);
  std::vector<Crossing> crossings;
  bool over = false;
  std::uint32_t begin = 0;
  for (const std::uint32_t end : area.ends) {
    for (std::uint32_t i = begin; i < end && !over; ++i) {
      const std::uint32_t j = i + 1 < end ? i + 1 : begin;
      const double pa = (area.xs[i] * nx + area.ys[i] * ny) / spacing;
      const double pb = (area.xs[j] * nx + area.ys[j] * ny) / spacing;
      if (pa == pb) continue;
      // The lines k with min <= k < max, so a vertex on a line counts once.
      const double lo = std::min(pa, pb), hi = std::max(pa, pb);
      if (hi - lo > static_cast<double>(most)) {
        over = true;
        break;
      }
      for (auto k = static_cast<std::int64_t>(std::ceil(lo)); static_cast<double>(k) < hi; ++k) {
        if (crossings.size() >= most || b.work_left <= 0) {
          over = true;
          break;
        }
        const double t = (static_cast<double>(k) - pa) / (pb - pa);
        const double x = area.xs[i] + (area.xs[j] - area.xs[i]) * t;
        const double y = area.ys[i] + (area.ys[j] - area.ys[i]) * t;
        crossings.push_back({k, x * dx + y * dy, pb > pa ? 1 : -1});
        --b.work_left;
        ++b.drawing.work;
      }
    }
    begin = end;
  }
  if (over) ++b.drawing.dropped;
  std::sort(crossings.begin(), crossings.end(), [](const Crossing& p, const Crossing& q) {
    return p.line != q.line ? p.line < q.line : p.along < q.along;
  });
  Pen solid = pen;
  solid.pattern = kSolidLine;
  for (std::size_t i = 0; i < crossings.size();) {
    std::size_t j = i;
    int winding = 0;
    while (j < crossings.size() && crossings[j].line == crossings[i].line) {
      winding += crossings[j].winding;
      const bool inside = even_odd ? (j - i) % 2 == 0 : winding != 0;
      if (inside && j + 1 < crossings.size() && crossings[j + 1].line == crossings[i].line) {
        const double c = static_cast<double>(crossings[i].line) * spacing;
        const double s0 = crossings[j].along, s1 = crossings[j + 1].along;
        CloseStroke(b);
        DrawLine(b, solid, c * nx + s0 * dx, c * ny + s0 * dy, c * nx + s1 * dx, c * ny + s1 * dy);
      }
      ++j;
    }
    i = j;
  }
  CloseStroke(b);
}

}  // namespace

void CloseRing(std::vector<std::uint32_t>& ends, std::size_t size) {
  if (ends.empty() ? size > 0 : size > ends.back())
    ends.push_back(static_cast<std::uint32_t>(size));
}

void FillArea(DrawingBuilder& b, const Pen& pen, const Fill& fill, Area area, bool even_odd) {
  if (pen.number == 0 || area.ends.empty() || !Affords(b, 2)) return;
  // The window's clip walks the edges four times, hatching once or twice.
  const bool hatched = fill.type == 3 || fill.type == 4;
  if (!Works(b, area.xs.size() * ((b.window.on ? 4 : 0) + (hatched ? 2 : 1)))) return;
  CloseStroke(b);
  if (b.window.on) {
    Area cut;
    std::uint32_t begin = 0;
    for (const std::uint32_t end : area.ends) {
      std::vector<double> xs(area.xs.begin() + begin, area.xs.begin() + end);
      std::vector<double> ys(area.ys.begin() + begin, area.ys.begin() + end);
      ClipRing(b.window, xs, ys);
      for (std::size_t i = 0; i < xs.size(); ++i) cut.Add(xs[i], ys[i]);
      cut.EndRing();
      begin = end;
    }
    area = std::move(cut);
    if (area.ends.empty()) return;
  }
  if (hatched) {
    Hatch(b, pen, fill.spacing, area, even_odd, fill.angle);
    if (fill.type == 4) Hatch(b, pen, fill.spacing, area, even_odd, fill.angle + 90);
    return;
  }
  const std::size_t points = area.xs.size();
  const std::size_t rings = area.ends.size() > 1 ? area.ends.size() : 0;
  if (!Spend(b, sizeof(Stroke) + points * sizeof(PlotPoint) + rings * sizeof(std::uint32_t))) {
    return;
  }
  Stroke stroke = NewStroke(b, pen);
  stroke.count = static_cast<std::uint32_t>(points);
  stroke.pattern = kSolidLine;
  stroke.fill = even_odd ? ShapeFill::EvenOdd : ShapeFill::NonZero;
  if (rings > 0) {
    stroke.ring_first = static_cast<std::uint32_t>(b.drawing.ring_ends.size());
    stroke.ring_count = static_cast<std::uint32_t>(rings);
    b.drawing.ring_ends.insert(b.drawing.ring_ends.end(), area.ends.begin(), area.ends.end());
  }
  for (std::size_t i = 0; i < points; ++i) {
    b.drawing.points.push_back(OnSheet(b, area.xs[i], area.ys[i]));
  }
  b.drawing.strokes.push_back(stroke);
}

}  // namespace kurvolin::hpgl
