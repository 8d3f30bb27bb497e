// Pictures as other programs see them: our PNG against hp2xx's drawing of the same plot,
// our SVG read back by librsvg's rsvg-convert and our PDF by poppler's pdftoppm, each
// against our PNG. No QGuiApplication exists in this process, and none is needed.
#include "render/picture.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

#include <cstdlib>
#include <string>

#include "render/hpgl_reader.hpp"
#include "render/page.hpp"
#include "testing/file_helpers.hpp"
#include "testing/ink_compare.hpp"
#include "testing/picture_readback.hpp"
#include "testing/plot_fixtures.hpp"
#include "testing/repair_test_helpers.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

// Strokes against hp2xx's; the picture's formats against each other.
constexpr double kNearShare = 0.99;
constexpr int kNearPixels = 2;

Picture Render(std::string_view plot, PictureFormat format, bool labels = true,
               int width = kDefaultPictureWidth) {
  PictureOptions options;
  options.format = format;
  options.draw_labels = labels;
  options.width = width;
  return RenderPicture(plot, options);
}

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

// The plot with every label taken out, for a drawing of its strokes alone.
std::string WithoutLabels(std::string_view plot) {
  std::string strokes;
  for (std::size_t at = 0; at < plot.size();) {
    if (plot.substr(at, 2) == "LB") {
      const std::size_t end = plot.find('\x03', at + 2);
      if (end == std::string_view::npos) break;
      at = end + 1;
    } else {
      strokes += plot[at++];
    }
  }
  return strokes;
}

// hp2xx's PNG at about our width (200 dots per inch on its 200 mm page).
QImage Hp2xxImage(std::string_view plot) {
  TempFolder folder;
  WriteWholeFile(folder / "plot.plt", plot);
  if (!Run("cd '" + folder.Name() +
           "' && hp2xx -q -m png -d 200 -f hp2xx.png plot.plt </dev/null >/dev/null 2>&1")) {
    return {};
  }
  return DecodeImage(ReadWholeFile(folder / "hp2xx.png"));
}

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    ASSERT_EQ(
        std::system("command -v hp2xx >/dev/null 2>&1 && command -v pdftoppm >/dev/null 2>&1 && "
                    "command -v rsvg-convert >/dev/null 2>&1"),
        0)
        << "hp2xx, pdftoppm or rsvg-convert is missing; tools/install-deps.sh installs them";
  }
};

TEST_F(PictureTest, EveryFormatIsMadeAndReadsBack) {
  const std::string& plot = Fixture("PlotCorrected").expected;
  const Picture png = Render(plot, PictureFormat::Png);
  ASSERT_TRUE(png.made) << png.error;
  const QImage image = DecodeImage(png.bytes);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), kDefaultPictureWidth);
  EXPECT_EQ(image.height(), FitPage(ReadHpgl(plot), kDefaultPictureWidth, true).height);
  EXPECT_EQ(png.skipped, 0);

  const Picture svg = Render(plot, PictureFormat::Svg);
  ASSERT_TRUE(svg.made) << svg.error;
  EXPECT_EQ(SvgImage(svg.bytes).size(), image.size());

  const Picture pdf = Render(plot, PictureFormat::Pdf);
  ASSERT_TRUE(pdf.made) << pdf.error;
  EXPECT_EQ(pdf.bytes.substr(0, 5), "%PDF-");
  EXPECT_EQ(PdfImage(pdf.bytes).size(), image.size());
  EXPECT_STREQ(PictureExtension(PictureFormat::Pdf), "pdf");
}

TEST_F(PictureTest, WidthIsHonouredWithinBounds) {
  const std::string& plot = Fixture("PlotCorrected").expected;
  EXPECT_EQ(DecodeImage(Render(plot, PictureFormat::Png, true, 400).bytes).width(), 400);
  for (const int width : {0, kLeastPictureWidth - 1, kMostPictureWidth + 1, -5}) {
    const Picture picture = Render(plot, PictureFormat::Png, true, width);
    EXPECT_FALSE(picture.made) << width;
    EXPECT_EQ(picture.error, "the picture width must lie between 16 and 10000 pixels");
    EXPECT_TRUE(picture.bytes.empty());
  }
}

// The cell of the zero in "REF -20.0 dBm": the analyser's slashed zero is a "0" with a "/"
// printed over it, whose stroke runs through the middle of the zero, where a plain zero has
// none. Found on the page from where the plot puts the label.
long InkInZerosMiddle(const std::string& plot) {
  const Picture picture = Render(plot, PictureFormat::Png);
  const InkMap ink = InkOf(DecodeImage(picture.bytes));
  const Page page = FitPage(ReadHpgl(plot), kDefaultPictureWidth, true);
  // "REF -2" at x = 1270 in cells of 114 units; a default character body is 76 x 108.
  const double cx = 1270 + 6 * 114 + 38, cy = 6650 + 54;
  const double px = page.offset_x + (cx - page.min_x) * page.scale;
  const double py = page.height - (page.offset_y + (cy - page.min_y) * page.scale);
  const int half_w = static_cast<int>(76 * 0.2 * page.scale),
            half_h = static_cast<int>(108 * 0.2 * page.scale);
  long count = 0;
  for (int y = static_cast<int>(py) - half_h; y <= static_cast<int>(py) + half_h; ++y) {
    for (int x = static_cast<int>(px) - half_w; x <= static_cast<int>(px) + half_w; ++x) {
      count += ink.At(x, y) ? 1 : 0;
    }
  }
  return count;
}

TEST_F(PictureTest, SlashedZeroIsStruckUntilRepaired) {
  const RepairFixture& f = Fixture("PlotCorrectionOff");
  ASSERT_NE(f.input.find("REF -2\x03LB0\x08/\x03;;LB.\x03LB0"), std::string::npos);
  ASSERT_NE(f.expected.find("REF -20.0 dBm"), std::string::npos);
  EXPECT_GT(InkInZerosMiddle(f.input), 4);
  EXPECT_EQ(InkInZerosMiddle(f.expected), 0);
  // The premise: the plain zero itself is there, around the middle.
  const Drawing repaired = ReadHpgl(f.expected);
  bool zero_there = false;
  for (const PlacedChar& c : repaired.chars)
    zero_there |= c.code == '0' && c.x == 1954 && c.y == 6650;
  EXPECT_TRUE(zero_there);
}

// The premise of the comparison: a drawing with strokes that the other lacks falls short.
TEST_F(PictureTest, ComparisonTellsDifferentStrokesApart) {
  const std::string& plot = Fixture("PlotCorrected").expected;
  const QImage ours = DecodeImage(Render(plot, PictureFormat::Png, false).bytes);
  const QImage crossed = Hp2xxImage(WithoutLabels(plot) +
                                    "PA1270,900;PD;PA8490,6547;PU;PA1270,6547;PD;PA8490,900;PU;");
  ASSERT_FALSE(crossed.isNull());
  const Match match = MatchInk(ours, crossed, kNearPixels);
  EXPECT_GE(match.ours_near_theirs, kNearShare);
  EXPECT_LT(match.theirs_near_ours, kNearShare);
}

class FixturePictureTest : public PictureTest,
                           public ::testing::WithParamInterface<RepairFixture> {};

TEST_P(FixturePictureTest, StrokesMatchHp2xx) {
  const std::string& plot = GetParam().expected;
  const Picture ours = Render(plot, PictureFormat::Png, false);
  ASSERT_TRUE(ours.made) << ours.error;
  const QImage theirs = Hp2xxImage(WithoutLabels(plot));
  ASSERT_FALSE(theirs.isNull());
  const QImage our_image = DecodeImage(ours.bytes);
  // The premise: both drew something, and labels are left out of both.
  ASSERT_GT(InkCount(InkOf(our_image)), 1000);
  ASSERT_GT(InkCount(InkOf(theirs)), 1000);
  ASSERT_EQ(WithoutLabels(plot).find("LB"), std::string::npos);
  const Match match = MatchInk(our_image, theirs, kNearPixels);
  EXPECT_GE(match.ours_near_theirs, kNearShare) << "share of ours near hp2xx's";
  EXPECT_GE(match.theirs_near_ours, kNearShare) << "share of hp2xx's near ours";
}

TEST_P(FixturePictureTest, SvgAndPdfMatchThePng) {
  const std::string& plot = GetParam().expected;
  const QImage png = DecodeImage(Render(plot, PictureFormat::Png).bytes);
  const QImage svg = SvgImage(Render(plot, PictureFormat::Svg).bytes);
  const QImage pdf = PdfImage(Render(plot, PictureFormat::Pdf).bytes);
  ASSERT_FALSE(png.isNull());
  ASSERT_FALSE(svg.isNull());
  ASSERT_FALSE(pdf.isNull());
  for (const auto& [name, image] : {std::pair{"svg", svg}, std::pair{"pdf", pdf}}) {
    const Match match = MatchInk(image, png, kNearPixels);
    EXPECT_GE(match.ours_near_theirs, kNearShare) << "share of the " << name << " near the png";
    EXPECT_GE(match.theirs_near_ours, kNearShare) << "share of the png near the " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixturePictureTest, ::testing::ValuesIn(RepairFixtures()),
                         [](const ::testing::TestParamInfo<RepairFixture>& info) {
                           return info.param.name;
                         });

// Inputs no plot should be: each still gives a picture of what could be read.
struct BadInput {
  const char* name;
  std::string (*make)();
};

std::string Junk() {
  std::string bytes(1 << 20, '\0');
  std::uint32_t state = 12345;
  for (char& c : bytes) {
    state = state * 1664525u + 1013904223u;
    c = static_cast<char>(state >> 24);
  }
  return bytes;
}

// A trace on one line of 100 MiB, as a capture that never saw a line end might hold.
std::string HundredMiBLine() {
  std::string plot = "SP1;PA1000,3000;PD;PA";
  plot.reserve((std::size_t{100} << 20) + 64);
  std::uint32_t state = 1;
  for (long i = 0; plot.size() < (std::size_t{100} << 20); ++i) {
    state = state * 1664525u + 1013904223u;
    plot += std::to_string(1000 + i / 1000) + "," + std::to_string(3000 + (state >> 28)) + ",";
  }
  return plot + "1000,3000;";
}

std::string HugeCoordinates() {
  return "SP1;PA-2147483648,2147483647;PD;PA2147483648,-2147483649,0,0;"
         "PA99999999999999999999999999,-99999999999999999999999999;PR9e18,-9;PU;"
         "IP-2147483648,-2147483648,2147483647,2147483647;SC0,1,0,1;PA1,1;PD;PA0.5,0.5;"
         "SR1e30,-1e30;LBBIG\x03SI0.0000001,0.0000001;LBSMALL\x03CI2147483647;";
}

std::string LabelWithoutTerminator() {
  return "SP1;PA0,0;PD;PA1000,1000;PU;LB" + std::string(1 << 20, 'A');
}

std::string MillionPenDownPoints() {
  std::string plot = "SP1;PA0,0;PD;PA";
  for (long long i = 1; i <= 1000000; ++i)
    plot += std::to_string(i % 20000) + "," + std::to_string((i * 7919) % 5000) + ",";
  return plot + "0,0;";
}

std::string Empty() { return ""; }

const BadInput kBadInputs[] = {
    {"BinaryJunk", Junk},
    {"HundredMiBLine", HundredMiBLine},
    {"HugeCoordinates", HugeCoordinates},
    {"LabelWithoutTerminator", LabelWithoutTerminator},
    {"MillionPenDownPoints", MillionPenDownPoints},
    {"Empty", Empty},
};

void PrintTo(const BadInput& input, std::ostream* os) { *os << input.name; }

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, GivesAPicture) {
  const std::string plot = GetParam().make();
  const Picture picture = Render(plot, PictureFormat::Png);
  ASSERT_TRUE(picture.made) << picture.error;
  const QImage image = DecodeImage(picture.bytes);
  EXPECT_EQ(image.width(), kDefaultPictureWidth);
  EXPECT_GT(image.height(), 0);
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadInputTest, ::testing::ValuesIn(kBadInputs),
                         [](const ::testing::TestParamInfo<BadInput>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace kurvolin
