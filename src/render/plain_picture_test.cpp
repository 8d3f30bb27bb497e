// The own painters (the Windows build's) against Qt's PNG of every repaired fixture, read
// back as the picture tests read Qt's: PNG decoded, SVG through Qt's SVG renderer, PDF
// through poppler's pdftoppm.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdlib>

#include "render/hpgl_reader.hpp"
#include "render/picture.hpp"
#include "render/plain_painter.hpp"
#include "testing/ink_compare.hpp"
#include "testing/picture_readback.hpp"
#include "testing/plot_fixtures.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

// The width must be the one RenderPicture takes by default, since the test asks for equal sizes.
std::string Plain(const std::string& plot, PictureFormat format) {
  const Drawing drawing = ReadHpgl(plot);
  const Page page = FitPage(drawing, kDefaultPictureWidth, true);
  std::string bytes, error;
  EXPECT_TRUE(PaintPlain(drawing, page, format, bytes, error)) << error;
  return bytes;
}

class PlainPictureTest : public ::testing::TestWithParam<RepairFixture> {};

TEST_P(PlainPictureTest, MatchesQtsPicture) {
  const std::string& plot = GetParam().expected;
  PictureOptions options;
  // One Qt picture, made with the default options, is the measure for all three formats.
  const QImage qt = DecodeImage(RenderPicture(plot, options).bytes);
  ASSERT_FALSE(qt.isNull());
  const QImage png = DecodeImage(Plain(plot, PictureFormat::Png));
  const QImage svg = SvgImage(Plain(plot, PictureFormat::Svg));
  const QImage pdf = PdfImage(Plain(plot, PictureFormat::Pdf));
  for (const auto& [name, image] :
       {std::pair{"png", png}, std::pair{"svg", svg}, std::pair{"pdf", pdf}}) {
    // ASSERT leaves the whole test: after a wrong size the remaining formats go uncompared.
    ASSERT_EQ(image.size(), qt.size()) << name;
    const Match match = MatchInk(image, qt, 2);
    // Each share catches what the other misses: stray ink of ours lowers this one, while strokes
    // we left out lower only the next, as the ink we did draw still lies near Qt's.
    EXPECT_GE(match.ours_near_theirs, 0.95) << "share of the plain " << name << " near Qt's";
    EXPECT_GE(match.theirs_near_ours, 0.95) << "share of Qt's near the plain " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PlainPictureTest, ::testing::ValuesIn(RepairFixtures()),
                         [](const ::testing::TestParamInfo<RepairFixture>& info) {
                           // The fixture's name becomes part of the test's name, so it must be
                           // unique and hold only letters, digits and underscores.
                           return info.param.name;
                         });

}  // namespace
}  // namespace kurvolin
