// The builder's characters: runs of them in one cell, placed onto the sheet, and those
// that IW's window cuts drawn as the strokes of their glyphs.
#include "render/hpgl/builder.hpp"
#include "render/hpgl/scanner.hpp"
#include "render/stroke_font.hpp"

namespace kurvolin::hpgl {
namespace {

// A character's glyph point, from font units into the plot's frame, as the painters place
// it before RO turns it onto the sheet.
void GlyphPointAt(const Cell& cell, double slant, const Glyph& glyph, const GlyphPoint& g,
                  const PlacedChar& c, double& x, double& y) {
  double along = 0, up = 0;
  PlaceGlyphPoint(glyph, g, cell.w / kFontBodyWidth, cell.h / kFontCapHeight, cell.w, slant, along,
                  up);
  x = c.x + cell.dx * along + cell.ux * up;
  y = c.y + cell.dy * along + cell.uy * up;
}

bool GlyphInWindow(const DrawingBuilder& b, const Cell& cell, double slant, const Glyph& glyph,
                   const PlacedChar& c) {
  for (const GlyphPoint& g : glyph.points) {
    double x = 0, y = 0;
    GlyphPointAt(cell, slant, glyph, g, c, x, y);
    if (!InWindow(b, x, y)) return false;
  }
  return true;
}

// A character that the window cuts is drawn as the strokes of its glyph, cut at the
// window like any other line, in the pen's colour and width and never dashed, as the
// painters draw labels: a plotter lifts its pen at the window's edge in the middle of a
// letter as it does in the middle of a line.
void StrokeGlyph(DrawingBuilder& b, const Pen& pen, const Cell& cell, double slant,
                 const Glyph& glyph, const PlacedChar& c) {
  Pen solid = pen;
  solid.pattern = kSolidLine;
  CloseStroke(b);
  double px = 0, py = 0;
  for (std::size_t i = 0; i < glyph.points.size(); ++i) {
    double x = 0, y = 0;
    GlyphPointAt(cell, slant, glyph, glyph.points[i], c, x, y);
    if (i > 0 && !glyph.points[i].pen_up) {
      DrawLine(b, solid, px, py, x, y);
    } else {
      CloseStroke(b);
    }
    px = x;
    py = y;
  }
  CloseStroke(b);
}

}  // namespace

std::size_t CharacterCost(unsigned char code) {
  const Glyph* glyph = GlyphOf(code);
  return sizeof(PlacedChar) + (glyph == nullptr ? 0 : glyph->points.size() * sizeof(PlotPoint));
}

LabelRun NewRun(const DrawingBuilder& b, const Pen& pen, const Cell& cell, double slant) {
  LabelRun run;
  run.first = static_cast<std::uint32_t>(b.drawing.chars.size());
  run.strokes_before = static_cast<std::uint32_t>(b.drawing.strokes.size());
  run.width = static_cast<float>(cell.w);
  run.height = static_cast<float>(cell.h);
  double dx = cell.dx, dy = cell.dy;
  TurnDirection(b.frame, dx, dy);
  run.dir_x = static_cast<float>(dx);
  run.dir_y = static_cast<float>(dy);
  run.slant = static_cast<float>(slant);
  run.width_mm = pen.width_mm;
  run.color = pen.color;
  run.pen = static_cast<std::uint8_t>(pen.number);
  return run;
}

// The box stands where the character would, and the count keeps the output line from
// hiding that it is missing.
void PushChar(DrawingBuilder& b, double x, double y, unsigned char code) {
  if (code == ' ' || code == kNoBreakSpace) return;
  if (GlyphOf(code) == nullptr) {
    ++b.drawing.skipped;
    code = kMissingCode;
  }
  if (Spend(b, CharacterCost(code))) {
    b.drawing.chars.push_back({static_cast<float>(Clamp(x)), static_cast<float>(Clamp(y)), code});
  }
}

// The characters from run.first on stand in the plot's frame until here.
void FinishRun(DrawingBuilder& b, const Pen& pen, LabelRun run, const Cell& cell, double slant,
               bool symbol) {
  std::vector<PlacedChar>& chars = b.drawing.chars;
  std::size_t kept = run.first;
  for (std::size_t i = run.first; i < chars.size(); ++i) {
    const PlacedChar c = chars[i];
    if (b.window.on) {
      const Glyph* glyph = GlyphOf(c.code);
      if (glyph == nullptr) continue;
      if (!GlyphInWindow(b, cell, slant, *glyph, c)) {
        b.budget += CharacterCost(c.code);
        StrokeGlyph(b, pen, cell, slant, *glyph, c);
        continue;
      }
    }
    const PlotPoint p = OnSheet(b, c.x, c.y);
    chars[kept++] = {p.x, p.y, c.code};
  }
  chars.resize(kept);
  run.count = static_cast<std::uint32_t>(kept - run.first);
  if (run.count == 0) {
    b.budget += sizeof(LabelRun);
    return;
  }
  // Symbols on pen-up moves follow one another in one run.
  if (symbol && !b.drawing.labels.empty()) {
    LabelRun& last = b.drawing.labels.back();
    if (last.first + last.count == run.first && last.strokes_before == run.strokes_before &&
        last.width == run.width && last.height == run.height && last.dir_x == run.dir_x &&
        last.dir_y == run.dir_y && last.slant == run.slant && last.width_mm == run.width_mm &&
        last.color == run.color && last.pen == run.pen) {
      last.count += run.count;
      b.budget += sizeof(LabelRun);
      return;
    }
  }
  b.drawing.labels.push_back(run);
}

}  // namespace kurvolin::hpgl
