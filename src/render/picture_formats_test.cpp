// RenderPicture on every platform, whichever painter the build has: each format is made
// and starts as its kind of file, and a width out of bounds is refused in plain words.
#include "render/picture.hpp"

#include <gtest/gtest.h>

#include <cstdint>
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

std::string Repeated(const std::string& piece, int times) {
  std::string plot;
  for (int i = 0; i < times; ++i) plot += piece;
  return plot;
}

// Plots no instrument writes, each made to cost far more than its size: the reader's steps
// stay within what each command may take, the memory within three times the input and
// 100 MiB, and every format leaves out the same (or nothing).
TEST(PictureFormatsTest, HostilePlotsStayWithinTheirBudgets) {
  std::string polygon = "SP1;PA0,0;PM0;PD";
  for (int i = 0; i < 4000; ++i)
    polygon += std::to_string(i % 2 == 0 ? i : 0) + "," + std::to_string(i) + ",";
  polygon += "0,0;PM2;FT3,100000;";
  struct Case {
    const char* name;
    std::string plot;
    std::int64_t most_work;  // the reader's steps, at most
  };
  const Case cases[] = {
      // 999 degrees at the finest chord: the size of the arc asks for 63 steps, not 1998.
      {"SmallArcs", "SP1;PA0,0;PD;" + Repeated("AR9,9,999,0;", 20000), 20000 * 63},
      {"ArcsOfNoSize", "SP1;PA0,0;PD;" + Repeated("AR0,0,999,0;", 20000), 0},
      {"CirclesOfNoSize", "SP1;PA0,0;" + Repeated("CI0;", 20000), 20000},
      {"WedgesOfNoSize", "SP1;PA0,0;" + Repeated("WG0,0,360;EW0,0,90;", 10000), 20000},
      // A hair's spacing over a whole page: 143,000 lines of three edges' work each.
      {"FineHatching", "SP1;FT3,0.1,1;PA0,0;RA10000,7000;", 150000},
      {"ZoomedCircles", "SP1;PA5000,3500;" + Repeated("CI3;", 10000), 10000 * 12},
      // Edges of a large polygon walked again and again: the work budget ends them, where
      // the drawing's budget does not when nothing is kept.
      {"RepeatedHatches", polygon + Repeated("FP;", 200000), (std::int64_t{1} << 24) + 4 * 2000000},
      {"RepeatedEdges", polygon + Repeated("EP;", 100000), (std::int64_t{1} << 24) + 4 * 1000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::int64_t dropped = -1;
    for (const PictureFormat format :
         {PictureFormat::Png, PictureFormat::Svg, PictureFormat::Pdf}) {
      PictureOptions options;
      options.format = format;
      options.width = 800;
      const Picture picture = RenderPicture(c.plot, options);
      ASSERT_TRUE(picture.made) << picture.error;
      EXPECT_LE(picture.work, c.most_work) << PictureExtension(format);
      EXPECT_LE(picture.memory,
                3 * static_cast<std::int64_t>(c.plot.size()) + (std::int64_t{100} << 20))
          << PictureExtension(format);
      if (dropped >= 0) {
        EXPECT_EQ(picture.dropped, dropped) << PictureExtension(format);
      }
      dropped = picture.dropped;
    }
  }
}

// Points that fall on the one before at the vector formats' resolution add no step of no
// length; a dot keeps the one that draws it.
TEST(PictureFormatsTest, StepsOfNoLengthAreNotWritten) {
  PictureOptions options;
  options.format = PictureFormat::Svg;
  options.width = 800;
  const Picture picture =
      RenderPicture("SP1;PA0,0;PD;PA1000,0,1000,0,1000,0.001,2000,0;PU;PA0,100;CI0;", options);
  ASSERT_TRUE(picture.made) << picture.error;
  std::size_t zero = 0;
  for (std::size_t at = picture.bytes.find("l0 0"); at != std::string::npos;
       at = picture.bytes.find("l0 0", at + 1)) {
    ++zero;
  }
  EXPECT_EQ(zero, 1u);  // the dot's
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
