// RenderPicture on every platform, whichever painter the build has: each format is made
// and starts as its kind of file, and a width out of bounds is refused in plain words.
#include "render/picture.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kurvolin {
namespace {

constexpr char kPlot[] = "IN;SP1;PA0,0;PD;PA1000,0,1000,500;PU;PA0,600;LBREF -20.0 dBm\x03";

TEST(PictureFormatsTest, EachFormatIsMade) {
  struct Case {
    PictureFormat format;
    std::string start;
    const char* extension;
  };
  const Case cases[] = {
      {PictureFormat::Png, std::string("\x89PNG\r\n\x1a\n", 8), "png"},
      {PictureFormat::Svg, "<?xml", "svg"},
      {PictureFormat::Pdf, "%PDF-", "pdf"},
  };
  for (const Case& c : cases) {
    PictureOptions options;
    options.format = c.format;
    options.width = 320;
    const Picture picture = RenderPicture(kPlot, options);
    ASSERT_TRUE(picture.made) << c.extension << ": " << picture.error;
    EXPECT_EQ(picture.bytes.substr(0, c.start.size()), c.start) << c.extension;
    EXPECT_EQ(picture.skipped, 0) << c.extension;
    EXPECT_STREQ(PictureExtension(c.format), c.extension);
    // The command line names each format by its ending.
    PictureFormat named = c.format == PictureFormat::Png ? PictureFormat::Pdf : PictureFormat::Png;
    EXPECT_TRUE(PictureFormatNamed(c.extension, &named)) << c.extension;
    EXPECT_EQ(named, c.format) << c.extension;
  }
}

TEST(PictureFormatsTest, BadPlotsAreCountedNotRefused) {
  const Picture picture = RenderPicture("SP1;PD;PA10,10;ZZ;PA1,x;\x01\x02", PictureOptions{});
  EXPECT_TRUE(picture.made) << picture.error;
  // ZZ, the 1 without a partner, the lone letter x, and the run of control bytes.
  EXPECT_EQ(picture.skipped, 4);
}

// Pages of a few rows, fewer than the raster has bands: each still makes its picture.
TEST(PictureFormatsTest, TheSmallestPagesAreMade) {
  for (const int width : {16, 17, 23, 31}) {
    for (const PictureFormat format :
         {PictureFormat::Png, PictureFormat::Svg, PictureFormat::Pdf}) {
      PictureOptions options;
      options.format = format;
      options.width = width;
      const Picture picture = RenderPicture("SP1;PA0,0;PD;PA10000,0;", options);
      EXPECT_TRUE(picture.made) << width << ": " << picture.error;
      EXPECT_FALSE(picture.bytes.empty()) << width;
    }
  }
}

TEST(PictureFormatsTest, WidthOutOfBoundsIsRefused) {
  PictureOptions options;
  options.width = 100000;
  const Picture picture = RenderPicture(kPlot, options);
  EXPECT_FALSE(picture.made);
  EXPECT_EQ(picture.error, "the picture width must lie between 16 and 10000 pixels");
}

}  // namespace
}  // namespace kurvolin
