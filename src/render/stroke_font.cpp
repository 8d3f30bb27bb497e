#include "render/stroke_font.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "render/stroke_font_data.hpp"

namespace kurvolin {
namespace {

constexpr unsigned char kFirstCode = 32;  // each file's glyphs stand on ASCII from the space on
constexpr std::size_t kGlyphs = 95;

using Font = std::array<Glyph, kGlyphs>;

// The .jhf format: per glyph a 5-column number, a 3-column count of coordinate pairs (the
// first pair being the left and right extent), then the pairs as letters offset from "R";
// " R" lifts the pen. Long glyphs may wrap onto further lines, which are read through.
Font ParseFont(std::string_view file) {
  Font font;
  std::size_t at = 0;
  const auto next = [&]() -> int {  // the next byte of the glyph, line ends skipped
    while (at < file.size() && (file[at] == '\n' || file[at] == '\r')) ++at;
    return at < file.size() ? static_cast<unsigned char>(file[at++]) : -1;
  };
  for (std::size_t g = 0; g < kGlyphs && at < file.size(); ++g) {
    while (at < file.size() && (file[at] == '\n' || file[at] == '\r')) ++at;
    if (file.size() - at < 8) break;
    int count = 0;
    for (std::size_t i = 5; i < 8; ++i) {
      const char c = file[at + i];
      if (c >= '0' && c <= '9') count = count * 10 + (c - '0');
    }
    at += 8;
    Glyph& glyph = font[g];
    bool pen_up = true;
    for (int i = 0; i < count; ++i) {
      const int a = next(), b = next();
      if (a < 0 || b < 0) break;
      if (i == 0) {
        glyph.left = a - 'R';
        glyph.right = b - 'R';
      } else if (a == ' ' && b == 'R') {
        pen_up = true;
      } else {
        glyph.points.push_back(
            {static_cast<std::int8_t>(a - 'R'), static_cast<std::int8_t>(b - 'R'), pen_up});
        pen_up = false;
      }
    }
    // Whatever else stands on the glyph's line.
    while (at < file.size() && file[at] != '\n') ++at;
  }
  return font;
}

Font ParseFont(const unsigned char* data, std::size_t size) {
  return ParseFont({reinterpret_cast<const char*>(data), size});
}

// A superscript digit: the digit at three fifths of its size, its top at a capital's.
Glyph Superscript(const Glyph& digit) {
  constexpr double kShare = 0.6;
  constexpr int kCapTop = kFontBaseline - kFontCapHeight;
  Glyph small;
  small.left = static_cast<int>(std::lround(digit.left * kShare));
  small.right = static_cast<int>(std::lround(digit.right * kShare));
  for (const GlyphPoint& p : digit.points) {
    small.points.push_back(
        {static_cast<std::int8_t>(std::lround(p.x * kShare)),
         static_cast<std::int8_t>(std::lround((p.y - kCapTop) * kShare) + kCapTop), p.pen_up});
  }
  return small;
}

using Table = std::array<Glyph, 256>;

Table MakeTable() {
  const Font simplex = ParseFont(kHersheySimplex, kHersheySimplexSize);
  const Font greek = ParseFont(kHersheyGreek, kHersheyGreekSize);
  const Font math = ParseFont(kHersheyMath, kHersheyMathSize);
  const Font symbols = ParseFont(kHersheySymbols, kHersheySymbolsSize);
  const auto at = [](const Font& font, char c) -> const Glyph& { return font[c - kFirstCode]; };
  Table table;
  for (std::size_t i = 0; i < kGlyphs; ++i) table[kFirstCode + i] = simplex[i];
  // Where each set keeps them, as their glyphs show.
  table[0xb0] = at(math, '`');   // degree
  table[0xb1] = at(math, '!');   // plus-minus
  table[0xb5] = at(greek, 'l');  // micro: the Greek mu
  table[kOhmCode] = at(greek, 'X');
  table[0xa7] = at(symbols, 'i');  // section
  table[0xb9] = Superscript(at(simplex, '1'));
  table[0xb2] = Superscript(at(simplex, '2'));
  table[0xb3] = Superscript(at(simplex, '3'));
  // Hershey's hyphen is as wide as its plus, wider than a digit: in "-20.83" it reads as a
  // dash. Instruments print the minus shorter than a digit, at the width of the "*".
  Glyph& minus = table['-'];
  int star_left = 0, star_right = 0;
  for (const GlyphPoint& p : at(simplex, '*').points) {
    star_left = std::min<int>(star_left, p.x);
    star_right = std::max<int>(star_right, p.x);
  }
  for (GlyphPoint& p : minus.points) {
    p.x = static_cast<std::int8_t>(p.x < 0 ? star_left : star_right);
  }
  // From the baseline to a capital's top, about as wide as an "H".
  constexpr auto kTop = static_cast<std::int8_t>(kFontBaseline - kFontCapHeight);
  constexpr auto kBottom = static_cast<std::int8_t>(kFontBaseline);
  Glyph& box = table[kMissingCode];
  box.left = -8;
  box.right = 8;
  box.points = {{-6, kBottom, true},
                {6, kBottom, false},
                {6, kTop, false},
                {-6, kTop, false},
                {-6, kBottom, false}};
  return table;
}

}  // namespace

const Glyph* GlyphOf(unsigned char code) {
  static const Table table = MakeTable();
  const Glyph& glyph = table[code];
  if (code != ' ' && glyph.points.empty()) return nullptr;
  return &glyph;
}

}  // namespace kurvolin
