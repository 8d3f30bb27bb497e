#include "render/stroke_font.hpp"

#include <array>
#include <cstddef>
#include <string_view>

#include "render/stroke_font_data.hpp"

namespace kurvolin {
namespace {

constexpr unsigned char kFirstCode = 32;  // the file's glyphs are ASCII from the space on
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

}  // namespace

const Glyph* GlyphOf(unsigned char code) {
  static const Font font =
      ParseFont({reinterpret_cast<const char*>(kHersheyFontData), kHersheyFontSize});
  if (code < kFirstCode || code >= kFirstCode + kGlyphs) return nullptr;
  return &font[code - kFirstCode];
}

}  // namespace kurvolin
