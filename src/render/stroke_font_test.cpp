#include "render/stroke_font.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>

namespace kurvolin {
namespace {

// The embedded font's "H": two stems kFontBodyWidth apart from the baseline to the top of
// a capital, and the bar between them.
TEST(StrokeFontTest, CapitalHasTheFontsProportions) {
  const Glyph* h = GlyphOf('H');
  ASSERT_NE(h, nullptr);
  // Three strokes of two points each, hence also the three pen lifts below.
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

int InkWidth(unsigned char code) {
  const Glyph* glyph = GlyphOf(code);
  int min_x = 99, max_x = -99;
  for (const GlyphPoint& p : glyph->points) {
    min_x = std::min<int>(min_x, p.x);
    max_x = std::max<int>(max_x, p.x);
  }
  return max_x - min_x;
}

// A minus as instruments print it: shorter than a digit, at the width of the "*", level
// at the height of the plus's bar, so "-20.83" does not read as a dash.
TEST(StrokeFontTest, MinusIsNoWiderThanTheFontsSmallSigns) {
  ASSERT_EQ(InkWidth('0'), 14);  // the premise: the font's digits
  EXPECT_EQ(InkWidth('-'), InkWidth('*'));
  EXPECT_LT(InkWidth('-'), InkWidth('0'));
  const Glyph* minus = GlyphOf('-');
  ASSERT_EQ(minus->points.size(), 2u);
  EXPECT_EQ(minus->points[0].y, minus->points[1].y);
  EXPECT_EQ(minus->points[0].x, -minus->points[1].x);
  EXPECT_EQ(minus->points[0].y, GlyphOf('+')->points[3].y);
}

constexpr unsigned char kUpperHalf[] = {kOhmCode, kMissingCode, 0xa7, 0xb0, 0xb1,
                                        0xb2,     0xb3,         0xb5, 0xb9};

TEST(StrokeFontTest, PrintableAsciiAndTheInstrumentsUpperHalfHaveGlyphsAndNothingElse) {
  // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
  // loop.
  for (int c = 0; c < 256; ++c) {
    const Glyph* glyph = GlyphOf(static_cast<unsigned char>(c));
    const bool upper =
        std::find(std::begin(kUpperHalf), std::end(kUpperHalf), c) != std::end(kUpperHalf);
    if ((c >= 32 && c <= 126) || upper) {
      ASSERT_NE(glyph, nullptr) << c;
      EXPECT_LT(glyph->left, glyph->right) << c;
      // The space is the one code that GlyphOf returns without strokes; other empty entries come
      // back as nullptr.
      EXPECT_EQ(glyph->points.empty(), c == ' ') << c;
    } else {
      EXPECT_EQ(glyph, nullptr) << c;
    }
  }
}

// The upper-half glyphs come from other Hershey sets: each must stand where its character
// does beside the simplex letters (font y runs downward; the cap top is at -12).
struct Extent {
  // A glyph without points keeps these inverted bounds, and a top of 99 then fails the top_at_most
  // check.
  int min_x = 99, max_x = -99, min_y = 99, max_y = -99;
};
Extent ExtentOf(const Glyph& glyph) {
  Extent e;
  for (const GlyphPoint& p : glyph.points) {
    e.min_x = std::min<int>(e.min_x, p.x);
    e.max_x = std::max<int>(e.max_x, p.x);
    e.min_y = std::min<int>(e.min_y, p.y);
    e.max_y = std::max<int>(e.max_y, p.y);
  }
  return e;
}

struct PlaceCase {
  const char* name;
  unsigned char code;
  // As y runs downward, "at most" is the lower edge of the range on the page: -2, -6 accepts -6 to
  // -2.
  int top_at_most, top_at_least;        // the glyph's highest point
  int bottom_at_most, bottom_at_least;  // and its lowest
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace.
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class UpperHalfTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(UpperHalfTest, StandsWhereTheCharacterDoes) {
  const PlaceCase& c = GetParam();
  const Glyph* glyph = GlyphOf(c.code);
  ASSERT_NE(glyph, nullptr);
  const Extent e = ExtentOf(*glyph);
  EXPECT_LE(e.min_y, c.top_at_most);
  EXPECT_GE(e.min_y, c.top_at_least);
  EXPECT_LE(e.max_y, c.bottom_at_most);
  EXPECT_GE(e.max_y, c.bottom_at_least);
  EXPECT_LE(e.max_x - e.min_x, 2 * kFontBodyWidth);
}

// A superscript digit reaching the baseline at 9 ends at round((9 + 12) * 0.6) - 12 = 1, within -2
// to 2.
const PlaceCase kPlaces[] = {
    {"DegreeIsASmallRingAtTheTop", 0xb0, -12, -12, -2, -6},
    {"PlusMinusStandsOnTheBaseline", 0xb1, -6, -10, 9, 9},
    {"MicroDescends", 0xb5, -4, -6, 16, 12},
    {"OhmIsACapital", kOhmCode, -12, -12, 9, 9},
    {"SectionReachesTheCapTop", 0xa7, -12, -12, 16, 9},
    {"SuperscriptTwoEndsAboveTheBaseline", 0xb2, -12, -12, 2, -2},
    {"SuperscriptOne", 0xb9, -12, -12, 2, -2},
    {"SuperscriptThree", 0xb3, -12, -12, 2, -2},
    {"MissingCharacterBoxFillsTheCapitalsHeight", kMissingCode, -12, -12, 9, 9},
};

INSTANTIATE_TEST_SUITE_P(Glyphs, UpperHalfTest, ::testing::ValuesIn(kPlaces),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) {
                           // GoogleTest takes only letters, digits and underscores here, and each
                           // name must be unique.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kurvolin
