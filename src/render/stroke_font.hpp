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

}  // namespace kurvolin
