// A plot as it would come off the plotter: pen strokes, filled areas and placed characters
// in plotter units (0.025 mm, y upward), in the order the plot drew them, with no trace
// left of the commands that made them.
//
// All points stand in one array and all characters in another, so that a plot of a
// million short strokes costs a few bytes per point and not one allocation per stroke.
#pragma once

#include <cstdint>
#include <vector>

namespace kurvolin {

// A plotter unit is 0.025 mm.
inline constexpr double kUnitsPerMm = 40;

struct PlotPoint {
  float x = 0;
  float y = 0;
};

// LT's patterns 1 to 8 are dashes; 0 puts a dot on each point; anything else is solid.
inline constexpr std::uint8_t kSolidLine = 0xff;
inline constexpr std::uint8_t kLastPattern = 8;

// The pen's colour from the palette, unless the plot set it with PC.
inline constexpr std::uint32_t kPaletteColor = 0xffffffff;

// How an area is filled: FP's two rules; None for a line.
enum class ShapeFill : std::uint8_t { None, NonZero, EvenOdd };

struct Stroke {
  std::uint32_t first = 0;  // into Drawing::points
  std::uint32_t count = 0;
  // A filled area of several rings (a polygon with holes): Drawing::ring_ends from
  // ring_first on holds, for each ring, its end as an index into this stroke's points.
  // None: the whole stroke is one ring.
  std::uint32_t ring_first = 0;
  std::uint32_t ring_count = 0;
  float pattern_length = 0;             // plotter units of one repeat of the dash pattern
  float width_mm = 0;                   // pen width
  std::uint32_t color = kPaletteColor;  // 0xRRGGBB when set by PC
  std::uint8_t pen = 1;                 // 1 and up; pen 0 draws nothing and is never recorded
  std::uint8_t pattern = kSolidLine;
  bool adaptive = false;  // each line of the stroke holds a whole number of patterns
  ShapeFill fill = ShapeFill::None;
};

// The characters of one LB (or the symbols SM puts on consecutive points), drawn in one cell
// size and direction, after the strokes that came before them in the plot.
struct LabelRun {
  std::uint32_t first = 0;  // into Drawing::chars
  std::uint32_t count = 0;
  std::uint32_t strokes_before = 0;  // how many of Drawing::strokes are drawn under it
  float width = 0;   // plotter units across one character's body (the cell is 1.5 times that)
  float height = 0;  // plotter units from the baseline to the top of a capital
  float dir_x = 1;   // unit vector along the baseline
  float dir_y = 0;
  float slant = 0;  // tangent of SL's angle
  float width_mm = 0;
  std::uint32_t color = kPaletteColor;
  std::uint8_t pen = 1;
};

struct PlacedChar {
  float x = 0;  // left end of the character's baseline
  float y = 0;
  unsigned char code = 0;  // Latin-1, as stroke_font.hpp says
};

struct Drawing {
  std::vector<PlotPoint> points;
  std::vector<Stroke> strokes;
  std::vector<std::uint32_t> ring_ends;
  std::vector<LabelRun> labels;
  std::vector<PlacedChar> chars;
  // Unknown commands, malformed numbers, junk bytes passed over, and label characters the
  // font has no glyph for (drawn as kMissingCode's box).
  std::int64_t skipped = 0;
  std::int64_t dropped = 0;  // points and characters left out once the memory budget was spent
  // Steps that shapes took (arc points, polygon edges walked, hatch crossings found), kept
  // or not: what the reader's time went to beyond reading the plot's bytes.
  std::int64_t work = 0;
};

}  // namespace kurvolin
