// Configuration and status: IN and DF, P1 and P2 (IP), the user units (SC), the window
// (IW) and the frame's rotation (RO).
#include <algorithm>
#include <cmath>
#include <iterator>

#include "render/hpgl/commands.hpp"

namespace kurvolin::hpgl {
namespace {

void ResetP1P2(Plotter& p) {
  const Sheet& s = *p.out.frame.sheet;
  Configuration& c = p.config;
  if (p.out.frame.rotation % 2 == 0) {
    c.p1x = s.p1x;
    c.p1y = s.p1y;
    c.p2x = s.p2x;
    c.p2y = s.p2y;
  } else {
    // A quarter turn lays the sheet on its side: the plot's x runs up it.
    c.p1x = s.p1y;
    c.p1y = s.p1x;
    c.p2x = s.p2y;
    c.p2y = s.p2x;
  }
}

// SC's user units onto plotter units, and P1-P2's diagonal: again whenever SC is given and
// whenever P1 and P2 move.
void UpdateScale(Configuration& c) {
  c.diagonal = std::hypot(c.p2x - c.p1x, c.p2y - c.p1y);
  c.ax = c.ay = 0;
  c.sx = c.sy = 1;
  if (c.sc_type < 0) return;
  const double w = c.p2x - c.p1x, h = c.p2y - c.p1y;
  if (c.sc_type == 2) {
    c.sx = c.sc[1];
    c.sy = c.sc[3];
  } else {
    c.sx = w / (c.sc[1] - c.sc[0]);
    c.sy = h / (c.sc[3] - c.sc[2]);
  }
  double off_x = 0, off_y = 0;
  if (c.sc_type == 1) {
    // One scale for both axes, the smaller; the user area placed in the room left over.
    const double s = std::min(std::fabs(c.sx), std::fabs(c.sy));
    c.sx = std::copysign(s, c.sx);
    c.sy = std::copysign(s, c.sy);
    off_x = (w - c.sx * (c.sc[1] - c.sc[0])) * c.sc_left / 100;
    off_y = (h - c.sy * (c.sc[3] - c.sc[2])) * c.sc_bottom / 100;
  }
  if (!std::isfinite(c.sx) || !std::isfinite(c.sy)) {
    c.sc_type = -1;
    c.sx = c.sy = 1;
    return;
  }
  c.ax = Clamp(c.p1x + off_x - c.sc[0] * c.sx);
  c.ay = Clamp(c.p1y + off_y - c.sc[2] * c.sy);
}

// DF: every setting back to its default but the pens, P1 and P2, the frame and the pen's
// place.
void ResetDefaults(Plotter& p) {
  CloseStroke(p.out);
  p.vectors.relative = false;
  p.lines.pattern = kSolidLine;
  p.lines.adaptive = false;
  p.lines.pattern_percent = kDefaultPatternPercent;
  p.lines.pattern_mm = 0;
  p.config.sc_type = -1;
  UpdateScale(p.config);
  p.out.window.on = false;
  p.lines.fill_type = 1;
  p.lines.hatch_spacing = 0;
  p.lines.hatch_angle = 0;
  p.polygons.mode = false;
  p.polygons.points.clear();
  p.polygons.rings.clear();
  p.labels = Labels{};
  p.vectors.tick_plus = p.vectors.tick_minus = kDefaultTickPercent;
  p.vectors.cr_x = p.vectors.x;
  p.vectors.cr_y = p.vectors.y;
}

}  // namespace

void ResetPlotter(Plotter& p) {
  ResetDefaults(p);
  p.vectors.pen_down = false;
  p.out.frame.rotation = 0;
  p.config.p1p2_given = false;
  ResetP1P2(p);
  UpdateScale(p.config);
  std::fill(std::begin(p.lines.pen_width), std::end(p.lines.pen_width),
            static_cast<float>(kDefaultPenWidthMm));
  std::fill(std::begin(p.lines.pen_color), std::end(p.lines.pen_color), kPaletteColor);
  p.vectors.x = p.vectors.y = p.vectors.cr_x = p.vectors.cr_y = 0;
}

void Initialize(Plotter& p) {
  SkipNumbers(p.scan);
  ResetPlotter(p);
}

void DefaultValues(Plotter& p) {
  SkipNumbers(p.scan);
  ResetDefaults(p);
}

void InputP1P2(Plotter& p) {
  double v[4];
  const int n = ReadNumbers(p.scan, v, 4);
  Configuration& c = p.config;
  c.p1p2_given = n != 0;
  if (n == 0) {
    ResetP1P2(p);
  } else if (n == 2) {
    const double w = c.p2x - c.p1x, h = c.p2y - c.p1y;
    c.p1x = v[0];
    c.p1y = v[1];
    c.p2x = Clamp(v[0] + w);
    c.p2y = Clamp(v[1] + h);
  } else if (n == 4 && v[0] != v[2] && v[1] != v[3]) {
    c.p1x = v[0];
    c.p1y = v[1];
    c.p2x = v[2];
    c.p2y = v[3];
  } else {
    ++p.out.drawing.skipped;
    c.p1p2_given = false;
  }
  UpdateScale(c);
}

// SC xmin,xmax,ymin,ymax[,type[,left,bottom]]; type 2 gives xmin,xfactor,ymin,yfactor.
void Scale(Plotter& p) {
  double v[7];
  const int n = ReadNumbers(p.scan, v, 7);
  Configuration& c = p.config;
  if (n == 0) {
    c.sc_type = -1;
    UpdateScale(c);
    return;
  }
  const int type = n >= 5 ? ToInt(v[4], -1, 3) : 0;
  const bool sound = (n == 4 || n == 5 || (n == 7 && type == 1)) && type >= 0 && type <= 2 &&
                     (type == 2 ? v[1] != 0 && v[3] != 0 : v[0] != v[1] && v[2] != v[3]);
  if (!sound) {
    ++p.out.drawing.skipped;
    return;
  }
  std::copy(v, v + 4, c.sc);
  c.sc_type = type;
  c.sc_left = n == 7 ? std::clamp(v[5], 0.0, 100.0) : 50;
  c.sc_bottom = n == 7 ? std::clamp(v[6], 0.0, 100.0) : 50;
  UpdateScale(c);
}

void InputWindow(Plotter& p) {
  double v[4];
  const int n = ReadNumbers(p.scan, v, 4);
  CloseStroke(p.out);
  Window& w = p.out.window;
  if (n == 0) {
    w.on = false;
  } else if (n == 4) {
    const double x0 = UserX(p, v[0]), y0 = UserY(p, v[1]);
    const double x1 = UserX(p, v[2]), y1 = UserY(p, v[3]);
    w.on = true;
    w.x0 = std::min(x0, x1);
    w.x1 = std::max(x0, x1);
    w.y0 = std::min(y0, y1);
    w.y1 = std::max(y0, y1);
  } else {
    ++p.out.drawing.skipped;
  }
}

// RO turns the frame the plot is drawn in against the sheet. P1 and P2 that the plot gave
// with IP turn with it and keep their numbers, wherever that puts them on the sheet, as
// HP-GL/2 has it (a plot that wants them on the turned sheet's corners says IP after RO);
// so does IW's window. P1 and P2 still where the plotter put them follow the sheet, as pen
// plotters' do, so that a plot that never gave IP stays on the turned sheet.
void Rotate(Plotter& p) {
  double v[1];
  const int n = ReadNumbers(p.scan, v, 1);
  const int angle = n == 0 ? 0 : ToInt(v[0], -1, 361);
  if (angle % 90 != 0 || angle < 0 || angle > 270) {
    ++p.out.drawing.skipped;
    return;
  }
  CloseStroke(p.out);
  // The pen stays where it is on the sheet; its coordinates are those of the turned frame.
  Vectors& pen = p.vectors;
  double sheet_x = 0, sheet_y = 0;
  ToSheet(p.out.frame, pen.x, pen.y, sheet_x, sheet_y);
  p.out.frame.rotation = angle / 90;
  FromSheet(p.out.frame, sheet_x, sheet_y, pen.x, pen.y);
  if (!p.config.p1p2_given) {
    ResetP1P2(p);
    UpdateScale(p.config);
  }
  pen.x = Clamp(pen.x);
  pen.y = Clamp(pen.y);
  pen.cr_x = pen.x;
  pen.cr_y = pen.y;
}

void Ignore(Plotter& p) { SkipNumbers(p.scan); }

}  // namespace kurvolin::hpgl
