// The outline of a pen's stroke: a polyline widened to a closed ring with round caps and
// round joins, for a rasterizer to fill by the non-zero rule.
//
// A stroke is filled as one ring rather than as a segment, a cap or a disc at a time, so
// that every pixel under the pen is inked once: pieces blended one over another darken
// where they meet, which along a trace of thousands of points shows as beads. The ring
// runs along the left side of the line, around the far cap, back along the right side and
// around the near cap; where a join turns inward the ring passes through the point itself,
// so that no winding there cancels out, however short the segments are against the pen.
//
// The arcs are stepped by rotating a vector with constants from a short power series: no
// call to the C library's sine and cosine, whose last bits differ between the Linux and
// the Windows builds, so both draw the very same outline.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "render/page.hpp"

namespace kurvolin {

// How far an arc's chord may fall inside the true circle, in pixels: below what the
// antialiasing shows.
inline constexpr double kArcTolerance = 0.125;

struct ArcStep {
  double cos = 1, sin = 0;  // rotation by the step's angle
  double half_sin = 0;      // the sine of half the step: an arc ends when less is left
  // The arc's inner points lie this much beyond the radius, so that the polygon's chords
  // fall as far inside the circle as its corners stand outside: a dot and a cap then hold
  // the disc's area, not the smaller inscribed polygon's.
  double outward = 1;
};

// sin and cos of an angle of at most pi/4, by power series alone.
inline void SeriesSinCos(double a, double* s, double* c) {
  const double a2 = a * a;
  *s = a * (1 - a2 / 6 * (1 - a2 / 20 * (1 - a2 / 42 * (1 - a2 / 72 * (1 - a2 / 110)))));
  *c = 1 - a2 / 2 * (1 - a2 / 12 * (1 - a2 / 30 * (1 - a2 / 56 * (1 - a2 / 90 * (1 - a2 / 132)))));
}

// The step for arcs of `radius` pixels: as long as the tolerance allows, at most an eighth
// of a circle, at least a 1024th.
inline ArcStep ArcStepFor(double radius) {
  constexpr double kPi = 3.14159265358979323846;
  // A chord of angle t falls r (1 - cos(t / 2)) ~ r t^2 / 8 inside the circle.
  double angle = 2 * std::sqrt(2 * kArcTolerance / std::max(radius, kArcTolerance));
  angle = std::clamp(angle, 2 * kPi / 1024, kPi / 4);
  ArcStep step;
  SeriesSinCos(angle, &step.sin, &step.cos);
  double half_cos = 1;
  SeriesSinCos(angle / 2, &step.half_sin, &half_cos);
  step.outward = 2 / (1 + half_cos);
  return step;
}

// Writes the ring's points to `sink.MoveTo(x, y)` and `sink.LineTo(x, y)`; the ring is
// closed by the sink's next MoveTo or its end. `points` holds `count` >= 1 points; points
// that repeat the one before are passed over, and a line of one point left is a dot (a
// disc of the pen's width). The sink's y may run either way: the ring's turning follows.
template <typename Sink>
void StrokeOutline(const PagePoint* points, std::size_t count, double width, Sink& sink) {
  const double r = width / 2;
  const ArcStep step = ArcStepFor(r);
  // Around `c` from c + a to c + b, turning by `turn` (+1 or -1), the start left out.
  const auto arc = [&](PagePoint c, double ax, double ay, double bx, double by, double turn) {
    const double s = step.sin * turn;
    const double least = step.half_sin * r * r;
    for (int guard = 0; guard < 1100; ++guard) {
      const double nx = ax * step.cos - ay * s, ny = ax * s + ay * step.cos;
      // Left to turn from the new point on to b: sin and cos of it, times r^2.
      const double cross = (nx * by - ny * bx) * turn, dot = nx * bx + ny * by;
      if (!(cross > least || dot < 0)) break;
      sink.LineTo(c.x + nx * step.outward, c.y + ny * step.outward);
      ax = nx;
      ay = ny;
    }
    sink.LineTo(c.x + bx, c.y + by);
  };
  std::size_t n = 0;  // points that differ from the one before
  std::size_t last = 0;
  for (std::size_t i = 1; i < count; ++i) {
    if (points[i].x != points[last].x || points[i].y != points[last].y) {
      last = i;
      ++n;
    }
  }
  const auto unit_normal = [](PagePoint a, PagePoint b, double* nx, double* ny) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    *nx = -dy / length;
    *ny = dx / length;
  };
  if (n == 0) {
    // A dot: a disc, two half circles.
    const PagePoint c = points[0];
    sink.MoveTo(c.x + r, c.y);
    arc(c, r, 0, -r, 0, 1);
    arc(c, -r, 0, r, 0, 1);
    return;
  }
  // One side, along the points forward or backward, offset to the left of the way taken,
  // and the cap at its end. The normal (-dy, dx) turns the way a positive angle turns.
  const auto side = [&](bool forward) {
    std::size_t i = forward ? 0 : last;
    // The next point along that is not where `at` is; `count` at the end.
    const auto next = [&](std::size_t at) -> std::size_t {
      if (forward) {
        for (std::size_t j = at + 1; j < count; ++j)
          if (points[j].x != points[at].x || points[j].y != points[at].y) return j;
        return count;
      }
      for (std::size_t j = at; j-- > 0;)
        if (points[j].x != points[at].x || points[j].y != points[at].y) return j;
      return count;
    };
    std::size_t j = next(i);
    double nx = 0, ny = 0;
    unit_normal(points[i], points[j], &nx, &ny);
    sink.LineTo(points[i].x + nx * r, points[i].y + ny * r);
    for (std::size_t k = next(j); k != count; k = next(j)) {
      double mx = 0, my = 0;
      unit_normal(points[j], points[k], &mx, &my);
      const PagePoint p = points[j];
      // Which way the line turns at p: towards the normal's side is inward for this side,
      // and the outer arc turns as the line does.
      const double dx1 = p.x - points[i].x, dy1 = p.y - points[i].y;
      const double dx2 = points[k].x - p.x, dy2 = points[k].y - p.y;
      const double turn = dx1 * dy2 - dy1 * dx2;
      sink.LineTo(p.x + nx * r, p.y + ny * r);
      if (nx * dx2 + ny * dy2 > 0 && turn != 0) {
        // The side lies inside the bend: through the point itself.
        sink.LineTo(p.x, p.y);
        sink.LineTo(p.x + mx * r, p.y + my * r);
      } else if (turn != 0 || nx * mx + ny * my < 0) {
        arc(p, nx * r, ny * r, mx * r, my * r, turn > 0 ? 1 : -1);
      }
      i = j;
      j = k;
      nx = mx;
      ny = my;
    }
    sink.LineTo(points[j].x + nx * r, points[j].y + ny * r);
    // The cap: half a circle around the end, from the left side through the way ahead to
    // the right side, a negative turn from the left normal.
    arc(points[j], nx * r, ny * r, -nx * r, -ny * r, -1);
  };
  // The ring starts on the left side at the first point.
  {
    const std::size_t j = [&] {
      for (std::size_t k = 1; k < count; ++k)
        if (points[k].x != points[0].x || points[k].y != points[0].y) return k;
      return count;
    }();
    double nx = 0, ny = 0;
    unit_normal(points[0], points[j], &nx, &ny);
    sink.MoveTo(points[0].x + nx * r, points[0].y + ny * r);
  }
  side(true);
  side(false);
}

}  // namespace kurvolin
