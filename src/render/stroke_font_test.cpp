#include "render/stroke_font.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace kurvolin {
namespace {

// The embedded font's "H": two stems kFontBodyWidth apart from the baseline to the top of
// a capital, and the bar between them.
TEST(StrokeFontTest, CapitalHasTheFontsProportions) {
  const Glyph* h = GlyphOf('H');
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(h->points.size(), 6u);
  int min_x = 99, max_x = -99, min_y = 99, max_y = -99, lifts = 0;
  for (const GlyphPoint& p : h->points) {
    min_x = std::min<int>(min_x, p.x);
    max_x = std::max<int>(max_x, p.x);
    min_y = std::min<int>(min_y, p.y);
    max_y = std::max<int>(max_y, p.y);
    lifts += p.pen_up ? 1 : 0;
  }
  EXPECT_EQ(max_x - min_x, kFontBodyWidth);
  EXPECT_EQ(max_y, kFontBaseline);
  EXPECT_EQ(max_y - min_y, kFontCapHeight);
  EXPECT_EQ(lifts, 3);
}

TEST(StrokeFontTest, EveryPrintableAsciiHasAGlyphAndNothingElse) {
  for (int c = 0; c < 256; ++c) {
    const Glyph* glyph = GlyphOf(static_cast<unsigned char>(c));
    if (c >= 32 && c <= 126) {
      ASSERT_NE(glyph, nullptr) << c;
      EXPECT_LT(glyph->left, glyph->right) << c;
      EXPECT_EQ(glyph->points.empty(), c == ' ') << c;
    } else {
      EXPECT_EQ(glyph, nullptr) << c;
    }
  }
}

}  // namespace
}  // namespace kurvolin
