// The stroke font labels are drawn in: Hershey's simplex roman, the classic pen-plotter
// lettering, read from the font files compiled into the program, with the few characters
// of the upper half that instruments print taken from Hershey's Greek, math and symbol sets.
#pragma once

#include <cstdint>
#include <vector>

namespace kurvolin {

// Font units: x to the right of the glyph's centre line, y downward; the baseline lies at
// y = 9 and the top of a capital at y = -12.
inline constexpr int kFontBaseline = 9;
inline constexpr int kFontCapHeight = 21;
inline constexpr int kFontBodyWidth = 14;  // the strokes of "H" lie this far apart

struct GlyphPoint {
  std::int8_t x = 0;
  std::int8_t y = 0;
  bool pen_up = false;  // the pen is lifted before this point
};

struct Glyph {
  int left = 0;  // the glyph's advance as the font has it; labels use the plotter's cell
  int right = 0;
  std::vector<GlyphPoint> points;
};

// A drawing's character codes are Latin-1, where the label's character set put them; the
// C1 range, which Latin-1 leaves to control codes, holds what Latin-1 lacks.
inline constexpr unsigned char kOhmCode = 0x80;
// A character the label's set has no glyph for: an empty box in its cell, so that a label
// shows where a character went missing rather than closing up around it.
inline constexpr unsigned char kMissingCode = 0x81;

// The glyph of a printable ASCII character or of one of the upper-half characters that
// instruments print (degree, micro, plus-minus, ohm, section, superscript one to three),
// the box of kMissingCode, or nullptr for any other code.
const Glyph* GlyphOf(unsigned char code);

// Where a glyph's point lies in its character's cell: `along` the baseline from the
// character's origin (the left end of its baseline) and `up` from there, for a glyph
// scaled from font units by `scale_x` across and `scale_y` up into a body `width` wide,
// leaning by `slant` (a tangent). The reader's clip and the painters place every point by
// this one rule, so that what the window keeps of a letter is what the painters draw.
inline void PlaceGlyphPoint(const Glyph& glyph, const GlyphPoint& g, double scale_x, double scale_y,
                            double width, double slant, double& along, double& up) {
  const double centre = (glyph.left + glyph.right) / 2.0;
  up = (kFontBaseline - g.y) * scale_y;
  along = (g.x - centre) * scale_x + width / 2 + up * slant;
}

}  // namespace kurvolin
