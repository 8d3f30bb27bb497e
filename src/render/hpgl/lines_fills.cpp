// Lines and fills: the pen (SP), its line type (LT), width (PW) and colour (PC), and the
// fill type of areas (FT).
#include <algorithm>
#include <cmath>
#include <iterator>

#include "render/hpgl/commands.hpp"

namespace kurvolin::hpgl {
namespace {

double PatternLength(const Plotter& p) {
  if (p.lines.pattern_mm > 0) return p.lines.pattern_mm * kUnitsPerMm;
  return p.lines.pattern_percent / 100 * p.config.diagonal;
}

}  // namespace

Pen CurrentPen(const Plotter& p) {
  const LinesAndFills& lines = p.lines;
  Pen pen;
  pen.number = lines.pen;
  pen.pattern = lines.pattern;
  pen.adaptive = lines.adaptive;
  pen.pattern_length = static_cast<float>(Clamp(PatternLength(p)));
  pen.width_mm = lines.pen_width[lines.pen];
  pen.color = lines.pen_color[lines.pen];
  return pen;
}

Fill CurrentFill(const Plotter& p) {
  Fill fill;
  fill.type = p.lines.fill_type;
  fill.spacing = p.lines.hatch_spacing > 0 ? p.lines.hatch_spacing : 0.01 * p.config.diagonal;
  fill.angle = p.lines.hatch_angle;
  return fill;
}

void SelectPen(Plotter& p) {
  double v[1];
  const int n = ReadNumbers(p.scan, v, 1);
  CloseStroke(p.out);
  p.lines.pen = n == 0 ? 0 : ToInt(v[0], 0, 255);
}

// LT type[,length[,mode]]: a negative type fits whole patterns into each line; mode 1
// gives the length in millimetres, not in percent of the P1-P2 diagonal.
void LineType(Plotter& p) {
  double v[3];
  const int n = ReadNumbers(p.scan, v, 3);
  CloseStroke(p.out);
  LinesAndFills& lines = p.lines;
  if (n == 0) {
    lines.pattern = kSolidLine;
    lines.adaptive = false;
    return;
  }
  const int type = ToInt(std::fabs(v[0]), 0, 1000);
  lines.adaptive = v[0] < 0;
  if (type > kLastPattern) {
    lines.pattern = kSolidLine;
    ++p.out.drawing.skipped;
  } else {
    lines.pattern = static_cast<std::uint8_t>(type);
  }
  if (n >= 2) {
    const bool mm = n == 3 && v[2] == 1;
    if (v[1] > 0 && (mm || v[1] <= 100)) {
      lines.pattern_percent = mm ? lines.pattern_percent : v[1];
      lines.pattern_mm = mm ? v[1] : 0;
    } else {
      ++p.out.drawing.skipped;
    }
  }
}

void PenWidth(Plotter& p) {
  double v[2];
  const int n = ReadNumbers(p.scan, v, 2);
  CloseStroke(p.out);
  const auto width = static_cast<float>(n == 0 ? kDefaultPenWidthMm : std::clamp(v[0], 0.0, 100.0));
  if (n == 2) {
    p.lines.pen_width[ToInt(v[1], 0, 255)] = width;
  } else {
    std::fill(std::begin(p.lines.pen_width), std::end(p.lines.pen_width), width);
  }
}

// PC pen,red,green,blue on the range 0 to 255; PC pen alone gives the pen its palette
// colour back, PC alone every pen.
void AssignPenColor(Plotter& p) {
  double v[4];
  const int n = ReadNumbers(p.scan, v, 4);
  CloseStroke(p.out);
  std::uint32_t* colors = p.lines.pen_color;
  if (n == 0) {
    std::fill(colors, colors + std::size(p.lines.pen_color), kPaletteColor);
  } else if (n == 1) {
    colors[ToInt(v[0], 0, 255)] = kPaletteColor;
  } else if (n == 4) {
    std::uint32_t rgb = 0;
    for (int i = 1; i < 4; ++i) rgb = (rgb << 8) | static_cast<std::uint32_t>(ToInt(v[i], 0, 255));
    colors[ToInt(v[0], 0, 255)] = rgb;
  } else {
    ++p.out.drawing.skipped;
  }
}

void FillType(Plotter& p) {
  double v[3];
  const int n = ReadNumbers(p.scan, v, 3);
  const int type = n == 0 ? 1 : ToInt(v[0], 0, 100);
  if (type != 1 && type != 2 && type != 3 && type != 4 && type != 10 && type != 11) {
    ++p.out.drawing.skipped;
    return;
  }
  LinesAndFills& lines = p.lines;
  lines.fill_type = type;
  if ((type == 3 || type == 4) && n >= 2) {
    const double spacing = std::fabs(v[1] * ScaleX(p));
    lines.hatch_spacing = spacing > 0 ? spacing : 0;
    if (n == 3) lines.hatch_angle = v[2];
  }
}

// The spacing of a solid fill's lines, which here is solid paint.
void PenThickness(Plotter& p) { SkipNumbers(p.scan); }

}  // namespace kurvolin::hpgl
