// The stroke font labels are drawn in: Hershey's simplex roman, the classic pen-plotter
// lettering, read from the font file compiled into the program.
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

// The glyph of a printable ASCII character, or nullptr for any other byte.
const Glyph* GlyphOf(unsigned char code);

}  // namespace kurvolin
