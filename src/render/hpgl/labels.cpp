// Characters and labels: LB and its cell (SI, SR, ES), direction (DI, DR), lean (SL),
// origin (LO) and terminator (DT); CP's moves by characters; the character sets (CS, CA,
// SS, SA); SM's symbols and UC's own characters.
#include <algorithm>
#include <cmath>

#include "render/hpgl/commands.hpp"
#include "render/stroke_font.hpp"

namespace kurvolin::hpgl {
namespace {

constexpr double kDefaultRelativeWidth = 0.75, kDefaultRelativeHeight = 1.5;
constexpr unsigned char kShiftOut = 14, kShiftIn = 15;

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

Cell CurrentCell(const Plotter& p) {
  const Labels& l = p.labels;
  const Configuration& c = p.config;
  Cell cell{};
  if (l.size_relative) {
    cell.w = Clamp(l.size_w / 100 * (c.p2x - c.p1x));
    cell.h = Clamp(l.size_h / 100 * (c.p2y - c.p1y));
  } else {
    cell.w = Clamp(l.size_w * kUnitsPerCm);
    cell.h = Clamp(l.size_h * kUnitsPerCm);
  }
  double run = l.run, rise = l.rise;
  if (l.dir_relative) {
    run = run / 100 * (c.p2x - c.p1x);
    rise = rise / 100 * (c.p2y - c.p1y);
  }
  const double norm = std::hypot(run, rise);
  cell.dx = norm > 0 && std::isfinite(norm) ? run / norm : 1;
  cell.dy = norm > 0 && std::isfinite(norm) ? rise / norm : 0;
  cell.ux = -cell.dy;
  cell.uy = cell.dx;
  cell.advance = Clamp(1.5 * cell.w * (1 + l.extra_space));
  cell.line = Clamp(2 * cell.h * (1 + l.extra_line));
  return cell;
}

// Moves the characters of one line of a label so that the line stands where LO puts it
// relative to the point the line began at.
void Justify(Plotter& p, std::size_t first, double length, const Cell& cell) {
  const int origin = p.labels.origin % 10;
  const double along = origin <= 3 ? 0 : origin <= 6 ? 0.5 : 1;
  const int row = (origin - 1) % 3;  // 0 bottom, 1 centre, 2 top
  double shift_x = -length * along;
  double shift_y = -cell.h * row * 0.5;
  if (p.labels.origin > 10) {
    shift_x += along == 0 ? cell.w / 2 : along == 1 ? -cell.w / 2 : 0;
    shift_y += row == 0 ? cell.h / 2 : row == 2 ? -cell.h / 2 : 0;
  }
  const double mx = cell.dx * shift_x + cell.ux * shift_y;
  const double my = cell.dy * shift_x + cell.uy * shift_y;
  std::vector<PlacedChar>& chars = p.out.drawing.chars;
  for (std::size_t i = first; i < chars.size(); ++i) {
    chars[i].x = static_cast<float>(Clamp(chars[i].x + mx));
    chars[i].y = static_cast<float>(Clamp(chars[i].y + my));
  }
}

void CharacterSize(Plotter& p, bool relative) {
  double v[2];
  const int n = ReadNumbers(p.scan, v, 2);
  Labels& l = p.labels;
  if (n == 0) {
    l.size_relative = relative;
    l.size_w = relative ? kDefaultRelativeWidth : kDefaultCharWidthCm;
    l.size_h = relative ? kDefaultRelativeHeight : kDefaultCharHeightCm;
  } else if (n == 2) {
    l.size_relative = relative;
    l.size_w = v[0];
    l.size_h = v[1];
  } else {
    ++p.out.drawing.skipped;
  }
}

void Direction(Plotter& p, bool relative) {
  double v[2];
  const int n = ReadNumbers(p.scan, v, 2);
  Labels& l = p.labels;
  if (n == 0) {
    l.dir_relative = relative;
    l.run = 1;
    l.rise = 0;
  } else if (n == 2 && (v[0] != 0 || v[1] != 0)) {
    l.dir_relative = relative;
    l.run = v[0];
    l.rise = v[1];
  } else {
    ++p.out.drawing.skipped;
  }
  p.vectors.cr_x = p.vectors.x;
  p.vectors.cr_y = p.vectors.y;
}

void CharacterSet(Plotter& p, int& set) {
  double v[1];
  const int n = ReadNumbers(p.scan, v, 1);
  set = n == 0 ? 0 : ToInt(v[0], -1, 100000);
}

}  // namespace

// LB: the text up to the terminator, or to the end of the plot when it has none. CR goes
// back to the carriage-return point, which LB itself leaves where moves, LO and DI put it,
// so that several labels make one text; LF goes down one line, the carriage-return point
// with it; BS back one character: the analyser's slashed zero is a "0" struck through by a
// "/" printed over it. SO and SI switch to the alternate character set and back.
void Label(Plotter& p) {
  CloseStroke(p.out);
  Labels& l = p.labels;
  Vectors& pen = p.vectors;
  const Cell cell = CurrentCell(p);
  const Pen drawing_pen = CurrentPen(p);
  const double start_x = pen.x, start_y = pen.y;
  const bool record = drawing_pen.number != 0 && Spend(p.out, sizeof(LabelRun));
  const LabelRun run = NewRun(p.out, drawing_pen, cell, l.slant);

  double x = pen.x, y = pen.y;
  double line_x = x, line_y = y;  // where the current line began
  std::size_t line_first = p.out.drawing.chars.size();
  double line_length = 0;
  const auto end_line = [&] {
    if (l.origin != 1 && record) {
      Justify(p, line_first, std::max(0.0, line_length - (cell.advance - cell.w)), cell);
    }
    line_first = p.out.drawing.chars.size();
    line_length = 0;
  };
  const auto print = [&](unsigned char byte) {
    const unsigned char code = CharacterCode(l.alternate ? l.alternate_set : l.standard_set, byte);
    if (record) PushChar(p.out, x, y, code);
    x = Clamp(x + cell.dx * cell.advance);
    y = Clamp(y + cell.dy * cell.advance);
    line_length = std::max(line_length, (x - line_x) * cell.dx + (y - line_y) * cell.dy);
  };
  Scanner& scan = p.scan;
  while (!AtEnd(scan)) {
    const unsigned char c = Peek(scan);
    ++scan.at;
    if (c == l.terminator) {
      if (l.terminator_printed && c >= 32) print(c);
      break;
    }
    if (c == '\r') {
      end_line();
      x = line_x = pen.cr_x;
      y = line_y = pen.cr_y;
    } else if (c == '\n') {
      end_line();
      pen.cr_x = Clamp(pen.cr_x - cell.ux * cell.line);
      pen.cr_y = Clamp(pen.cr_y - cell.uy * cell.line);
      x = Clamp(x - cell.ux * cell.line);
      y = Clamp(y - cell.uy * cell.line);
      line_x = x;
      line_y = y;
    } else if (c == '\b') {
      x = Clamp(x - cell.dx * cell.advance);
      y = Clamp(y - cell.dy * cell.advance);
    } else if (c == kShiftOut) {
      l.alternate = true;
    } else if (c == kShiftIn) {
      l.alternate = false;
    } else if (c >= 32 && c != 127) {
      print(c);
    }
  }
  end_line();
  if (record) FinishRun(p.out, drawing_pen, run, cell, l.slant, false);
  // Left-justified labels leave the pen behind their last character, as typing does; the
  // others leave it where they were anchored, so that the next label anchors there too.
  if (l.origin == 1) {
    pen.x = x;
    pen.y = y;
  } else {
    pen.x = start_x;
    pen.y = start_y;
  }
}

// SM: the symbol centred on the point the pen just moved to; none on the moves that build
// a polygon.
void PlaceSymbol(Plotter& p) {
  if (p.labels.symbol == 0 || p.lines.pen == 0 || p.polygons.mode) return;
  CloseStroke(p.out);
  if (!Spend(p.out, sizeof(LabelRun))) return;
  const Cell cell = CurrentCell(p);
  const Pen pen = CurrentPen(p);
  const LabelRun run = NewRun(p.out, pen, cell, p.labels.slant);
  const double ox = p.vectors.x - cell.dx * cell.w / 2 - cell.ux * cell.h / 2;
  const double oy = p.vectors.y - cell.dy * cell.w / 2 - cell.uy * cell.h / 2;
  PushChar(p.out, ox, oy, CharacterCode(p.labels.standard_set, p.labels.symbol));
  FinishRun(p.out, pen, run, cell, p.labels.slant, true);
}

void AbsoluteCharacterSize(Plotter& p) { CharacterSize(p, false); }
void RelativeCharacterSize(Plotter& p) { CharacterSize(p, true); }
void AbsoluteDirection(Plotter& p) { Direction(p, false); }
void RelativeDirection(Plotter& p) { Direction(p, true); }

// SL's number is the tangent of the lean: SL1 leans 45 degrees.
void CharacterSlant(Plotter& p) {
  double v[1];
  const int n = ReadNumbers(p.scan, v, 1);
  p.labels.slant = n == 0 ? 0 : std::clamp(v[0], -100.0, 100.0);
}

void ExtraSpace(Plotter& p) {
  double v[2];
  const int n = ReadNumbers(p.scan, v, 2);
  p.labels.extra_space = n >= 1 ? std::clamp(v[0], -100.0, 100.0) : 0;
  p.labels.extra_line = n >= 2 ? std::clamp(v[1], -100.0, 100.0) : 0;
}

void LabelOrigin(Plotter& p) {
  double v[1];
  const int n = ReadNumbers(p.scan, v, 1);
  const int origin = n == 0 ? 1 : ToInt(v[0], 0, 100);
  if ((origin >= 1 && origin <= 9) || (origin >= 11 && origin <= 19)) {
    p.labels.origin = origin;
  } else {
    ++p.out.drawing.skipped;
  }
  p.vectors.cr_x = p.vectors.x;
  p.vectors.cr_y = p.vectors.y;
}

// CP: moves by characters and lines of the current cell, the carriage-return point
// following the lines; with no numbers, CR and LF.
void CharacterPlot(Plotter& p) {
  double v[2];
  const int n = ReadNumbers(p.scan, v, 2);
  CloseStroke(p.out);
  const Cell cell = CurrentCell(p);
  Vectors& pen = p.vectors;
  if (n == 0) {
    pen.x = pen.cr_x = Clamp(pen.cr_x - cell.ux * cell.line);
    pen.y = pen.cr_y = Clamp(pen.cr_y - cell.uy * cell.line);
  } else if (n == 2) {
    const double along = v[0] * cell.advance, up = v[1] * cell.line;
    pen.x = Clamp(pen.x + cell.dx * along + cell.ux * up);
    pen.y = Clamp(pen.y + cell.dy * along + cell.uy * up);
    pen.cr_x = Clamp(pen.cr_x + cell.ux * up);
    pen.cr_y = Clamp(pen.cr_y + cell.uy * up);
  } else {
    ++p.out.drawing.skipped;
  }
}

// DT t[,mode]: mode 0 prints the terminator as the label's last character, 1 (the
// default) does not.
void DefineLabelTerminator(Plotter& p) {
  Scanner& scan = p.scan;
  if (!AtEnd(scan) && Peek(scan) != ';' && Peek(scan) != kEscape) {
    p.labels.terminator = Peek(scan);
    ++scan.at;
  } else {
    p.labels.terminator = kEtx;
  }
  double v[1];
  const int n = ReadNumbers(scan, v, 1);
  p.labels.terminator_printed = n == 1 && v[0] == 0;
}

void StandardCharacterSet(Plotter& p) { CharacterSet(p, p.labels.standard_set); }
void AlternateCharacterSet(Plotter& p) { CharacterSet(p, p.labels.alternate_set); }

void SelectStandardSet(Plotter& p) {
  SkipNumbers(p.scan);
  p.labels.alternate = false;
}

void SelectAlternateSet(Plotter& p) {
  SkipNumbers(p.scan);
  p.labels.alternate = true;
}

void SymbolMode(Plotter& p) {
  Scanner& scan = p.scan;
  p.labels.symbol = 0;
  if (!AtEnd(scan)) {
    const unsigned char c = Peek(scan);
    if (c > ' ' && c != ';' && c != kEscape) {
      p.labels.symbol = c;
      ++scan.at;
    }
  }
  SkipNumbers(scan);
}

// UC: a character of the plot's own, drawn on a grid of four units across a character's
// body and eight up a capital; 99 or more puts the pen down, -99 or less lifts it. The pen
// then stands one character on, as after a label's character.
void UserDefinedCharacter(Plotter& p) {
  const Cell cell = CurrentCell(p);
  const double ox = p.vectors.x, oy = p.vectors.y;
  const double gx = cell.w / 4, gy = cell.h / 8;
  double x = ox, y = oy, pair[2];
  int have = 0;
  bool down = false;
  double value = 0;
  CloseStroke(p.out);
  const Pen pen = CurrentPen(p);
  while (NextNumber(p.scan, value)) {
    if (have == 0 && value >= 99) {
      down = true;
      continue;
    }
    if (have == 0 && value <= -99) {
      down = false;
      CloseStroke(p.out);
      continue;
    }
    pair[have++] = value;
    if (have < 2) continue;
    have = 0;
    const double nx = Clamp(x + cell.dx * pair[0] * gx + cell.ux * pair[1] * gy);
    const double ny = Clamp(y + cell.dy * pair[0] * gx + cell.uy * pair[1] * gy);
    if (down) DrawLine(p.out, pen, x, y, nx, ny);
    x = nx;
    y = ny;
  }
  if (have != 0) ++p.scan.skipped;
  CloseStroke(p.out);
  p.vectors.x = Clamp(ox + cell.dx * cell.advance);
  p.vectors.y = Clamp(oy + cell.dy * cell.advance);
}

}  // namespace kurvolin::hpgl
