#include "render/hpgl_reader.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <numbers>

#include "render/stroke_font.hpp"

namespace kurvolin {
namespace {

constexpr double kUnitsPerCm = 400;  // a plotter unit is 0.025 mm
// No IP: the hard-clip limits of an A4 pen plotter, which is what these analysers plot for
// when they are told nothing else. Relative character sizes (SR) and pattern lengths are
// taken from these.
constexpr double kDefaultP1x = 250, kDefaultP1y = 279, kDefaultP2x = 10250, kDefaultP2y = 7479;
constexpr double kDefaultCharWidthCm = 0.19, kDefaultCharHeightCm = 0.27;
constexpr double kDefaultRelativeWidth = 0.75, kDefaultRelativeHeight = 1.5;
constexpr double kDefaultPatternPercent = 4;
constexpr double kDefaultPenWidthMm = 0.1;
constexpr unsigned char kEtx = 3;
// What a drawing may take beyond the input's own size, for plots that draw much from few
// bytes (circles, dash patterns stay unexpanded) and for small inputs.
constexpr std::size_t kBudgetAllowance = std::size_t{32} << 20;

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
    Name('O', 'T'), Name('C', 'S'), Name('C', 'A'), Name('S', 'S'), Name('S', 'A'), Name('V', 'S'),
    Name('F', 'S'), Name('C', 'T'), Name('C', 'V'), Name('N', 'R'), Name('A', 'S'), Name('P', 'G'),
    Name('R', 'O'), Name('I', 'W'), Name('E', 'C'), Name('Q', 'L'), Name('B', 'P'), Name('P', 'S'),
};

struct Reader {
  std::string_view in;
  std::size_t at = 0;
  Drawing drawing;
  std::size_t budget = 0;  // bytes the drawing may still take

  // The plotter's state.
  double x = 0, y = 0;        // pen position, plotter units
  double cr_x = 0, cr_y = 0;  // where CR returns to
  bool pen_down = false;
  bool relative = false;
  int pen = 0;
  double p1x = kDefaultP1x, p1y = kDefaultP1y, p2x = kDefaultP2x, p2y = kDefaultP2y;
  bool scaled = false;
  double sc_x1 = 0, sc_x2 = 1, sc_y1 = 0, sc_y2 = 1;
  std::uint8_t pattern = kSolidLine;
  double pattern_percent = kDefaultPatternPercent;
  bool size_relative = false;
  double size_w = kDefaultCharWidthCm, size_h = kDefaultCharHeightCm;
  bool dir_relative = false;
  double run = 1, rise = 0;
  double slant = 0;
  int origin = 1;
  unsigned char terminator = kEtx;
  float pen_width[256] = {};
  std::int64_t open = -1;  // index of the stroke that pen-down moves extend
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

// ---- numbers ------------------------------------------------------------------------

// The next number of the current command's parameters; false at its end (";", the next
// command's letters or the end of the plot). Malformed numbers and junk between them are
// passed over and counted. No locale is involved: "." is the only decimal point.
bool NextNumber(Reader& r, double& value) {
  const std::string_view in = r.in;
  while (r.at < in.size()) {
    const auto c = static_cast<unsigned char>(in[r.at]);
    if (c == ';' || IsLetter(c)) return false;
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
      if (IsSeparator(j) || IsLetter(j) || IsDigit(j) || j == '+' || j == '-' || j == '.') break;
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

// ---- strokes ------------------------------------------------------------------------

double PatternLength(const Reader& r) {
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

bool OpenStroke(Reader& r, bool filled) {
  if (!Spend(r, sizeof(Stroke) + sizeof(PlotPoint))) return false;
  Stroke stroke;
  stroke.first = static_cast<std::uint32_t>(r.drawing.points.size());
  stroke.count = 1;
  stroke.pattern_length = static_cast<float>(Clamp(PatternLength(r)));
  stroke.width_mm = r.pen_width[r.pen];
  stroke.pen = static_cast<std::uint8_t>(r.pen);
  stroke.pattern = r.pattern;
  stroke.filled = filled;
  r.drawing.points.push_back({static_cast<float>(r.x), static_cast<float>(r.y)});
  r.drawing.strokes.push_back(stroke);
  r.open = static_cast<std::int64_t>(r.drawing.strokes.size()) - 1;
  return true;
}

void AddPoint(Reader& r, double x, double y) {
  if (!Spend(r, sizeof(PlotPoint))) return;
  r.drawing.points.push_back({static_cast<float>(x), static_cast<float>(y)});
  ++r.drawing.strokes[static_cast<std::size_t>(r.open)].count;
}

// Moves the pen to (x, y), drawing when it is down.
void MoveTo(Reader& r, double x, double y) {
  x = Clamp(x);
  y = Clamp(y);
  if (r.pen_down && r.pen != 0 && (x != r.x || y != r.y)) {
    if (r.open >= 0 || OpenStroke(r, false)) AddPoint(r, x, y);
  }
  r.x = r.cr_x = x;
  r.y = r.cr_y = y;
}

// Draws the polygon whatever the pen's state, and leaves the pen where it was.
void DrawShape(Reader& r, const double* xs, const double* ys, int n, bool filled) {
  if (r.pen == 0) return;
  CloseStroke(r);
  const double x = r.x, y = r.y;
  r.x = xs[0];
  r.y = ys[0];
  if (OpenStroke(r, filled)) {
    for (int i = 1; i < n; ++i) AddPoint(r, Clamp(xs[i]), Clamp(ys[i]));
  }
  CloseStroke(r);
  r.x = x;
  r.y = y;
}

// ---- coordinates --------------------------------------------------------------------

double ScaleX(const Reader& r) { return r.scaled ? (r.p2x - r.p1x) / (r.sc_x2 - r.sc_x1) : 1; }
double ScaleY(const Reader& r) { return r.scaled ? (r.p2y - r.p1y) / (r.sc_y2 - r.sc_y1) : 1; }
double UserX(const Reader& r, double x) {
  return r.scaled ? Clamp(r.p1x + (x - r.sc_x1) * ScaleX(r)) : x;
}
double UserY(const Reader& r, double y) {
  return r.scaled ? Clamp(r.p1y + (y - r.sc_y1) * ScaleY(r)) : y;
}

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
  }
  if (have != 0) ++r.drawing.skipped;
}

// ---- state commands -----------------------------------------------------------------

void ResetLabels(Reader& r) {
  r.size_relative = false;
  r.size_w = kDefaultCharWidthCm;
  r.size_h = kDefaultCharHeightCm;
  r.dir_relative = false;
  r.run = 1;
  r.rise = 0;
  r.slant = 0;
  r.origin = 1;
  r.terminator = kEtx;
}

void Default(Reader& r) {
  CloseStroke(r);
  r.relative = false;
  r.pattern = kSolidLine;
  r.pattern_percent = kDefaultPatternPercent;
  ResetLabels(r);
}

void Initialize(Reader& r) {
  Default(r);
  r.pen_down = false;
  r.scaled = false;
  r.p1x = kDefaultP1x;
  r.p1y = kDefaultP1y;
  r.p2x = kDefaultP2x;
  r.p2y = kDefaultP2y;
  std::fill(std::begin(r.pen_width), std::end(r.pen_width), static_cast<float>(kDefaultPenWidthMm));
  r.x = r.y = r.cr_x = r.cr_y = 0;
}

void InputP1P2(Reader& r) {
  double v[4];
  const int n = ReadNumbers(r, v, 4);
  if (n == 0) {
    r.p1x = kDefaultP1x;
    r.p1y = kDefaultP1y;
    r.p2x = kDefaultP2x;
    r.p2y = kDefaultP2y;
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
  }
}

void Scale(Reader& r) {
  double v[4];
  const int n = ReadNumbers(r, v, 4);
  if (n == 0) {
    r.scaled = false;
  } else if (n == 4 && v[0] != v[1] && v[2] != v[3]) {
    r.scaled = true;
    r.sc_x1 = v[0];
    r.sc_x2 = v[1];
    r.sc_y1 = v[2];
    r.sc_y2 = v[3];
  } else {
    ++r.drawing.skipped;
  }
}

void SelectPen(Reader& r) {
  double v[1];
  const int n = ReadNumbers(r, v, 1);
  CloseStroke(r);
  r.pen = n == 0 ? 0 : ToInt(v[0], 0, 255);
}

void LineType(Reader& r) {
  double v[2];
  const int n = ReadNumbers(r, v, 2);
  CloseStroke(r);
  if (n == 0) {
    r.pattern = kSolidLine;
    return;
  }
  const int type = ToInt(std::fabs(v[0]), 0, 1000);
  if (type > 6) {
    r.pattern = kSolidLine;
    ++r.drawing.skipped;
  } else {
    r.pattern = static_cast<std::uint8_t>(type);
  }
  if (n == 2) {
    if (v[1] > 0 && v[1] <= 100) {
      r.pattern_percent = v[1];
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
}

void Slant(Reader& r) {
  double v[1];
  const int n = ReadNumbers(r, v, 1);
  r.slant = n == 0 ? 0 : std::tan(std::clamp(v[0], -85.0, 85.0) * std::numbers::pi / 180);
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
}

void DefineTerminator(Reader& r) {
  if (r.at < r.in.size() && r.in[r.at] != ';') {
    r.terminator = static_cast<unsigned char>(r.in[r.at]);
    ++r.at;
  } else {
    r.terminator = kEtx;
  }
  SkipNumbers(r);  // the mode: whether the terminator is printed; it never is here
}

// ---- labels -------------------------------------------------------------------------

struct Cell {
  double w, h;    // body width and capital height, plotter units
  double dx, dy;  // along the baseline
  double ux, uy;  // up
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
  return cell;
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

// A character is stored in a few bytes but drawn as the strokes of its glyph, which a
// vector picture holds as text like any other: it spends the budget as those strokes would,
// or one byte of a label that never ends would cost a hundred in the picture.
std::size_t CharacterCost(unsigned char code) {
  const Glyph* glyph = GlyphOf(code);
  return sizeof(PlacedChar) + (glyph == nullptr ? 0 : glyph->points.size() * sizeof(PlotPoint));
}

// LB: the text up to the terminator, or to the end of the plot when it has none. CR goes
// back to where the line began, LF down one line, BS back one character: the analyser's
// slashed zero is a "0" struck through by a "/" printed over it.
void Label(Reader& r) {
  CloseStroke(r);
  const Cell cell = CurrentCell(r);
  const double advance = 1.5 * cell.w;
  const double line = 2 * cell.h;
  const double start_x = r.x, start_y = r.y;
  const bool record = r.pen != 0 && Spend(r, sizeof(LabelRun));
  LabelRun run;
  run.first = static_cast<std::uint32_t>(r.drawing.chars.size());
  run.width = static_cast<float>(cell.w);
  run.height = static_cast<float>(cell.h);
  run.dir_x = static_cast<float>(cell.dx);
  run.dir_y = static_cast<float>(cell.dy);
  run.slant = static_cast<float>(r.slant);
  run.width_mm = r.pen_width[r.pen];
  run.pen = static_cast<std::uint8_t>(r.pen);

  double x = r.x, y = r.y;
  double cr_x = x, cr_y = y;
  std::size_t line_first = r.drawing.chars.size();
  double line_length = 0;
  const auto end_line = [&] {
    if (r.origin != 1 && record) {
      Justify(r, line_first, std::max(0.0, line_length - 0.5 * cell.w), cell);
    }
    line_first = r.drawing.chars.size();
    line_length = 0;
  };
  const std::string_view in = r.in;
  while (r.at < in.size()) {
    const auto c = static_cast<unsigned char>(in[r.at++]);
    if (c == r.terminator) break;
    if (c == '\r') {
      end_line();
      x = cr_x;
      y = cr_y;
    } else if (c == '\n') {
      end_line();
      cr_x = Clamp(cr_x - cell.ux * line);
      cr_y = Clamp(cr_y - cell.uy * line);
      x = Clamp(x - cell.ux * line);
      y = Clamp(y - cell.uy * line);
    } else if (c == '\b') {
      x = Clamp(x - cell.dx * advance);
      y = Clamp(y - cell.dy * advance);
    } else if (c >= 32 && c != 127) {
      if (c != ' ' && record && Spend(r, CharacterCost(c))) {
        r.drawing.chars.push_back({static_cast<float>(x), static_cast<float>(y), c});
      }
      x = Clamp(x + cell.dx * advance);
      y = Clamp(y + cell.dy * advance);
      line_length = std::max(line_length, (x - cr_x) * cell.dx + (y - cr_y) * cell.dy);
    }
  }
  end_line();
  if (record) {
    run.count = static_cast<std::uint32_t>(r.drawing.chars.size() - run.first);
    if (run.count > 0) {
      r.drawing.labels.push_back(run);
    } else {
      r.budget += sizeof(LabelRun);
    }
  }
  // Left-justified labels leave the pen behind their last character, as typing does; the
  // others leave it where they were anchored, so that the next label anchors there too.
  if (r.origin == 1) {
    r.x = x;
    r.y = y;
  } else {
    r.x = start_x;
    r.y = start_y;
  }
  r.cr_x = r.origin == 1 ? cr_x : start_x;
  r.cr_y = r.origin == 1 ? cr_y : start_y;
}

// CP: moves by characters and lines of the current cell; with no numbers, CR and LF.
void CharacterPlot(Reader& r) {
  double v[2];
  const int n = ReadNumbers(r, v, 2);
  CloseStroke(r);
  const Cell cell = CurrentCell(r);
  if (n == 0) {
    r.x = r.cr_x = Clamp(r.cr_x - cell.ux * 2 * cell.h);
    r.y = r.cr_y = Clamp(r.cr_y - cell.uy * 2 * cell.h);
  } else if (n == 2) {
    const double along = v[0] * 1.5 * cell.w, up = v[1] * 2 * cell.h;
    r.x = Clamp(r.x + cell.dx * along + cell.ux * up);
    r.y = Clamp(r.y + cell.dy * along + cell.uy * up);
  } else {
    ++r.drawing.skipped;
  }
}

// ---- shapes -------------------------------------------------------------------------

int ChordSteps(double sweep_degrees, double chord_degrees) {
  const double chord = std::clamp(chord_degrees, 0.5, 180.0);
  return std::clamp(static_cast<int>(std::ceil(std::fabs(sweep_degrees) / chord)), 1, 2000);
}

// CI: the circle is drawn around the pen, which stays at its centre.
void Circle(Reader& r) {
  double v[2];
  const int n = ReadNumbers(r, v, 2);
  if (n == 0 || r.pen == 0) {
    if (n == 0) ++r.drawing.skipped;
    return;
  }
  const double radius = Clamp(v[0] * ScaleX(r));
  const int steps = ChordSteps(360, n == 2 ? v[1] : 5);
  CloseStroke(r);
  const double cx = r.x, cy = r.y;
  r.x = Clamp(cx + radius);
  r.y = cy;
  if (OpenStroke(r, false)) {
    for (int i = 1; i <= steps; ++i) {
      const double a = 2 * std::numbers::pi * i / steps;
      AddPoint(r, Clamp(cx + radius * std::cos(a)), Clamp(cy + radius * std::sin(a)));
    }
  }
  CloseStroke(r);
  r.x = cx;
  r.y = cy;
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
  const int steps = ChordSteps(sweep, n == 4 ? v[3] : 5);
  const double radius = std::hypot(r.x - cx, r.y - cy);
  const double begin = std::atan2(r.y - cy, r.x - cx);
  for (int i = 1; i <= steps; ++i) {
    const double a = begin + sweep * std::numbers::pi / 180 * i / steps;
    MoveTo(r, cx + radius * std::cos(a), cy + radius * std::sin(a));
  }
}

// EA, ER, RA, RR: the rectangle between the pen and the corner given.
void Rectangle(Reader& r, bool relative, bool filled) {
  double v[2];
  if (ReadNumbers(r, v, 2) != 2) {
    ++r.drawing.skipped;
    return;
  }
  const double x2 = relative ? Clamp(r.x + v[0] * ScaleX(r)) : UserX(r, v[0]);
  const double y2 = relative ? Clamp(r.y + v[1] * ScaleY(r)) : UserY(r, v[1]);
  const double xs[] = {r.x, x2, x2, r.x, r.x};
  const double ys[] = {r.y, r.y, y2, y2, r.y};
  DrawShape(r, xs, ys, 5, filled);
}

// ---- commands -----------------------------------------------------------------------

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
    case Name('S', 'P'):
      SelectPen(r);
      return;
    case Name('L', 'T'):
      LineType(r);
      return;
    case Name('P', 'W'):
      PenWidth(r);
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
    case Name('L', 'O'):
      LabelOrigin(r);
      return;
    case Name('C', 'P'):
      CharacterPlot(r);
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
    default:
      break;
  }
  if (std::find(std::begin(kIgnored), std::end(kIgnored), name) == std::end(kIgnored)) {
    ++r.drawing.skipped;
  }
  SkipNumbers(r);
}

}  // namespace

Drawing ReadHpgl(std::string_view plot) {
  Reader r;
  r.in = plot;
  r.budget = plot.size() + kBudgetAllowance;
  Initialize(r);
  while (r.at < plot.size()) {
    const auto c = static_cast<unsigned char>(plot[r.at]);
    if (IsSeparator(c)) {
      ++r.at;
      continue;
    }
    if (!IsLetter(c)) {
      while (r.at < plot.size() && !IsSeparator(static_cast<unsigned char>(plot[r.at])) &&
             !IsLetter(static_cast<unsigned char>(plot[r.at]))) {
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

}  // namespace kurvolin
