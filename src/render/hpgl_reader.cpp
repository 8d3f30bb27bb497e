#include "render/hpgl_reader.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "render/stroke_font.hpp"

namespace kurvolin {
namespace {

constexpr double kUnitsPerCm = 400;  // a plotter unit is 0.025 mm
constexpr double kUnitsPerMm = 40;
constexpr double kDefaultCharWidthCm = 0.19, kDefaultCharHeightCm = 0.27;
constexpr double kDefaultRelativeWidth = 0.75, kDefaultRelativeHeight = 1.5;
constexpr double kDefaultPatternPercent = 4;
constexpr double kDefaultPenWidthMm = 0.1;
constexpr double kDefaultTickPercent = 0.5;
constexpr unsigned char kEtx = 3;
constexpr unsigned char kEscape = 27;
constexpr unsigned char kShiftOut = 14, kShiftIn = 15;
constexpr unsigned char kNoBreakSpace = 0xa0;  // a blank in every set
// What a drawing may take beyond the input's own size, for plots that draw much from few
// bytes (circles, dash patterns stay unexpanded) and for small inputs.
constexpr std::size_t kBudgetAllowance = std::size_t{32} << 20;
// Hatching of one area stops here: a spacing of a hair over a whole page would otherwise
// turn a few bytes into millions of lines, and the budget counts only what is kept.
constexpr std::size_t kMostHatchCrossings = std::size_t{1} << 22;
// The steps that shapes take whether or not they keep what they find (an arc's points, a
// polygon's edges walked for its outline or its hatching): a fixed allowance and more for
// each byte, so that a few bytes repeated cannot walk a large polygon or a long arc again
// and again once the drawing's budget is spent and nothing more is kept.
constexpr std::int64_t kWorkAllowance = std::int64_t{1} << 24;
constexpr std::int64_t kWorkPerByte = 4;
// How far an arc's chord may fall inside the true arc, in plotter units: a plot of a sheet
// drawn at the widest picture has about a pixel a unit, and below an eighth of one the
// antialiasing shows no corner.
constexpr double kArcToleranceUnits = 0.125;

// The sheets a plotter may hold. P1 and P2 without IP: on A4 the hard-clip corners of an
// A4 pen plotter, which is what these analysers plot for when told nothing else; on the
// others the whole sheet, which is what plotter emulators answer to OP. A plot is taken to
// be made for a sheet when every coordinate it draws lies within `width` x `height`.
struct Sheet {
  PlotterPage page;
  const char* name;
  double p1x, p1y, p2x, p2y;
  double width, height;
};
constexpr Sheet kSheets[] = {
    // From the smallest that a plot's coordinates are fitted to.
    {PlotterPage::A4, "a4", 250, 279, 10250, 7479, 11880, 8400},
    {PlotterPage::A, "a", 0, 0, 11176, 8636, 11176, 8636},
    {PlotterPage::B, "b", 0, 0, 17272, 11176, 17272, 11176},
    {PlotterPage::A3, "a3", 0, 0, 16800, 11880, 16800, 11880},
};

const Sheet& SheetOf(PlotterPage page) {
  for (const Sheet& sheet : kSheets) {
    if (sheet.page == page) return sheet;
  }
  return kSheets[0];
}

double Clamp(double value) {
  if (std::isnan(value)) return 0;
  return std::clamp(value, -kCoordinateLimit, kCoordinateLimit);
}

int ToInt(double value, int low, int high) {
  return static_cast<int>(
      std::clamp(std::trunc(value), static_cast<double>(low), static_cast<double>(high)));
}

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Between commands and between numbers, as loose as real plots are.
bool IsSeparator(unsigned char c) {
  return c == ';' || c == ',' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
unsigned char Upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

constexpr int Name(char a, char b) { return (a << 8) | b; }

// Commands that put nothing on paper: read with their numbers, and otherwise ignored.
constexpr int kIgnored[] = {
    Name('O', 'P'), Name('O', 'I'), Name('O', 'S'), Name('O', 'E'), Name('O', 'C'), Name('O', 'F'),
    Name('O', 'H'), Name('O', 'W'), Name('O', 'D'), Name('O', 'A'), Name('O', 'L'), Name('O', 'G'),
    Name('O', 'T'), Name('V', 'S'), Name('F', 'S'), Name('C', 'T'), Name('C', 'V'), Name('N', 'R'),
    Name('A', 'S'), Name('P', 'G'), Name('E', 'C'), Name('Q', 'L'), Name('B', 'P'), Name('P', 'S'),
    Name('A', 'C'), Name('C', 'R'), Name('N', 'P'), Name('M', 'C'), Name('P', 'P'), Name('W', 'U'),
    Name('L', 'A'), Name('R', 'F'), Name('S', 'V'), Name('T', 'R'), Name('C', 'F'), Name('S', 'D'),
    Name('A', 'D'), Name('S', 'B'), Name('K', 'Y'), Name('G', 'C'), Name('D', 'C'), Name('D', 'P'),
    Name('I', 'M'), Name('I', 'V'), Name('C', 'C'), Name('C', 'M'), Name('F', 'R'), Name('M', 'G'),
};

struct PolygonPoint {
  double x = 0, y = 0;
  bool drawn = false;  // the edge that ends here was made with the pen down
};

struct Reader {
  std::string_view in;
  std::size_t at = 0;
  Drawing drawing;
  std::size_t budget = 0;      // bytes the drawing may still take
  std::int64_t work_left = 0;  // steps shapes may still take (kWorkPerByte)
  const Sheet* sheet = &kSheets[0];

  // The plotter's state. Positions are in the plot's own frame, which RO turns against
  // the sheet; what is recorded is turned back onto the sheet.
  double x = 0, y = 0;        // pen position, plotter units
  double cr_x = 0, cr_y = 0;  // where CR returns to
  bool pen_down = false;
  bool relative = false;
  int pen = 0;
  int rotation = 0;  // quarter turns counterclockwise
  double p1x = 0, p1y = 0, p2x = 0, p2y = 0;
  bool p1p2_given = false;  // by IP with numbers, since IN
  // User units: SC's numbers as given, and the plotter units they come to.
  int sc_type = -1;  // -1 off; 0 anisotropic, 1 isotropic, 2 point factor
  double sc[4] = {0, 1, 0, 1};
  double sc_left = 50, sc_bottom = 50;
  double ax = 0, sx = 1, ay = 0, sy = 1;  // plotter = a + user * s
  // IW, in plotter units.
  bool clipped = false;
  double wx0 = 0, wy0 = 0, wx1 = 0, wy1 = 0;
  // Lines.
  std::uint8_t pattern = kSolidLine;
  bool adaptive = false;
  double pattern_percent = kDefaultPatternPercent;
  double pattern_mm = 0;  // LT's length given in millimetres when above 0
  float pen_width[256] = {};
  std::uint32_t pen_color[256] = {};
  // Areas.
  int fill_type = 1;
  double hatch_spacing = 0;  // plotter units; 0 for 1 % of the P1-P2 diagonal
  double hatch_angle = 0;    // degrees
  bool polygon_mode = false;
  bool ring_pending = false;  // the next move starts a ring (after PM1 or a circle)
  std::vector<PolygonPoint> polygon;
  std::vector<std::uint32_t> polygon_rings;  // end of each closed ring in `polygon`
  // The pen as PM0 found it, where PM2 puts it back.
  double polygon_x = 0, polygon_y = 0;
  double polygon_cr_x = 0, polygon_cr_y = 0;
  bool polygon_pen_down = false;
  // Labels.
  bool size_relative = false;
  double size_w = kDefaultCharWidthCm, size_h = kDefaultCharHeightCm;
  bool dir_relative = false;
  double run = 1, rise = 0;
  double slant = 0;
  double extra_space = 0, extra_line = 0;
  int origin = 1;
  unsigned char terminator = kEtx;
  bool terminator_printed = false;
  int standard_set = 0, alternate_set = 0;
  bool alternate = false;
  unsigned char symbol = 0;  // SM's character, 0 when off
  double tick_plus = kDefaultTickPercent, tick_minus = kDefaultTickPercent;

  std::int64_t open = -1;         // index of the stroke that pen-down moves extend
  double open_x = 0, open_y = 0;  // where that stroke ends, in the plot's frame
};

// ---- budget -------------------------------------------------------------------------

bool Spend(Reader& r, std::size_t bytes) {
  if (r.budget < bytes ||
      r.drawing.points.size() >= std::numeric_limits<std::uint32_t>::max() - 8 ||
      r.drawing.chars.size() >= std::numeric_limits<std::uint32_t>::max() - 8) {
    ++r.drawing.dropped;
    return false;
  }
  r.budget -= bytes;
  return true;
}

// Whether the budget still holds a stroke of `points` points; when not, the shape is
// dropped whole, before any work on it, so that a spent budget costs no time per command.
bool Affords(Reader& r, std::size_t points) {
  if (r.budget >= sizeof(Stroke) + points * sizeof(PlotPoint)) return true;
  ++r.drawing.dropped;
  return false;
}

// Whether the shapes may still take `steps` steps; when not, the shape is dropped whole and
// counted, before any of them is taken.
bool Works(Reader& r, std::size_t steps) {
  if (static_cast<double>(steps) <= static_cast<double>(r.work_left)) {
    r.work_left -= static_cast<std::int64_t>(steps);
    r.drawing.work += static_cast<std::int64_t>(steps);
    return true;
  }
  ++r.drawing.dropped;
  return false;
}

// ---- the sheet's frame --------------------------------------------------------------

// From the plot's frame, turned by RO, onto the sheet.
void ToSheet(const Reader& r, double x, double y, double& u, double& v) {
  const double w = r.sheet->p1x + r.sheet->p2x, h = r.sheet->p1y + r.sheet->p2y;
  u = x;
  v = y;
  switch (r.rotation) {
    case 1:
      u = w - y;
      v = x;
      break;
    case 2:
      u = w - x;
      v = h - y;
      break;
    case 3:
      u = y;
      v = h - x;
      break;
    default:
      break;
  }
}

PlotPoint OnSheet(const Reader& r, double x, double y) {
  double u = 0, v = 0;
  ToSheet(r, x, y, u, v);
  return {static_cast<float>(Clamp(u)), static_cast<float>(Clamp(v))};
}

// From the sheet into the plot's frame: OnSheet undone.
void FromSheet(const Reader& r, double u, double v, double& x, double& y) {
  const double w = r.sheet->p1x + r.sheet->p2x, h = r.sheet->p1y + r.sheet->p2y;
  switch (r.rotation) {
    case 1:
      x = v;
      y = w - u;
      break;
    case 2:
      x = w - u;
      y = h - v;
      break;
    case 3:
      x = h - v;
      y = u;
      break;
    default:
      x = u;
      y = v;
      break;
  }
}

void TurnDirection(const Reader& r, double& dx, double& dy) {
  for (int i = 0; i < r.rotation; ++i) {
    const double t = dx;
    dx = -dy;
    dy = t;
  }
}

// ---- numbers ------------------------------------------------------------------------

// The next number of the current command's parameters; false at its end (";", the next
// command's letters, an escape or the end of the plot). Malformed numbers and junk between
// them are passed over and counted. No locale is involved: "." is the only decimal point.
bool NextNumber(Reader& r, double& value) {
  const std::string_view in = r.in;
  while (r.at < in.size()) {
    const auto c = static_cast<unsigned char>(in[r.at]);
    if (c == ';' || c == kEscape || IsLetter(c)) return false;
    if (IsSeparator(c)) {
      ++r.at;
      continue;
    }
    if (IsDigit(c) || c == '+' || c == '-' || c == '.') {
      double sign = 1;
      if (c == '+' || c == '-') {
        sign = c == '-' ? -1 : 1;
        ++r.at;
      }
      double mantissa = 0;
      std::int64_t exponent = 0;
      bool digits = false;
      while (r.at < in.size() && IsDigit(static_cast<unsigned char>(in[r.at]))) {
        if (mantissa < 1e17) {
          mantissa = mantissa * 10 + (in[r.at] - '0');
        } else {
          ++exponent;
        }
        digits = true;
        ++r.at;
      }
      if (r.at < in.size() && in[r.at] == '.') {
        ++r.at;
        while (r.at < in.size() && IsDigit(static_cast<unsigned char>(in[r.at]))) {
          if (mantissa < 1e17) {
            mantissa = mantissa * 10 + (in[r.at] - '0');
            --exponent;
          }
          digits = true;
          ++r.at;
        }
      }
      if (!digits) {
        ++r.drawing.skipped;
        continue;
      }
      const double scale =
          std::pow(10.0, static_cast<double>(std::clamp<std::int64_t>(exponent, -400, 400)));
      value = Clamp(sign * mantissa * scale);
      return true;
    }
    // Junk: one count for the whole run of it.
    while (r.at < in.size()) {
      const auto j = static_cast<unsigned char>(in[r.at]);
      if (IsSeparator(j) || IsLetter(j) || IsDigit(j) || j == '+' || j == '-' || j == '.' ||
          j == kEscape)
        break;
      ++r.at;
    }
    ++r.drawing.skipped;
  }
  return false;
}

// Reads up to `wanted` numbers; the rest of the parameters are passed over and counted.
int ReadNumbers(Reader& r, double* values, int wanted) {
  int count = 0;
  double value = 0;
  while (NextNumber(r, value)) {
    if (count < wanted) {
      values[count++] = value;
    } else {
      ++r.drawing.skipped;
    }
  }
  return count;
}

void SkipNumbers(Reader& r) {
  double value = 0;
  while (NextNumber(r, value)) {
  }
}

// ---- coordinates --------------------------------------------------------------------

// SC's user units onto plotter units, again whenever P1 and P2 move.
void UpdateScale(Reader& r) {
  r.ax = r.ay = 0;
  r.sx = r.sy = 1;
  if (r.sc_type < 0) return;
  const double w = r.p2x - r.p1x, h = r.p2y - r.p1y;
  if (r.sc_type == 2) {
    r.sx = r.sc[1];
    r.sy = r.sc[3];
  } else {
    r.sx = w / (r.sc[1] - r.sc[0]);
    r.sy = h / (r.sc[3] - r.sc[2]);
  }
  double off_x = 0, off_y = 0;
  if (r.sc_type == 1) {
    // One scale for both axes, the smaller; the user area placed in the room left over.
    const double s = std::min(std::fabs(r.sx), std::fabs(r.sy));
    r.sx = std::copysign(s, r.sx);
    r.sy = std::copysign(s, r.sy);
    off_x = (w - r.sx * (r.sc[1] - r.sc[0])) * r.sc_left / 100;
    off_y = (h - r.sy * (r.sc[3] - r.sc[2])) * r.sc_bottom / 100;
  }
  if (!std::isfinite(r.sx) || !std::isfinite(r.sy)) {
    r.sc_type = -1;
    r.sx = r.sy = 1;
    return;
  }
  r.ax = Clamp(r.p1x + off_x - r.sc[0] * r.sx);
  r.ay = Clamp(r.p1y + off_y - r.sc[2] * r.sy);
}

double UserX(const Reader& r, double x) { return Clamp(r.ax + x * r.sx); }
double UserY(const Reader& r, double y) { return Clamp(r.ay + y * r.sy); }
double ScaleX(const Reader& r) { return r.sx; }
double ScaleY(const Reader& r) { return r.sy; }

// ---- strokes ------------------------------------------------------------------------

double PatternLength(const Reader& r) {
  if (r.pattern_mm > 0) return r.pattern_mm * kUnitsPerMm;
  return r.pattern_percent / 100 * std::hypot(r.p2x - r.p1x, r.p2y - r.p1y);
}

void CloseStroke(Reader& r) {
  if (r.open < 0) return;
  Stroke& stroke = r.drawing.strokes[static_cast<std::size_t>(r.open)];
  if (stroke.count < 2) {
    // A pen put down and lifted again without a move leaves nothing worth a picture.
    r.drawing.points.resize(stroke.first);
    r.drawing.strokes.pop_back();
    r.budget += sizeof(Stroke) + sizeof(PlotPoint) * stroke.count;
  }
  r.open = -1;
}

Stroke NewStroke(const Reader& r) {
  Stroke stroke;
  stroke.first = static_cast<std::uint32_t>(r.drawing.points.size());
  stroke.pattern_length = static_cast<float>(Clamp(PatternLength(r)));
  stroke.width_mm = r.pen_width[r.pen];
  stroke.color = r.pen_color[r.pen];
  stroke.pen = static_cast<std::uint8_t>(r.pen);
  stroke.pattern = r.pattern;
  stroke.adaptive = r.adaptive;
  return stroke;
}

bool OpenStroke(Reader& r, double x, double y) {
  if (!Spend(r, sizeof(Stroke) + sizeof(PlotPoint))) return false;
  Stroke stroke = NewStroke(r);
  stroke.count = 1;
  r.drawing.points.push_back(OnSheet(r, x, y));
  r.drawing.strokes.push_back(stroke);
  r.open = static_cast<std::int64_t>(r.drawing.strokes.size()) - 1;
  r.open_x = x;
  r.open_y = y;
  return true;
}

void AddPoint(Reader& r, double x, double y) {
  if (!Spend(r, sizeof(PlotPoint))) return;
  r.drawing.points.push_back(OnSheet(r, x, y));
  ++r.drawing.strokes[static_cast<std::size_t>(r.open)].count;
  r.open_x = x;
  r.open_y = y;
}

// The part of the line from (x0, y0) to (x1, y1) inside IW's window (Liang and Barsky's
// clip); false when none of it is.
bool ClipLine(const Reader& r, double& x0, double& y0, double& x1, double& y1) {
  if (!r.clipped) return true;
  double t0 = 0, t1 = 1;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[] = {-dx, dx, -dy, dy};
  const double q[] = {x0 - r.wx0, r.wx1 - x0, y0 - r.wy0, r.wy1 - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  const double sx = x0, sy = y0;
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

// Draws a line in the current pen, going on with the open stroke when it starts at its end.
void DrawLine(Reader& r, double x0, double y0, double x1, double y1) {
  if (r.pen == 0) return;
  if (!ClipLine(r, x0, y0, x1, y1)) {
    CloseStroke(r);
    return;
  }
  if (r.open >= 0 && (r.open_x != x0 || r.open_y != y0)) CloseStroke(r);
  if (r.open < 0 && !OpenStroke(r, x0, y0)) return;
  AddPoint(r, x1, y1);
}

bool InWindow(const Reader& r, double x, double y) {
  return !r.clipped || (x >= r.wx0 && x <= r.wx1 && y >= r.wy0 && y <= r.wy1);
}

void PlaceSymbol(Reader& r);

// Moves the pen to (x, y), drawing when it is down; in polygon mode the move goes into the
// polygon instead.
void MoveTo(Reader& r, double x, double y) {
  x = Clamp(x);
  y = Clamp(y);
  if (r.polygon_mode) {
    // A ring begun with the pen down begins where the pen stands.
    if (r.ring_pending && r.pen_down && Spend(r, sizeof(PolygonPoint))) {
      r.polygon.push_back({r.x, r.y, false});
    }
    r.ring_pending = false;
    if (Spend(r, sizeof(PolygonPoint))) r.polygon.push_back({x, y, r.pen_down});
  } else if (r.pen_down && (x != r.x || y != r.y)) {
    DrawLine(r, r.x, r.y, x, y);
  }
  r.x = r.cr_x = x;
  r.y = r.cr_y = y;
}

// A closed outline in the current pen and line type, whatever the pen's state.
void DrawOutline(Reader& r, const double* xs, const double* ys, std::size_t n) {
  if (r.pen == 0 || n < 2 || !Affords(r, 2)) return;
  CloseStroke(r);
  for (std::size_t i = 1; i < n; ++i) DrawLine(r, xs[i - 1], ys[i - 1], xs[i], ys[i]);
  CloseStroke(r);
}

// ---- areas --------------------------------------------------------------------------

struct Area {
  std::vector<double> xs, ys;
  std::vector<std::uint32_t> ends;  // past each ring

  void Add(double x, double y) {
    xs.push_back(x);
    ys.push_back(y);
  }
  void EndRing() {
    const auto size = static_cast<std::uint32_t>(xs.size());
    if (ends.empty() ? size > 0 : size > ends.back()) ends.push_back(size);
  }
};

// One ring cut to the window (Sutherland and Hodgman, edge by edge of the window), which
// for a fill leaves the same area inside it.
void ClipRing(const Reader& r, std::vector<double>& xs, std::vector<double>& ys) {
  if (!r.clipped || xs.empty()) return;
  for (int side = 0; side < 4; ++side) {
    const auto inside = [&](double x, double y) {
      switch (side) {
        case 0:
          return x >= r.wx0;
        case 1:
          return x <= r.wx1;
        case 2:
          return y >= r.wy0;
        default:
          return y <= r.wy1;
      }
    };
    const auto cross = [&](double ax, double ay, double bx, double by, double& cx, double& cy) {
      double t = 0;
      if (side < 2) {
        const double edge = side == 0 ? r.wx0 : r.wx1;
        t = (edge - ax) / (bx - ax);
      } else {
        const double edge = side == 2 ? r.wy0 : r.wy1;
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

double HatchSpacing(const Reader& r) {
  if (r.hatch_spacing > 0) return r.hatch_spacing;
  return 0.01 * std::hypot(r.p2x - r.p1x, r.p2y - r.p1y);
}

// FT 3 and 4: lines across the area at the spacing and angle, in the current pen, drawn
// where the fill rule puts the inside. Each edge adds its crossings with the lines it
// spans, so the work follows what is drawn, not the area's size.
void Hatch(Reader& r, const Area& area, bool even_odd, double angle_degrees) {
  const double spacing = HatchSpacing(r);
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
      std::min(kMostHatchCrossings, r.budget / ((sizeof(Stroke) + 2 * sizeof(PlotPoint)) / 2) + 2);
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
        if (crossings.size() >= most || r.work_left <= 0) {
          over = true;
          break;
        }
        const double t = (static_cast<double>(k) - pa) / (pb - pa);
        const double x = area.xs[i] + (area.xs[j] - area.xs[i]) * t;
        const double y = area.ys[i] + (area.ys[j] - area.ys[i]) * t;
        crossings.push_back({k, x * dx + y * dy, pb > pa ? 1 : -1});
        --r.work_left;
        ++r.drawing.work;
      }
    }
    begin = end;
  }
  if (over) ++r.drawing.dropped;
  std::sort(crossings.begin(), crossings.end(), [](const Crossing& p, const Crossing& q) {
    return p.line != q.line ? p.line < q.line : p.along < q.along;
  });
  const std::uint8_t pattern = r.pattern;
  r.pattern = kSolidLine;
  for (std::size_t i = 0; i < crossings.size();) {
    std::size_t j = i;
    int winding = 0;
    while (j < crossings.size() && crossings[j].line == crossings[i].line) {
      winding += crossings[j].winding;
      const bool inside = even_odd ? (j - i) % 2 == 0 : winding != 0;
      if (inside && j + 1 < crossings.size() && crossings[j + 1].line == crossings[i].line) {
        const double c = static_cast<double>(crossings[i].line) * spacing;
        const double s0 = crossings[j].along, s1 = crossings[j + 1].along;
        CloseStroke(r);
        DrawLine(r, c * nx + s0 * dx, c * ny + s0 * dy, c * nx + s1 * dx, c * ny + s1 * dy);
      }
      ++j;
    }
    i = j;
  }
  CloseStroke(r);
  r.pattern = pattern;
}

// Fills the area with FT's fill in the current pen: solid fills are kept as one filled
// stroke of rings; hatching is turned into lines.
void FillArea(Reader& r, Area area, bool even_odd) {
  if (r.pen == 0 || area.ends.empty() || !Affords(r, 2)) return;
  // The window's clip walks the edges four times, hatching once or twice.
  const bool hatched = r.fill_type == 3 || r.fill_type == 4;
  if (!Works(r, area.xs.size() * ((r.clipped ? 4 : 0) + (hatched ? 2 : 1)))) return;
  CloseStroke(r);
  if (r.clipped) {
    Area cut;
    std::uint32_t begin = 0;
    for (const std::uint32_t end : area.ends) {
      std::vector<double> xs(area.xs.begin() + begin, area.xs.begin() + end);
      std::vector<double> ys(area.ys.begin() + begin, area.ys.begin() + end);
      ClipRing(r, xs, ys);
      for (std::size_t i = 0; i < xs.size(); ++i) cut.Add(xs[i], ys[i]);
      cut.EndRing();
      begin = end;
    }
    area = std::move(cut);
    if (area.ends.empty()) return;
  }
  if (r.fill_type == 3 || r.fill_type == 4) {
    Hatch(r, area, even_odd, r.hatch_angle);
    if (r.fill_type == 4) Hatch(r, area, even_odd, r.hatch_angle + 90);
    return;
  }
  const std::size_t points = area.xs.size();
  const std::size_t rings = area.ends.size() > 1 ? area.ends.size() : 0;
  if (!Spend(r, sizeof(Stroke) + points * sizeof(PlotPoint) + rings * sizeof(std::uint32_t))) {
    return;
  }
  Stroke stroke = NewStroke(r);
  stroke.count = static_cast<std::uint32_t>(points);
  stroke.pattern = kSolidLine;
  stroke.fill = even_odd ? ShapeFill::EvenOdd : ShapeFill::NonZero;
  if (rings > 0) {
    stroke.ring_first = static_cast<std::uint32_t>(r.drawing.ring_ends.size());
    stroke.ring_count = static_cast<std::uint32_t>(rings);
    r.drawing.ring_ends.insert(r.drawing.ring_ends.end(), area.ends.begin(), area.ends.end());
  }
  for (std::size_t i = 0; i < points; ++i) {
    r.drawing.points.push_back(OnSheet(r, area.xs[i], area.ys[i]));
  }
  r.drawing.strokes.push_back(stroke);
}

// ---- state commands -----------------------------------------------------------------

void ResetP1P2(Reader& r) {
  const Sheet& s = *r.sheet;
  if (r.rotation % 2 == 0) {
    r.p1x = s.p1x;
    r.p1y = s.p1y;
    r.p2x = s.p2x;
    r.p2y = s.p2y;
  } else {
    // A quarter turn lays the sheet on its side: the plot's x runs up it.
    r.p1x = s.p1y;
    r.p1y = s.p1x;
    r.p2x = s.p2y;
    r.p2y = s.p2x;
  }
}

void ResetLabels(Reader& r) {
  r.size_relative = false;
  r.size_w = kDefaultCharWidthCm;
  r.size_h = kDefaultCharHeightCm;
  r.dir_relative = false;
  r.run = 1;
  r.rise = 0;
  r.slant = 0;
  r.extra_space = r.extra_line = 0;
  r.origin = 1;
  r.terminator = kEtx;
  r.terminator_printed = false;
  r.standard_set = r.alternate_set = 0;
  r.alternate = false;
  r.symbol = 0;
  r.tick_plus = r.tick_minus = kDefaultTickPercent;
}

void Default(Reader& r) {
  CloseStroke(r);
  r.relative = false;
  r.pattern = kSolidLine;
  r.adaptive = false;
  r.pattern_percent = kDefaultPatternPercent;
  r.pattern_mm = 0;
  r.sc_type = -1;
  UpdateScale(r);
  r.clipped = false;
  r.fill_type = 1;
  r.hatch_spacing = 0;
  r.hatch_angle = 0;
  r.polygon_mode = false;
  r.polygon.clear();
  r.polygon_rings.clear();
  ResetLabels(r);
  r.cr_x = r.x;
  r.cr_y = r.y;
}

void Initialize(Reader& r) {
  Default(r);
  r.pen_down = false;
  r.rotation = 0;
  r.p1p2_given = false;
  ResetP1P2(r);
  UpdateScale(r);
  std::fill(std::begin(r.pen_width), std::end(r.pen_width), static_cast<float>(kDefaultPenWidthMm));
  std::fill(std::begin(r.pen_color), std::end(r.pen_color), kPaletteColor);
  r.x = r.y = r.cr_x = r.cr_y = 0;
}

void InputP1P2(Reader& r) {
  double v[4];
  const int n = ReadNumbers(r, v, 4);
  r.p1p2_given = n != 0;
  if (n == 0) {
    ResetP1P2(r);
  } else if (n == 2) {
    const double w = r.p2x - r.p1x, h = r.p2y - r.p1y;
    r.p1x = v[0];
    r.p1y = v[1];
    r.p2x = Clamp(v[0] + w);
    r.p2y = Clamp(v[1] + h);
  } else if (n == 4 && v[0] != v[2] && v[1] != v[3]) {
    r.p1x = v[0];
    r.p1y = v[1];
    r.p2x = v[2];
    r.p2y = v[3];
  } else {
    ++r.drawing.skipped;
    r.p1p2_given = false;
  }
  UpdateScale(r);
}

// SC xmin,xmax,ymin,ymax[,type[,left,bottom]]; type 2 gives xmin,xfactor,ymin,yfactor.
void Scale(Reader& r) {
  double v[7];
  const int n = ReadNumbers(r, v, 7);
  if (n == 0) {
    r.sc_type = -1;
    UpdateScale(r);
    return;
  }
  const int type = n >= 5 ? ToInt(v[4], -1, 3) : 0;
  const bool sound = (n == 4 || n == 5 || (n == 7 && type == 1)) && type >= 0 && type <= 2 &&
                     (type == 2 ? v[1] != 0 && v[3] != 0 : v[0] != v[1] && v[2] != v[3]);
  if (!sound) {
    ++r.drawing.skipped;
    return;
  }
  std::copy(v, v + 4, r.sc);
  r.sc_type = type;
  r.sc_left = n == 7 ? std::clamp(v[5], 0.0, 100.0) : 50;
  r.sc_bottom = n == 7 ? std::clamp(v[6], 0.0, 100.0) : 50;
  UpdateScale(r);
}

void InputWindow(Reader& r) {
  double v[4];
  const int n = ReadNumbers(r, v, 4);
  CloseStroke(r);
  if (n == 0) {
    r.clipped = false;
  } else if (n == 4) {
    const double x0 = UserX(r, v[0]), y0 = UserY(r, v[1]);
    const double x1 = UserX(r, v[2]), y1 = UserY(r, v[3]);
    r.clipped = true;
    r.wx0 = std::min(x0, x1);
    r.wx1 = std::max(x0, x1);
    r.wy0 = std::min(y0, y1);
    r.wy1 = std::max(y0, y1);
  } else {
    ++r.drawing.skipped;
  }
}

// RO turns the frame the plot is drawn in against the sheet. P1 and P2 that the plot gave
// with IP turn with it and keep their numbers, wherever that puts them on the sheet, as
// HP-GL/2 has it (a plot that wants them on the turned sheet's corners says IP after RO);
// so does IW's window. P1 and P2 still where the plotter put them follow the sheet, as pen
// plotters' do, so that a plot that never gave IP stays on the turned sheet.
void Rotate(Reader& r) {
  double v[1];
  const int n = ReadNumbers(r, v, 1);
  const int angle = n == 0 ? 0 : ToInt(v[0], -1, 361);
  if (angle % 90 != 0 || angle < 0 || angle > 270) {
    ++r.drawing.skipped;
    return;
  }
  CloseStroke(r);
  // The pen stays where it is on the sheet; its coordinates are those of the turned frame.
  double sheet_x = 0, sheet_y = 0;
  ToSheet(r, r.x, r.y, sheet_x, sheet_y);
  r.rotation = angle / 90;
  FromSheet(r, sheet_x, sheet_y, r.x, r.y);
  if (!r.p1p2_given) {
    ResetP1P2(r);
    UpdateScale(r);
  }
  r.x = Clamp(r.x);
  r.y = Clamp(r.y);
  r.cr_x = r.x;
  r.cr_y = r.y;
}

void SelectPen(Reader& r) {
  double v[1];
  const int n = ReadNumbers(r, v, 1);
  CloseStroke(r);
  r.pen = n == 0 ? 0 : ToInt(v[0], 0, 255);
}

// LT type[,length[,mode]]: a negative type fits whole patterns into each line; mode 1
// gives the length in millimetres, not in percent of the P1-P2 diagonal.
void LineType(Reader& r) {
  double v[3];
  const int n = ReadNumbers(r, v, 3);
  CloseStroke(r);
  if (n == 0) {
    r.pattern = kSolidLine;
    r.adaptive = false;
    return;
  }
  const int type = ToInt(std::fabs(v[0]), 0, 1000);
  r.adaptive = v[0] < 0;
  if (type > kLastPattern) {
    r.pattern = kSolidLine;
    ++r.drawing.skipped;
  } else {
    r.pattern = static_cast<std::uint8_t>(type);
  }
  if (n >= 2) {
    const bool mm = n == 3 && v[2] == 1;
    if (v[1] > 0 && (mm || v[1] <= 100)) {
      r.pattern_percent = mm ? r.pattern_percent : v[1];
      r.pattern_mm = mm ? v[1] : 0;
    } else {
      ++r.drawing.skipped;
    }
  }
}

void PenWidth(Reader& r) {
  double v[2];
  const int n = ReadNumbers(r, v, 2);
  CloseStroke(r);
  const auto width = static_cast<float>(n == 0 ? kDefaultPenWidthMm : std::clamp(v[0], 0.0, 100.0));
  if (n == 2) {
    r.pen_width[ToInt(v[1], 0, 255)] = width;
  } else {
    std::fill(std::begin(r.pen_width), std::end(r.pen_width), width);
  }
}

// PC pen,red,green,blue on the range 0 to 255; PC pen alone gives the pen its palette
// colour back, PC alone every pen.
void PenColor(Reader& r) {
  double v[4];
  const int n = ReadNumbers(r, v, 4);
  CloseStroke(r);
  if (n == 0) {
    std::fill(std::begin(r.pen_color), std::end(r.pen_color), kPaletteColor);
  } else if (n == 1) {
    r.pen_color[ToInt(v[0], 0, 255)] = kPaletteColor;
  } else if (n == 4) {
    std::uint32_t rgb = 0;
    for (int i = 1; i < 4; ++i) rgb = (rgb << 8) | static_cast<std::uint32_t>(ToInt(v[i], 0, 255));
    r.pen_color[ToInt(v[0], 0, 255)] = rgb;
  } else {
    ++r.drawing.skipped;
  }
}

void FillType(Reader& r) {
  double v[3];
  const int n = ReadNumbers(r, v, 3);
  const int type = n == 0 ? 1 : ToInt(v[0], 0, 100);
  if (type != 1 && type != 2 && type != 3 && type != 4 && type != 10 && type != 11) {
    ++r.drawing.skipped;
    return;
  }
  r.fill_type = type;
  if ((type == 3 || type == 4) && n >= 2) {
    const double spacing = std::fabs(v[1] * ScaleX(r));
    r.hatch_spacing = spacing > 0 ? spacing : 0;
    if (n == 3) r.hatch_angle = v[2];
  }
}

void CharacterSize(Reader& r, bool relative) {
  double v[2];
  const int n = ReadNumbers(r, v, 2);
  if (n == 0) {
    r.size_relative = relative;
    r.size_w = relative ? kDefaultRelativeWidth : kDefaultCharWidthCm;
    r.size_h = relative ? kDefaultRelativeHeight : kDefaultCharHeightCm;
  } else if (n == 2) {
    r.size_relative = relative;
    r.size_w = v[0];
    r.size_h = v[1];
  } else {
    ++r.drawing.skipped;
  }
}

void Direction(Reader& r, bool relative) {
  double v[2];
  const int n = ReadNumbers(r, v, 2);
  if (n == 0) {
    r.dir_relative = relative;
    r.run = 1;
    r.rise = 0;
  } else if (n == 2 && (v[0] != 0 || v[1] != 0)) {
    r.dir_relative = relative;
    r.run = v[0];
    r.rise = v[1];
  } else {
    ++r.drawing.skipped;
  }
  r.cr_x = r.x;
  r.cr_y = r.y;
}

// SL's number is the tangent of the lean: SL1 leans 45 degrees.
void Slant(Reader& r) {
  double v[1];
  const int n = ReadNumbers(r, v, 1);
  r.slant = n == 0 ? 0 : std::clamp(v[0], -100.0, 100.0);
}

void ExtraSpace(Reader& r) {
  double v[2];
  const int n = ReadNumbers(r, v, 2);
  r.extra_space = n >= 1 ? std::clamp(v[0], -100.0, 100.0) : 0;
  r.extra_line = n >= 2 ? std::clamp(v[1], -100.0, 100.0) : 0;
}

void LabelOrigin(Reader& r) {
  double v[1];
  const int n = ReadNumbers(r, v, 1);
  const int origin = n == 0 ? 1 : ToInt(v[0], 0, 100);
  if ((origin >= 1 && origin <= 9) || (origin >= 11 && origin <= 19)) {
    r.origin = origin;
  } else {
    ++r.drawing.skipped;
  }
  r.cr_x = r.x;
  r.cr_y = r.y;
}

// DT t[,mode]: mode 0 prints the terminator as the label's last character, 1 (the
// default) does not.
void DefineTerminator(Reader& r) {
  const std::string_view in = r.in;
  if (r.at < in.size() && in[r.at] != ';' && static_cast<unsigned char>(in[r.at]) != kEscape) {
    r.terminator = static_cast<unsigned char>(in[r.at]);
    ++r.at;
  } else {
    r.terminator = kEtx;
  }
  double v[1];
  const int n = ReadNumbers(r, v, 1);
  r.terminator_printed = n == 1 && v[0] == 0;
}

void CharacterSet(Reader& r, int& set) {
  double v[1];
  const int n = ReadNumbers(r, v, 1);
  set = n == 0 ? 0 : ToInt(v[0], -1, 100000);
}

void SymbolMode(Reader& r) {
  const std::string_view in = r.in;
  r.symbol = 0;
  if (r.at < in.size()) {
    const auto c = static_cast<unsigned char>(in[r.at]);
    if (c > ' ' && c != ';' && c != kEscape) {
      r.symbol = c;
      ++r.at;
    }
  }
  SkipNumbers(r);
}

void TickLength(Reader& r) {
  double v[2];
  const int n = ReadNumbers(r, v, 2);
  r.tick_plus = n >= 1 ? std::clamp(v[0], -128.0, 128.0) : kDefaultTickPercent;
  r.tick_minus = n >= 2 ? std::clamp(v[1], -128.0, 128.0) : (n == 1 ? 0 : kDefaultTickPercent);
}

// XT and YT: a tick through the pen, across the axis named, the pen staying where it was.
void Tick(Reader& r, bool x_axis) {
  SkipNumbers(r);
  if (r.pen == 0 || r.polygon_mode) return;
  const double span = x_axis ? r.p2y - r.p1y : r.p2x - r.p1x;
  const double plus = r.tick_plus / 100 * span, minus = r.tick_minus / 100 * span;
  CloseStroke(r);
  if (x_axis) {
    DrawLine(r, r.x, Clamp(r.y + plus), r.x, Clamp(r.y - minus));
  } else {
    DrawLine(r, Clamp(r.x + plus), r.y, Clamp(r.x - minus), r.y);
  }
  CloseStroke(r);
}

// ---- labels -------------------------------------------------------------------------

// The drawing's code (Latin-1, stroke_font.hpp) of a byte in a character set: ASCII below
// 128 in every set; above it HP's Roman-8, which instruments print with and HP-GL/2 starts
// in, unless the set is ISO 8859-1 (14) or ISO 8859-7, the Greek (398). 0: a character
// the font has no glyph for.
//
// Roman-8 stays the default even for a byte that Latin-1 would make a degree sign (0xb0,
// Roman-8's macron), a plus-minus (0xb1, Y acute) or a micro sign (0xb5, c cedilla): HP's
// instruments send Roman-8, and a plot that means Latin-1 says CS14.
unsigned char CharacterCode(int set, unsigned char byte) {
  if (byte < 128 || byte == kNoBreakSpace) return byte;
  if (set == 14) return byte >= 0xa0 ? byte : 0;
  if (set == 398) {
    switch (byte) {
      case 0xa7:
      case 0xb0:
      case 0xb1:
      case 0xb2:
      case 0xb3:
        return byte;
      case 0xd9:
        return kOhmCode;
      case 0xec:
        return 0xb5;  // mu
      default:
        return 0;
    }
  }
  switch (byte) {
    case 0xb3:
      return 0xb0;  // degree
    case 0xbd:
      return 0xa7;  // section
    case 0xf3:
      return 0xb5;  // micro
    case 0xfe:
      return 0xb1;  // plus-minus
    default:
      return 0;
  }
}

struct Cell {
  double w, h;    // body width and capital height, plotter units
  double dx, dy;  // along the baseline
  double ux, uy;  // up
  double advance, line;
};

Cell CurrentCell(const Reader& r) {
  Cell cell{};
  if (r.size_relative) {
    cell.w = Clamp(r.size_w / 100 * (r.p2x - r.p1x));
    cell.h = Clamp(r.size_h / 100 * (r.p2y - r.p1y));
  } else {
    cell.w = Clamp(r.size_w * kUnitsPerCm);
    cell.h = Clamp(r.size_h * kUnitsPerCm);
  }
  double run = r.run, rise = r.rise;
  if (r.dir_relative) {
    run = run / 100 * (r.p2x - r.p1x);
    rise = rise / 100 * (r.p2y - r.p1y);
  }
  const double norm = std::hypot(run, rise);
  cell.dx = norm > 0 && std::isfinite(norm) ? run / norm : 1;
  cell.dy = norm > 0 && std::isfinite(norm) ? rise / norm : 0;
  cell.ux = -cell.dy;
  cell.uy = cell.dx;
  cell.advance = Clamp(1.5 * cell.w * (1 + r.extra_space));
  cell.line = Clamp(2 * cell.h * (1 + r.extra_line));
  return cell;
}

// A character is stored in a few bytes but drawn as the strokes of its glyph, which a
// vector picture holds as text like any other: it spends the budget as those strokes would,
// or one byte of a label that never ends would cost a hundred in the picture.
std::size_t CharacterCost(unsigned char code) {
  const Glyph* glyph = GlyphOf(code);
  return sizeof(PlacedChar) + (glyph == nullptr ? 0 : glyph->points.size() * sizeof(PlotPoint));
}

// A run of characters in the current cell, drawn after every stroke so far.
LabelRun NewRun(const Reader& r, const Cell& cell) {
  LabelRun run;
  run.first = static_cast<std::uint32_t>(r.drawing.chars.size());
  run.strokes_before = static_cast<std::uint32_t>(r.drawing.strokes.size());
  run.width = static_cast<float>(cell.w);
  run.height = static_cast<float>(cell.h);
  double dx = cell.dx, dy = cell.dy;
  TurnDirection(r, dx, dy);
  run.dir_x = static_cast<float>(dx);
  run.dir_y = static_cast<float>(dy);
  run.slant = static_cast<float>(r.slant);
  run.width_mm = r.pen_width[r.pen];
  run.color = r.pen_color[r.pen];
  run.pen = static_cast<std::uint8_t>(r.pen);
  return run;
}

// A character's glyph point, from font units into the plot's frame, as the painters
// place it (page.cpp's EmitCharacter) before RO turns it onto the sheet.
void GlyphPointAt(const Cell& cell, double slant, const Glyph& glyph, const GlyphPoint& g,
                  const PlacedChar& c, double& x, double& y) {
  const double sx = cell.w / kFontBodyWidth, sy = cell.h / kFontCapHeight;
  const double centre = (glyph.left + glyph.right) / 2.0;
  const double up = (kFontBaseline - g.y) * sy;
  const double along = (g.x - centre) * sx + cell.w / 2 + up * slant;
  x = c.x + cell.dx * along + cell.ux * up;
  y = c.y + cell.dy * along + cell.uy * up;
}

bool GlyphInWindow(const Reader& r, const Cell& cell, const Glyph& glyph, const PlacedChar& c) {
  for (const GlyphPoint& g : glyph.points) {
    double x = 0, y = 0;
    GlyphPointAt(cell, r.slant, glyph, g, c, x, y);
    if (!InWindow(r, x, y)) return false;
  }
  return true;
}

// A character that IW's window cuts is drawn as the strokes of its glyph, cut at the
// window like any other line, in the pen's colour and width and never dashed, as the
// painters draw labels: a plotter lifts its pen at the window's edge in the middle of a
// letter as it does in the middle of a line.
void StrokeGlyph(Reader& r, const Cell& cell, const Glyph& glyph, const PlacedChar& c) {
  const std::uint8_t pattern = r.pattern;
  r.pattern = kSolidLine;
  CloseStroke(r);
  double px = 0, py = 0;
  for (std::size_t i = 0; i < glyph.points.size(); ++i) {
    double x = 0, y = 0;
    GlyphPointAt(cell, r.slant, glyph, glyph.points[i], c, x, y);
    if (i > 0 && !glyph.points[i].pen_up) {
      DrawLine(r, px, py, x, y);
    } else {
      CloseStroke(r);
    }
    px = x;
    py = y;
  }
  CloseStroke(r);
  r.pattern = pattern;
}

// The characters from `first` on stand in the plot's frame: those wholly inside IW's
// window are put onto the sheet as characters, those it cuts turned into the strokes of
// what is left of them; then the run is kept if anything is left of it (a symbol's
// joining the symbol run before it when nothing came between).
void FinishRun(Reader& r, LabelRun run, const Cell& cell, bool symbol) {
  std::vector<PlacedChar>& chars = r.drawing.chars;
  std::size_t kept = run.first;
  for (std::size_t i = run.first; i < chars.size(); ++i) {
    const PlacedChar c = chars[i];
    if (r.clipped) {
      const Glyph* glyph = GlyphOf(c.code);
      if (glyph == nullptr) continue;
      if (!GlyphInWindow(r, cell, *glyph, c)) {
        r.budget += CharacterCost(c.code);
        StrokeGlyph(r, cell, *glyph, c);
        continue;
      }
    }
    const PlotPoint p = OnSheet(r, c.x, c.y);
    chars[kept++] = {p.x, p.y, c.code};
  }
  chars.resize(kept);
  run.count = static_cast<std::uint32_t>(kept - run.first);
  if (run.count == 0) {
    r.budget += sizeof(LabelRun);
    return;
  }
  // Symbols on pen-up moves follow one another in one run.
  if (symbol && !r.drawing.labels.empty()) {
    LabelRun& last = r.drawing.labels.back();
    if (last.first + last.count == run.first && last.strokes_before == run.strokes_before &&
        last.width == run.width && last.height == run.height && last.dir_x == run.dir_x &&
        last.dir_y == run.dir_y && last.slant == run.slant && last.width_mm == run.width_mm &&
        last.color == run.color && last.pen == run.pen) {
      last.count += run.count;
      r.budget += sizeof(LabelRun);
      return;
    }
  }
  r.drawing.labels.push_back(run);
}

// A character the set has no glyph for is drawn as a box where it stands and counted as
// passed over, so that neither the picture nor the output line hides that it is missing.
void PushChar(Reader& r, double x, double y, unsigned char code) {
  if (code == ' ' || code == kNoBreakSpace) return;
  if (GlyphOf(code) == nullptr) {
    ++r.drawing.skipped;
    code = kMissingCode;
  }
  if (Spend(r, CharacterCost(code))) {
    r.drawing.chars.push_back({static_cast<float>(Clamp(x)), static_cast<float>(Clamp(y)), code});
  }
}

// Moves the characters of one line of a label so that the line stands where LO puts it
// relative to the point the line began at.
void Justify(Reader& r, std::size_t first, double length, const Cell& cell) {
  const int origin = r.origin % 10;
  const double along = origin <= 3 ? 0 : origin <= 6 ? 0.5 : 1;
  const int row = (origin - 1) % 3;  // 0 bottom, 1 centre, 2 top
  double shift_x = -length * along;
  double shift_y = -cell.h * row * 0.5;
  if (r.origin > 10) {
    shift_x += along == 0 ? cell.w / 2 : along == 1 ? -cell.w / 2 : 0;
    shift_y += row == 0 ? cell.h / 2 : row == 2 ? -cell.h / 2 : 0;
  }
  const double mx = cell.dx * shift_x + cell.ux * shift_y;
  const double my = cell.dy * shift_x + cell.uy * shift_y;
  for (std::size_t i = first; i < r.drawing.chars.size(); ++i) {
    r.drawing.chars[i].x = static_cast<float>(Clamp(r.drawing.chars[i].x + mx));
    r.drawing.chars[i].y = static_cast<float>(Clamp(r.drawing.chars[i].y + my));
  }
}

// LB: the text up to the terminator, or to the end of the plot when it has none. CR goes
// back to the carriage-return point, which LB itself leaves where moves, LO and DI put it,
// so that several labels make one text; LF goes down one line, the carriage-return point
// with it; BS back one character: the analyser's slashed zero is a "0" struck through by a
// "/" printed over it. SO and SI switch to the alternate character set and back.
void Label(Reader& r) {
  CloseStroke(r);
  const Cell cell = CurrentCell(r);
  const double start_x = r.x, start_y = r.y;
  const bool record = r.pen != 0 && !r.polygon_mode && Spend(r, sizeof(LabelRun));
  const LabelRun run = NewRun(r, cell);

  double x = r.x, y = r.y;
  double line_x = x, line_y = y;  // where the current line began
  std::size_t line_first = r.drawing.chars.size();
  double line_length = 0;
  const auto end_line = [&] {
    if (r.origin != 1 && record) {
      Justify(r, line_first, std::max(0.0, line_length - (cell.advance - cell.w)), cell);
    }
    line_first = r.drawing.chars.size();
    line_length = 0;
  };
  const auto print = [&](unsigned char byte) {
    const unsigned char code = CharacterCode(r.alternate ? r.alternate_set : r.standard_set, byte);
    if (record) PushChar(r, x, y, code);
    x = Clamp(x + cell.dx * cell.advance);
    y = Clamp(y + cell.dy * cell.advance);
    line_length = std::max(line_length, (x - line_x) * cell.dx + (y - line_y) * cell.dy);
  };
  const std::string_view in = r.in;
  while (r.at < in.size()) {
    const auto c = static_cast<unsigned char>(in[r.at++]);
    if (c == r.terminator) {
      if (r.terminator_printed && c >= 32) print(c);
      break;
    }
    if (c == '\r') {
      end_line();
      x = line_x = r.cr_x;
      y = line_y = r.cr_y;
    } else if (c == '\n') {
      end_line();
      r.cr_x = Clamp(r.cr_x - cell.ux * cell.line);
      r.cr_y = Clamp(r.cr_y - cell.uy * cell.line);
      x = Clamp(x - cell.ux * cell.line);
      y = Clamp(y - cell.uy * cell.line);
      line_x = x;
      line_y = y;
    } else if (c == '\b') {
      x = Clamp(x - cell.dx * cell.advance);
      y = Clamp(y - cell.dy * cell.advance);
    } else if (c == kShiftOut) {
      r.alternate = true;
    } else if (c == kShiftIn) {
      r.alternate = false;
    } else if (c >= 32 && c != 127) {
      print(c);
    }
  }
  end_line();
  if (record) FinishRun(r, run, cell, false);
  // Left-justified labels leave the pen behind their last character, as typing does; the
  // others leave it where they were anchored, so that the next label anchors there too.
  if (r.origin == 1) {
    r.x = x;
    r.y = y;
  } else {
    r.x = start_x;
    r.y = start_y;
  }
}

// SM: the symbol centred on the point the pen just moved to.
void PlaceSymbol(Reader& r) {
  if (r.symbol == 0 || r.pen == 0 || r.polygon_mode) return;
  CloseStroke(r);
  if (!Spend(r, sizeof(LabelRun))) return;
  const Cell cell = CurrentCell(r);
  const LabelRun run = NewRun(r, cell);
  const double ox = r.x - cell.dx * cell.w / 2 - cell.ux * cell.h / 2;
  const double oy = r.y - cell.dy * cell.w / 2 - cell.uy * cell.h / 2;
  PushChar(r, ox, oy, CharacterCode(r.standard_set, r.symbol));
  FinishRun(r, run, cell, true);
}

// CP: moves by characters and lines of the current cell, the carriage-return point
// following the lines; with no numbers, CR and LF.
void CharacterPlot(Reader& r) {
  double v[2];
  const int n = ReadNumbers(r, v, 2);
  CloseStroke(r);
  const Cell cell = CurrentCell(r);
  if (n == 0) {
    r.x = r.cr_x = Clamp(r.cr_x - cell.ux * cell.line);
    r.y = r.cr_y = Clamp(r.cr_y - cell.uy * cell.line);
  } else if (n == 2) {
    const double along = v[0] * cell.advance, up = v[1] * cell.line;
    r.x = Clamp(r.x + cell.dx * along + cell.ux * up);
    r.y = Clamp(r.y + cell.dy * along + cell.uy * up);
    r.cr_x = Clamp(r.cr_x + cell.ux * up);
    r.cr_y = Clamp(r.cr_y + cell.uy * up);
  } else {
    ++r.drawing.skipped;
  }
}

// UC: a character of the plot's own, drawn on a grid of four units across a character's
// body and eight up a capital; 99 or more puts the pen down, -99 or less lifts it. The pen
// then stands one character on, as after a label's character.
void UserCharacter(Reader& r) {
  const Cell cell = CurrentCell(r);
  const double ox = r.x, oy = r.y;
  const double gx = cell.w / 4, gy = cell.h / 8;
  double x = ox, y = oy, pair[2];
  int have = 0;
  bool down = false;
  double value = 0;
  CloseStroke(r);
  while (NextNumber(r, value)) {
    if (have == 0 && value >= 99) {
      down = true;
      continue;
    }
    if (have == 0 && value <= -99) {
      down = false;
      CloseStroke(r);
      continue;
    }
    pair[have++] = value;
    if (have < 2) continue;
    have = 0;
    const double nx = Clamp(x + cell.dx * pair[0] * gx + cell.ux * pair[1] * gy);
    const double ny = Clamp(y + cell.dy * pair[0] * gx + cell.uy * pair[1] * gy);
    if (down && !r.polygon_mode) DrawLine(r, x, y, nx, ny);
    x = nx;
    y = ny;
  }
  if (have != 0) ++r.drawing.skipped;
  CloseStroke(r);
  r.x = Clamp(ox + cell.dx * cell.advance);
  r.y = Clamp(oy + cell.dy * cell.advance);
}

// ---- shapes -------------------------------------------------------------------------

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

// CI: the circle is drawn around the pen, which stays at its centre; in polygon mode it
// becomes a ring of its own.
void Circle(Reader& r) {
  double v[2];
  const int n = ReadNumbers(r, v, 2);
  if (n == 0) {
    ++r.drawing.skipped;
    return;
  }
  const double radius = Clamp(v[0] * ScaleX(r));
  const double size = std::fabs(radius);
  const int steps = ChordSteps(360, n == 2 ? v[1] : 5, size);
  if (r.polygon_mode) {
    // A ring of no size encloses nothing.
    if (!(size > 0) || !Works(r, static_cast<std::size_t>(steps)) ||
        !Affords(r, static_cast<std::size_t>(steps) * 3)) {
      return;
    }
    Area ring;
    ArcPoints(ring, r.x, r.y, radius, 0, 360, steps);
    if (!r.polygon.empty() &&
        (r.polygon_rings.empty() || r.polygon_rings.back() < r.polygon.size())) {
      r.polygon_rings.push_back(static_cast<std::uint32_t>(r.polygon.size()));
    }
    for (std::size_t i = 0; i < ring.xs.size(); ++i) {
      if (Spend(r, sizeof(PolygonPoint))) r.polygon.push_back({ring.xs[i], ring.ys[i], true});
    }
    r.polygon_rings.push_back(static_cast<std::uint32_t>(r.polygon.size()));
    r.ring_pending = true;
    return;
  }
  if (r.pen == 0 || !Works(r, static_cast<std::size_t>(steps)) ||
      !Affords(r, static_cast<std::size_t>(steps) + 1)) {
    return;
  }
  if (!(size > 0)) {
    // The pen goes down on the centre and round no circle: a dot.
    const double at[] = {r.x, r.x}, at_y[] = {r.y, r.y};
    DrawOutline(r, at, at_y, 2);
    return;
  }
  Area ring;
  ArcPoints(ring, r.x, r.y, radius, 0, 360, steps);
  DrawOutline(r, ring.xs.data(), ring.ys.data(), ring.xs.size());
}

// AA and AR: from the pen around the centre by the angle, drawing when the pen is down.
void Arc(Reader& r, bool relative) {
  double v[4];
  const int n = ReadNumbers(r, v, 4);
  if (n < 3) {
    ++r.drawing.skipped;
    return;
  }
  const double cx = relative ? Clamp(r.x + v[0] * ScaleX(r)) : UserX(r, v[0]);
  const double cy = relative ? Clamp(r.y + v[1] * ScaleY(r)) : UserY(r, v[1]);
  const double sweep = std::clamp(v[2], -3600.0, 3600.0);
  const double radius = std::hypot(r.x - cx, r.y - cy);
  // Around a centre under the pen, the pen goes nowhere.
  if (!(radius > 0)) return;
  int steps = ChordSteps(sweep, n == 4 ? v[3] : 5, radius);
  const double begin = std::atan2(r.y - cy, r.x - cx);
  // With nothing to draw on the way, only the arc's end matters: a million pen-up arcs
  // cost a million moves, not two thousand times that. An arc that the budgets can no
  // longer hold is dropped, and the pen goes to its end without drawing.
  bool traced = (r.pen_down && r.pen != 0) || r.polygon_mode;
  if (traced) {
    const std::size_t bytes_a_step = r.polygon_mode ? sizeof(PolygonPoint) : sizeof(PlotPoint);
    if (!Works(r, static_cast<std::size_t>(steps)) ||
        !Affords(r, (static_cast<std::size_t>(steps) * bytes_a_step) / sizeof(PlotPoint) + 1)) {
      traced = false;
      CloseStroke(r);
    }
  }
  if (!traced) {
    const double a = begin + sweep * std::numbers::pi / 180;
    const double x = Clamp(cx + radius * std::cos(a)), y = Clamp(cy + radius * std::sin(a));
    if (r.polygon_mode || (r.pen_down && r.pen != 0)) {
      r.x = r.cr_x = x;  // dropped: the pen only moves on
      r.y = r.cr_y = y;
    } else {
      MoveTo(r, x, y);
    }
    return;
  }
  for (int i = 1; i <= steps; ++i) {
    const double a = begin + sweep * std::numbers::pi / 180 * i / steps;
    MoveTo(r, cx + radius * std::cos(a), cy + radius * std::sin(a));
  }
}

// EA, ER, RA, RR: the rectangle between the pen and the corner given, outlined or filled.
void Rectangle(Reader& r, bool relative, bool filled) {
  double v[2];
  if (ReadNumbers(r, v, 2) != 2) {
    ++r.drawing.skipped;
    return;
  }
  if (r.polygon_mode) return;
  const double x2 = relative ? Clamp(r.x + v[0] * ScaleX(r)) : UserX(r, v[0]);
  const double y2 = relative ? Clamp(r.y + v[1] * ScaleY(r)) : UserY(r, v[1]);
  const double xs[] = {r.x, x2, x2, r.x, r.x};
  const double ys[] = {r.y, r.y, y2, y2, r.y};
  if (filled) {
    Area area;
    for (int i = 0; i < 4; ++i) area.Add(xs[i], ys[i]);
    area.EndRing();
    FillArea(r, std::move(area), false);
  } else {
    DrawOutline(r, xs, ys, 5);
  }
}

// WG and EW radius,start,sweep[,chord]: the wedge from the pen, its centre; a sweep of a
// whole turn or more is a circle.
void Wedge(Reader& r, bool filled) {
  double v[4];
  const int n = ReadNumbers(r, v, 4);
  if (n < 3) {
    ++r.drawing.skipped;
    return;
  }
  if (r.polygon_mode) return;
  const double radius = Clamp(v[0] * ScaleX(r));
  const double sweep = std::clamp(v[2], -360.0, 360.0);
  const double begin = v[1] * std::numbers::pi / 180;
  const int steps = ChordSteps(sweep, n == 4 ? v[3] : 5, std::fabs(radius));
  // A wedge of no size fills nothing; its edge is a dot, where the pen goes down.
  if (!(std::fabs(radius) > 0) && filled) return;
  if (r.pen == 0 || !Works(r, static_cast<std::size_t>(steps)) ||
      !Affords(r, static_cast<std::size_t>(steps) + 3)) {
    return;
  }
  Area area;
  const bool whole = std::fabs(sweep) >= 360;
  if (!(std::fabs(radius) > 0)) {
    const double at[] = {r.x, r.x}, at_y[] = {r.y, r.y};
    DrawOutline(r, at, at_y, 2);
    return;
  }
  if (!whole) area.Add(r.x, r.y);
  ArcPoints(area, r.x, r.y, radius, begin, sweep, steps);
  if (!whole) area.Add(r.x, r.y);
  if (filled) {
    area.EndRing();
    FillArea(r, std::move(area), false);
  } else {
    DrawOutline(r, area.xs.data(), area.ys.data(), area.xs.size());
  }
}

// ---- polygons -----------------------------------------------------------------------

void CloseRing(Reader& r) {
  const auto size = static_cast<std::uint32_t>(r.polygon.size());
  const std::uint32_t begin = r.polygon_rings.empty() ? 0 : r.polygon_rings.back();
  if (size > begin) r.polygon_rings.push_back(size);
}

// PM0 starts a polygon at the pen, PM1 closes a ring and starts the next, PM2 closes the
// last and leaves polygon mode; the moves between are kept, not drawn.
//
// The moves that build a polygon are never made on paper, so PM2 leaves the pen where PM0
// found it, up or down as it was then, and not at the polygon's last point with the pen
// lowered by its last PD: otherwise the next PA after EP or FP would draw a line from the
// polygon to it. HP's HP-GL/2 references do not say plainly where PM2 leaves the pen;
// putting back the pen of PM0 is what plotters do.
void PolygonMode(Reader& r) {
  double v[1];
  const int n = ReadNumbers(r, v, 1);
  const int mode = n == 0 ? 0 : ToInt(v[0], -1, 3);
  CloseStroke(r);
  if (mode == 0) {
    r.polygon.clear();
    r.polygon_rings.clear();
    if (!r.polygon_mode) {
      r.polygon_x = r.x;
      r.polygon_y = r.y;
      r.polygon_cr_x = r.cr_x;
      r.polygon_cr_y = r.cr_y;
      r.polygon_pen_down = r.pen_down;
    }
    r.polygon_mode = true;
    r.ring_pending = false;
    if (Spend(r, sizeof(PolygonPoint))) r.polygon.push_back({r.x, r.y, false});
  } else if ((mode == 1 || mode == 2) && r.polygon_mode) {
    CloseRing(r);
    r.polygon_mode = mode == 1;
    r.ring_pending = true;
    if (mode == 2) {
      r.x = r.polygon_x;
      r.y = r.polygon_y;
      r.cr_x = r.polygon_cr_x;
      r.cr_y = r.polygon_cr_y;
      r.pen_down = r.polygon_pen_down;
    }
  } else {
    ++r.drawing.skipped;
  }
}

// The polygon as an area; a ring that was never closed ends where the polygon does.
Area PolygonArea(const Reader& r) {
  Area area;
  std::uint32_t begin = 0;
  std::vector<std::uint32_t> ends = r.polygon_rings;
  if (ends.empty() || ends.back() < r.polygon.size()) {
    ends.push_back(static_cast<std::uint32_t>(r.polygon.size()));
  }
  for (const std::uint32_t end : ends) {
    if (end - begin >= 3) {
      for (std::uint32_t i = begin; i < end; ++i) area.Add(r.polygon[i].x, r.polygon[i].y);
      area.EndRing();
    }
    begin = end;
  }
  return area;
}

// EP: each ring's pen-down edges and the edge that closes it, in the current line type.
void EdgePolygon(Reader& r) {
  SkipNumbers(r);
  if (r.pen == 0 || r.polygon_mode || r.polygon.size() < 2 || !Works(r, r.polygon.size()) ||
      !Affords(r, r.polygon.size() + 1)) {
    return;
  }
  CloseStroke(r);
  std::uint32_t begin = 0;
  std::vector<std::uint32_t> ends = r.polygon_rings;
  if (ends.empty() || ends.back() < r.polygon.size()) {
    ends.push_back(static_cast<std::uint32_t>(r.polygon.size()));
  }
  for (const std::uint32_t end : ends) {
    for (std::uint32_t i = begin + 1; i <= end && end - begin >= 2; ++i) {
      const PolygonPoint& a = r.polygon[i - 1];
      const PolygonPoint& b = r.polygon[i < end ? i : begin];
      if (i == end || b.drawn) {
        DrawLine(r, a.x, a.y, b.x, b.y);
      } else {
        CloseStroke(r);
      }
    }
    CloseStroke(r);
    begin = end;
  }
}

// FP[rule]: 0 even-odd, 1 non-zero winding.
void FillPolygon(Reader& r) {
  double v[1] = {0};
  const int n = ReadNumbers(r, v, 1);
  if (r.polygon_mode || r.pen == 0 || r.polygon.size() < 3) return;
  // Solid fills keep every point; hatching keeps what its lines need, found in FillArea.
  if (r.fill_type != 3 && r.fill_type != 4 && !Affords(r, r.polygon.size())) return;
  if (!Works(r, r.polygon.size())) return;
  FillArea(r, PolygonArea(r), n == 0 || v[0] != 1);
}

// ---- polyline encoded ---------------------------------------------------------------

// One number of PE: little-endian digits, the last one a terminator; the lowest bit of the
// whole is its sign. Base 64: digits 63 to 126, terminators 191 to 254. The 7-bit base 32:
// digits 63 to 94, terminators 95 to 126. Other bytes between digits are passed over.
bool EncodedNumber(Reader& r, bool seven_bit, double& value) {
  const std::string_view in = r.in;
  std::uint64_t number = 0;
  int shift = 0;
  bool overflow = false;
  while (r.at < in.size()) {
    const auto c = static_cast<unsigned char>(in[r.at]);
    if (c == ';' || c == kEscape) return false;
    ++r.at;
    std::uint64_t digit = 0;
    bool last = false;
    if (seven_bit && c >= 63 && c <= 126) {
      last = c >= 95;
      digit = last ? c - 95u : c - 63u;
    } else if (!seven_bit && c >= 63 && c <= 126) {
      digit = c - 63u;
    } else if (!seven_bit && c >= 191 && c <= 254) {
      last = true;
      digit = c - 191u;
    } else {
      continue;
    }
    if (shift <= 56) {
      number |= digit << shift;
    } else if (digit != 0) {
      overflow = true;
    }
    shift += seven_bit ? 5 : 6;
    if (last) {
      if (overflow) ++r.drawing.skipped;
      const double magnitude = static_cast<double>(number >> 1);
      value = (number & 1) != 0 ? -magnitude : magnitude;
      return true;
    }
  }
  return false;
}

// PE: flags and coordinate pairs up to ";". Pairs are relative and drawn with the pen down
// unless "=" (absolute) or "<" (pen up) stands before them; ":" selects a pen, ">" sets the
// binary places of the numbers that follow, "7" switches to base 32.
void PolylineEncoded(Reader& r) {
  const std::string_view in = r.in;
  bool seven_bit = false, absolute = false, up = false;
  double fraction = 1;
  while (r.at < in.size()) {
    const auto c = static_cast<unsigned char>(in[r.at]);
    if (c == ';') {
      ++r.at;
      return;
    }
    if (c == kEscape) return;
    double a = 0, b = 0;
    if (c == ':' || c == '>') {
      ++r.at;
      if (!EncodedNumber(r, seven_bit, a)) break;
      if (c == ':') {
        CloseStroke(r);
        r.pen = ToInt(a, 0, 255);
      } else {
        // Clamped while still a double: an encoded number reaches 2^57, far beyond an int.
        fraction = std::ldexp(1.0, -static_cast<int>(std::clamp(a, 0.0, 52.0)));
      }
    } else if (c == '<' || c == '=' || c == '7') {
      ++r.at;
      up = up || c == '<';
      absolute = absolute || c == '=';
      seven_bit = seven_bit || c == '7';
    } else if (c >= 63 && (seven_bit ? c <= 126 : c <= 254)) {
      if (!EncodedNumber(r, seven_bit, a) || !EncodedNumber(r, seven_bit, b)) break;
      a *= fraction;
      b *= fraction;
      if (up) CloseStroke(r);
      r.pen_down = !up;
      if (absolute) {
        MoveTo(r, UserX(r, a), UserY(r, b));
      } else {
        MoveTo(r, r.x + Clamp(a * ScaleX(r)), r.y + Clamp(b * ScaleY(r)));
      }
      PlaceSymbol(r);
      up = absolute = false;
    } else {
      ++r.at;
    }
  }
  // A number cut short by the plot's end or ";".
  ++r.drawing.skipped;
  if (r.at < in.size() && in[r.at] == ';') ++r.at;
}

// ---- device control -----------------------------------------------------------------

bool IsParameterByte(unsigned char c) {
  return IsDigit(c) || c == ';' || c == ',' || c == ' ' || c == '+' || c == '-' || c == '.';
}

// The escape at r.at, read to its end: ESC . and a letter with its numbers and the ":"
// that may close them; ESC % with a number and a letter (into and out of HP-GL/2); ESC E;
// PCL's parameterised sequences, their data included. What follows is the plot again.
void Escape(Reader& r) {
  const std::string_view in = r.in;
  ++r.at;
  if (r.at >= in.size()) return;
  const auto kind = static_cast<unsigned char>(in[r.at++]);
  if (kind == '.') {
    if (r.at < in.size()) ++r.at;
    while (r.at < in.size() && IsParameterByte(static_cast<unsigned char>(in[r.at]))) ++r.at;
    if (r.at < in.size() && in[r.at] == ':') ++r.at;
    return;
  }
  if (kind == '%') {
    while (r.at < in.size() &&
           (IsDigit(static_cast<unsigned char>(in[r.at])) || in[r.at] == '-' || in[r.at] == '+'))
      ++r.at;
    if (r.at < in.size() && IsLetter(static_cast<unsigned char>(in[r.at]))) ++r.at;
    return;
  }
  if (kind < '!' || kind > '/') return;  // ESC E and the other two-byte ones
  // ESC, a group byte, then values each closed by a letter: lower case goes on, upper case
  // ends. A "W" carries as many bytes of data as its value says.
  if (r.at < in.size()) ++r.at;
  while (r.at < in.size()) {
    double value = 0;
    bool negative = false;
    while (r.at < in.size() && (IsParameterByte(static_cast<unsigned char>(in[r.at])))) {
      const char c = in[r.at++];
      if (c == '-') negative = true;
      if (IsDigit(static_cast<unsigned char>(c)) && value < 1e15) value = value * 10 + (c - '0');
    }
    if (r.at >= in.size()) return;
    const auto letter = static_cast<unsigned char>(in[r.at++]);
    if ((letter == 'W' || letter == 'w') && !negative) {
      r.at += static_cast<std::size_t>(std::min(value, static_cast<double>(in.size() - r.at)));
    }
    if (!(letter >= 0x60 && letter <= 0x7e)) return;
  }
}

// ---- commands -----------------------------------------------------------------------

// The coordinate pairs of PA, PR, PU and PD, in whichever mode is set. A lone number at
// the end has no partner and is counted.
void MoveThroughPairs(Reader& r) {
  double pair[2];
  int have = 0;
  double value = 0;
  while (NextNumber(r, value)) {
    pair[have++] = value;
    if (have < 2) continue;
    have = 0;
    if (r.relative) {
      MoveTo(r, r.x + Clamp(pair[0] * ScaleX(r)), r.y + Clamp(pair[1] * ScaleY(r)));
    } else {
      MoveTo(r, UserX(r, pair[0]), UserY(r, pair[1]));
    }
    PlaceSymbol(r);
  }
  if (have != 0) ++r.drawing.skipped;
}

void Command(Reader& r, int name) {
  switch (name) {
    case Name('I', 'N'):
      SkipNumbers(r);
      Initialize(r);
      return;
    case Name('D', 'F'):
      SkipNumbers(r);
      Default(r);
      return;
    case Name('I', 'P'):
      InputP1P2(r);
      return;
    case Name('S', 'C'):
      Scale(r);
      return;
    case Name('I', 'W'):
      InputWindow(r);
      return;
    case Name('R', 'O'):
      Rotate(r);
      return;
    case Name('S', 'P'):
      SelectPen(r);
      return;
    case Name('L', 'T'):
      LineType(r);
      return;
    case Name('P', 'W'):
      PenWidth(r);
      return;
    case Name('P', 'C'):
      PenColor(r);
      return;
    case Name('P', 'U'):
      CloseStroke(r);
      r.pen_down = false;
      MoveThroughPairs(r);
      return;
    case Name('P', 'D'):
      r.pen_down = true;
      MoveThroughPairs(r);
      return;
    case Name('P', 'A'):
      r.relative = false;
      MoveThroughPairs(r);
      return;
    case Name('P', 'R'):
      r.relative = true;
      MoveThroughPairs(r);
      return;
    case Name('P', 'E'):
      PolylineEncoded(r);
      return;
    case Name('L', 'B'):
      Label(r);
      return;
    case Name('D', 'T'):
      DefineTerminator(r);
      return;
    case Name('S', 'I'):
      CharacterSize(r, false);
      return;
    case Name('S', 'R'):
      CharacterSize(r, true);
      return;
    case Name('D', 'I'):
      Direction(r, false);
      return;
    case Name('D', 'R'):
      Direction(r, true);
      return;
    case Name('S', 'L'):
      Slant(r);
      return;
    case Name('E', 'S'):
      ExtraSpace(r);
      return;
    case Name('L', 'O'):
      LabelOrigin(r);
      return;
    case Name('C', 'P'):
      CharacterPlot(r);
      return;
    case Name('C', 'S'):
      CharacterSet(r, r.standard_set);
      return;
    case Name('C', 'A'):
      CharacterSet(r, r.alternate_set);
      return;
    case Name('S', 'S'):
      SkipNumbers(r);
      r.alternate = false;
      return;
    case Name('S', 'A'):
      SkipNumbers(r);
      r.alternate = true;
      return;
    case Name('S', 'M'):
      SymbolMode(r);
      return;
    case Name('U', 'C'):
      UserCharacter(r);
      return;
    case Name('T', 'L'):
      TickLength(r);
      return;
    case Name('X', 'T'):
      Tick(r, true);
      return;
    case Name('Y', 'T'):
      Tick(r, false);
      return;
    case Name('C', 'I'):
      Circle(r);
      return;
    case Name('A', 'A'):
      Arc(r, false);
      return;
    case Name('A', 'R'):
      Arc(r, true);
      return;
    case Name('E', 'A'):
      Rectangle(r, false, false);
      return;
    case Name('E', 'R'):
      Rectangle(r, true, false);
      return;
    case Name('R', 'A'):
      Rectangle(r, false, true);
      return;
    case Name('R', 'R'):
      Rectangle(r, true, true);
      return;
    case Name('W', 'G'):
      Wedge(r, true);
      return;
    case Name('E', 'W'):
      Wedge(r, false);
      return;
    case Name('F', 'T'):
      FillType(r);
      return;
    case Name('P', 'T'):
      SkipNumbers(r);  // the spacing of a solid fill's lines, which here is solid paint
      return;
    case Name('P', 'M'):
      PolygonMode(r);
      return;
    case Name('E', 'P'):
      EdgePolygon(r);
      return;
    case Name('F', 'P'):
      FillPolygon(r);
      return;
    default:
      break;
  }
  if (std::find(std::begin(kIgnored), std::end(kIgnored), name) == std::end(kIgnored)) {
    ++r.drawing.skipped;
  }
  SkipNumbers(r);
}

Drawing Read(std::string_view plot, const Sheet& sheet) {
  Reader r;
  r.in = plot;
  r.budget = plot.size() + kBudgetAllowance;
  r.work_left = kWorkAllowance + kWorkPerByte * static_cast<std::int64_t>(std::min<std::size_t>(
                                                    plot.size(), std::size_t{1} << 40));
  r.sheet = &sheet;
  Initialize(r);
  while (r.at < plot.size()) {
    const auto c = static_cast<unsigned char>(plot[r.at]);
    if (IsSeparator(c)) {
      ++r.at;
      continue;
    }
    if (c == kEscape) {
      Escape(r);
      continue;
    }
    if (!IsLetter(c)) {
      while (r.at < plot.size() && !IsSeparator(static_cast<unsigned char>(plot[r.at])) &&
             !IsLetter(static_cast<unsigned char>(plot[r.at])) &&
             static_cast<unsigned char>(plot[r.at]) != kEscape) {
        ++r.at;
      }
      ++r.drawing.skipped;
      continue;
    }
    if (r.at + 1 >= plot.size() || !IsLetter(static_cast<unsigned char>(plot[r.at + 1]))) {
      ++r.at;
      ++r.drawing.skipped;
      continue;
    }
    const int name = Name(static_cast<char>(Upper(c)),
                          static_cast<char>(Upper(static_cast<unsigned char>(plot[r.at + 1]))));
    r.at += 2;
    Command(r, name);
  }
  CloseStroke(r);
  return std::move(r.drawing);
}

// Whether every point and character the drawing holds lies on the sheet.
bool Holds(const Sheet& sheet, const Drawing& drawing) {
  const auto on = [&](float x, float y) { return x <= sheet.width && y <= sheet.height; };
  for (const PlotPoint& p : drawing.points) {
    if (!on(p.x, p.y)) return false;
  }
  for (const PlacedChar& c : drawing.chars) {
    if (!on(c.x, c.y)) return false;
  }
  return true;
}

}  // namespace

bool PlotterPageNamed(std::string_view name, PlotterPage* page) {
  for (const Sheet& sheet : kSheets) {
    if (name == sheet.name) {
      *page = sheet.page;
      return true;
    }
  }
  return false;
}

Drawing ReadHpgl(std::string_view plot, PlotterPage page) {
  if (page != PlotterPage::Fitted) return Read(plot, SheetOf(page));
  // Read for the smallest sheet; a plot that draws beyond it was made for a larger one,
  // and is read again for the smallest that holds it (or the largest there is).
  Drawing drawing = Read(plot, kSheets[0]);
  if (Holds(kSheets[0], drawing)) return drawing;
  std::size_t fit = 1;
  while (fit + 1 < std::size(kSheets) && !Holds(kSheets[fit], drawing)) ++fit;
  drawing = Drawing{};
  return Read(plot, kSheets[fit]);
}

}  // namespace kurvolin
