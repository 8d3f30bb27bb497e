// Vectors: the pen's moves (PA, PR, PU, PD, PE), arcs and circles (AA, AR, CI), rectangles
// and wedges (EA, ER, RA, RR, WG, EW), and the ticks through the pen (TL, XT, YT).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/hpgl/commands.hpp"

namespace kurvolin::hpgl {
namespace {

// How far an arc's chord may fall inside the true arc, in plotter units: a plot of a sheet
// drawn at the widest picture has about a pixel a unit, and below an eighth of one the
// antialiasing shows no corner.
constexpr double kArcToleranceUnits = 0.125;

// A coordinate pair of the pen's moves (PA, PR, PU, PD and PE's), in user units, relative
// to the pen or not, and SM's symbol where the pen arrives.
void MoveByPair(Plotter& p, bool relative, double a, double b) {
  if (relative) {
    MoveTo(p, p.vectors.x + Clamp(a * ScaleX(p)), p.vectors.y + Clamp(b * ScaleY(p)));
  } else {
    MoveTo(p, UserX(p, a), UserY(p, b));
  }
  PlaceSymbol(p);
}

// The coordinate pairs of PA, PR, PU and PD, in whichever mode is set. A lone number at
// the end has no partner and is counted.
void MoveThroughPairs(Plotter& p) {
  double pair[2];
  int have = 0;
  double value = 0;
  while (NextNumber(p.scan, value)) {
    pair[have++] = value;
    if (have < 2) continue;
    have = 0;
    MoveByPair(p, p.vectors.relative, pair[0], pair[1]);
  }
  if (have != 0) ++p.scan.skipped;
}

// The steps of an arc of `radius` plotter units: as many as the chord angle asks, but no
// more than the arc's size needs (a circle of a few units is no smoother for two thousand
// steps); a radius of 0 is one step.
int ChordSteps(double sweep_degrees, double chord_degrees, double radius) {
  const double chord = std::clamp(std::fabs(chord_degrees), 0.5, 180.0);
  const double sweep = std::fabs(sweep_degrees);
  if (!(radius > 0) || !(sweep > 0)) return 1;
  // A chord of angle t falls r (1 - cos(t / 2)), about r t^2 / 8, inside the arc.
  const double finest =
      std::min(std::numbers::pi / 4, 2 * std::sqrt(2 * kArcToleranceUnits / radius)) * 180 /
      std::numbers::pi;
  return std::clamp(static_cast<int>(std::ceil(sweep / std::max(chord, finest))), 1, 2000);
}

// The points of an arc around (cx, cy), from `begin` radians on by `sweep` degrees.
void ArcPoints(Area& area, double cx, double cy, double radius, double begin, double sweep,
               int steps) {
  for (int i = 0; i <= steps; ++i) {
    const double a = begin + sweep * std::numbers::pi / 180 * i / steps;
    area.Add(Clamp(cx + radius * std::cos(a)), Clamp(cy + radius * std::sin(a)));
  }
}

// The pen goes down on the spot and round nothing: a dot.
void Dot(Plotter& p) {
  const double at[] = {p.vectors.x, p.vectors.x}, at_y[] = {p.vectors.y, p.vectors.y};
  DrawOutline(p.out, CurrentPen(p), at, at_y, 2);
}

// AA and AR: from the pen around the centre by the angle, drawing when the pen is down.
void Arc(Plotter& p, bool relative) {
  double v[4];
  const int n = ReadNumbers(p.scan, v, 4);
  if (n < 3) {
    ++p.out.drawing.skipped;
    return;
  }
  Vectors& pen = p.vectors;
  const double cx = relative ? Clamp(pen.x + v[0] * ScaleX(p)) : UserX(p, v[0]);
  const double cy = relative ? Clamp(pen.y + v[1] * ScaleY(p)) : UserY(p, v[1]);
  const double sweep = std::clamp(v[2], -3600.0, 3600.0);
  const double radius = std::hypot(pen.x - cx, pen.y - cy);
  // Around a centre under the pen, the pen goes nowhere.
  if (!(radius > 0)) return;
  int steps = ChordSteps(sweep, n == 4 ? v[3] : 5, radius);
  const double begin = std::atan2(pen.y - cy, pen.x - cx);
  // With nothing to draw on the way, only the arc's end matters: a million pen-up arcs
  // cost a million moves, not two thousand times that. An arc that the budgets can no
  // longer hold is dropped, and the pen goes to its end without drawing.
  const bool polygon = p.polygons.mode;
  bool traced = (pen.pen_down && p.lines.pen != 0) || polygon;
  if (traced) {
    const std::size_t bytes_a_step = polygon ? sizeof(PolygonPoint) : sizeof(PlotPoint);
    if (!Works(p.out, static_cast<std::size_t>(steps)) ||
        !Affords(p.out, (static_cast<std::size_t>(steps) * bytes_a_step) / sizeof(PlotPoint) + 1)) {
      traced = false;
      CloseStroke(p.out);
    }
  }
  if (!traced) {
    const double a = begin + sweep * std::numbers::pi / 180;
    const double x = Clamp(cx + radius * std::cos(a)), y = Clamp(cy + radius * std::sin(a));
    if (polygon || (pen.pen_down && p.lines.pen != 0)) {
      pen.x = pen.cr_x = x;  // dropped: the pen only moves on
      pen.y = pen.cr_y = y;
    } else {
      MoveTo(p, x, y);
    }
    return;
  }
  for (int i = 1; i <= steps; ++i) {
    const double a = begin + sweep * std::numbers::pi / 180 * i / steps;
    MoveTo(p, cx + radius * std::cos(a), cy + radius * std::sin(a));
  }
}

// EA, ER, RA, RR: the rectangle between the pen and the corner given, outlined or filled.
void Rectangle(Plotter& p, bool relative, bool filled) {
  double v[2];
  if (ReadNumbers(p.scan, v, 2) != 2) {
    ++p.out.drawing.skipped;
    return;
  }
  const Vectors& pen = p.vectors;
  const double x2 = relative ? Clamp(pen.x + v[0] * ScaleX(p)) : UserX(p, v[0]);
  const double y2 = relative ? Clamp(pen.y + v[1] * ScaleY(p)) : UserY(p, v[1]);
  const double xs[] = {pen.x, x2, x2, pen.x, pen.x};
  const double ys[] = {pen.y, pen.y, y2, y2, pen.y};
  if (filled) {
    Area area;
    for (int i = 0; i < 4; ++i) area.Add(xs[i], ys[i]);
    area.EndRing();
    FillArea(p.out, CurrentPen(p), CurrentFill(p), std::move(area), false);
  } else {
    DrawOutline(p.out, CurrentPen(p), xs, ys, 5);
  }
}

// WG and EW radius,start,sweep[,chord]: the wedge from the pen, its centre; a sweep of a
// whole turn or more is a circle.
void Wedge(Plotter& p, bool filled) {
  double v[4];
  const int n = ReadNumbers(p.scan, v, 4);
  if (n < 3) {
    ++p.out.drawing.skipped;
    return;
  }
  const double radius = Clamp(v[0] * ScaleX(p));
  const double sweep = std::clamp(v[2], -360.0, 360.0);
  const double begin = v[1] * std::numbers::pi / 180;
  const int steps = ChordSteps(sweep, n == 4 ? v[3] : 5, std::fabs(radius));
  // A wedge of no size fills nothing; its edge is a dot, where the pen goes down.
  if (!(std::fabs(radius) > 0) && filled) return;
  if (p.lines.pen == 0 || !Works(p.out, static_cast<std::size_t>(steps)) ||
      !Affords(p.out, static_cast<std::size_t>(steps) + 3)) {
    return;
  }
  if (!(std::fabs(radius) > 0)) {
    Dot(p);
    return;
  }
  const bool whole = std::fabs(sweep) >= 360;
  const Vectors& pen = p.vectors;
  Area area;
  if (!whole) area.Add(pen.x, pen.y);
  ArcPoints(area, pen.x, pen.y, radius, begin, sweep, steps);
  if (!whole) area.Add(pen.x, pen.y);
  if (filled) {
    area.EndRing();
    FillArea(p.out, CurrentPen(p), CurrentFill(p), std::move(area), false);
  } else {
    DrawOutline(p.out, CurrentPen(p), area.xs.data(), area.ys.data(), area.xs.size());
  }
}

// XT and YT: a tick through the pen, across the axis named, the pen staying where it was.
void Tick(Plotter& p, bool x_axis) {
  SkipNumbers(p.scan);
  if (p.lines.pen == 0) return;
  const Configuration& c = p.config;
  const Vectors& pen = p.vectors;
  const double span = x_axis ? c.p2y - c.p1y : c.p2x - c.p1x;
  const double plus = pen.tick_plus / 100 * span, minus = pen.tick_minus / 100 * span;
  CloseStroke(p.out);
  if (x_axis) {
    DrawLine(p.out, CurrentPen(p), pen.x, Clamp(pen.y + plus), pen.x, Clamp(pen.y - minus));
  } else {
    DrawLine(p.out, CurrentPen(p), Clamp(pen.x + plus), pen.y, Clamp(pen.x - minus), pen.y);
  }
  CloseStroke(p.out);
}

}  // namespace

void MoveTo(Plotter& p, double x, double y) {
  x = Clamp(x);
  y = Clamp(y);
  Vectors& pen = p.vectors;
  Polygons& polygon = p.polygons;
  if (polygon.mode) {
    // A ring begun with the pen down begins where the pen stands.
    if (polygon.ring_pending && pen.pen_down && Spend(p.out, sizeof(PolygonPoint))) {
      polygon.points.push_back({pen.x, pen.y, false});
    }
    polygon.ring_pending = false;
    if (Spend(p.out, sizeof(PolygonPoint))) polygon.points.push_back({x, y, pen.pen_down});
  } else if (pen.pen_down && (x != pen.x || y != pen.y)) {
    DrawLine(p.out, CurrentPen(p), pen.x, pen.y, x, y);
  }
  pen.x = pen.cr_x = x;
  pen.y = pen.cr_y = y;
}

void PlotAbsolute(Plotter& p) {
  p.vectors.relative = false;
  MoveThroughPairs(p);
}

void PlotRelative(Plotter& p) {
  p.vectors.relative = true;
  MoveThroughPairs(p);
}

void PenUp(Plotter& p) {
  CloseStroke(p.out);
  p.vectors.pen_down = false;
  MoveThroughPairs(p);
}

void PenDown(Plotter& p) {
  p.vectors.pen_down = true;
  MoveThroughPairs(p);
}

// PE: flags and coordinate pairs up to ";". Pairs are relative and drawn with the pen down
// unless "=" (absolute) or "<" (pen up) stands before them; ":" selects a pen, ">" sets the
// binary places of the numbers that follow, "7" switches to base 32.
void PolylineEncoded(Plotter& p) {
  Scanner& scan = p.scan;
  bool seven_bit = false, absolute = false, up = false;
  double fraction = 1;
  while (!AtEnd(scan)) {
    const unsigned char c = Peek(scan);
    if (c == ';') {
      ++scan.at;
      return;
    }
    if (c == kEscape) return;
    double a = 0, b = 0;
    if (c == ':' || c == '>') {
      ++scan.at;
      if (!NextEncodedNumber(scan, seven_bit, a)) break;
      if (c == ':') {
        CloseStroke(p.out);
        p.lines.pen = ToInt(a, 0, 255);
      } else {
        // Clamped while still a double: an encoded number reaches 2^57, far beyond an int.
        fraction = std::ldexp(1.0, -static_cast<int>(std::clamp(a, 0.0, 52.0)));
      }
    } else if (c == '<' || c == '=' || c == '7') {
      ++scan.at;
      up = up || c == '<';
      absolute = absolute || c == '=';
      seven_bit = seven_bit || c == '7';
    } else if (c >= 63 && (seven_bit ? c <= 126 : c <= 254)) {
      if (!NextEncodedNumber(scan, seven_bit, a) || !NextEncodedNumber(scan, seven_bit, b)) break;
      a *= fraction;
      b *= fraction;
      if (up) CloseStroke(p.out);
      p.vectors.pen_down = !up;
      MoveByPair(p, !absolute, a, b);
      up = absolute = false;
    } else {
      ++scan.at;
    }
  }
  // A number cut short by the plot's end or ";".
  ++scan.skipped;
  if (!AtEnd(scan) && Peek(scan) == ';') ++scan.at;
}

// CI: the circle is drawn around the pen, which stays at its centre; in polygon mode it
// becomes a ring of its own.
void Circle(Plotter& p) {
  double v[2];
  const int n = ReadNumbers(p.scan, v, 2);
  if (n == 0) {
    ++p.out.drawing.skipped;
    return;
  }
  const double radius = Clamp(v[0] * ScaleX(p));
  const double size = std::fabs(radius);
  const int steps = ChordSteps(360, n == 2 ? v[1] : 5, size);
  const Vectors& pen = p.vectors;
  if (p.polygons.mode) {
    // A ring of no size encloses nothing.
    if (!(size > 0) || !Works(p.out, static_cast<std::size_t>(steps)) ||
        !Affords(p.out, static_cast<std::size_t>(steps) * 3)) {
      return;
    }
    Area ring;
    ArcPoints(ring, pen.x, pen.y, radius, 0, 360, steps);
    Polygons& polygon = p.polygons;
    CloseRing(polygon.rings, polygon.points.size());
    for (std::size_t i = 0; i < ring.xs.size(); ++i) {
      if (Spend(p.out, sizeof(PolygonPoint)))
        polygon.points.push_back({ring.xs[i], ring.ys[i], true});
    }
    CloseRing(polygon.rings, polygon.points.size());
    polygon.ring_pending = true;
    return;
  }
  if (p.lines.pen == 0 || !Works(p.out, static_cast<std::size_t>(steps)) ||
      !Affords(p.out, static_cast<std::size_t>(steps) + 1)) {
    return;
  }
  if (!(size > 0)) {
    Dot(p);
    return;
  }
  Area ring;
  ArcPoints(ring, pen.x, pen.y, radius, 0, 360, steps);
  DrawOutline(p.out, CurrentPen(p), ring.xs.data(), ring.ys.data(), ring.xs.size());
}

void ArcAbsolute(Plotter& p) { Arc(p, false); }
void ArcRelative(Plotter& p) { Arc(p, true); }
void EdgeRectangleAbsolute(Plotter& p) { Rectangle(p, false, false); }
void EdgeRectangleRelative(Plotter& p) { Rectangle(p, true, false); }
void FillRectangleAbsolute(Plotter& p) { Rectangle(p, false, true); }
void FillRectangleRelative(Plotter& p) { Rectangle(p, true, true); }
void FillWedge(Plotter& p) { Wedge(p, true); }
void EdgeWedge(Plotter& p) { Wedge(p, false); }

void TickLength(Plotter& p) {
  double v[2];
  const int n = ReadNumbers(p.scan, v, 2);
  Vectors& pen = p.vectors;
  pen.tick_plus = n >= 1 ? std::clamp(v[0], -128.0, 128.0) : kDefaultTickPercent;
  pen.tick_minus = n >= 2 ? std::clamp(v[1], -128.0, 128.0) : (n == 1 ? 0 : kDefaultTickPercent);
}

void XTick(Plotter& p) { Tick(p, true); }
void YTick(Plotter& p) { Tick(p, false); }

}  // namespace kurvolin::hpgl
