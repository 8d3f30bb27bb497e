// The own painters' files are well formed wherever they are built (the Windows build has no
// other); whether they look right is held against Qt's pictures in plain_picture_test.cpp.
#include "render/plain_painter.hpp"

#include <gtest/gtest.h>

#include <string>

#include "render/hpgl_reader.hpp"

namespace kurvolin {
namespace {

// Pen 1 draws an open corner; pen 2 draws a patterned line, a filled rectangle and a one-letter
// label, whose text the \x03 byte ends.
constexpr char kPlot[] =
    "IN;SP1;PA0,0;PD;PA1000,0,1000,500;PU;SP2;LT2;PA0,500;PD;PA1000,0;PU;"
    "RA100,100;PA0,600;LBA\x03";

// EXPECT, since ASSERT cannot return from a function with a result; a failed painting still hands
// back its bytes.
std::string Paint(PictureFormat format, int width) {
  const Drawing drawing = ReadHpgl(kPlot);
  const Page page = FitPage(drawing, width, true);
  std::string bytes, error;
  EXPECT_TRUE(PaintPlain(drawing, page, format, bytes, error)) << error;
  return bytes;
}

// Most significant byte first, as PNG stores integers: 00 00 01 2c gives 1 * 256 + 44 = 300.
// Without the unsigned cast a byte from 0x80 up could sign-extend over those already gathered.
std::uint32_t Big32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

TEST(PlainPainterTest, PngHasItsSignatureAndSize) {
  const std::string png = Paint(PictureFormat::Png, 300);
  // The signature's 8 bytes and the IHDR chunk's 25; the fixed offsets below need them.
  ASSERT_GT(png.size(), 33u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(Big32(png, 16), 300u);
  EXPECT_EQ(Big32(png, 20), static_cast<std::uint32_t>(FitPage(ReadHpgl(kPlot), 300, true).height));
  // IEND carries no data, so its type and CRC are the last 8 bytes.
  EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
}

TEST(PlainPainterTest, SvgNamesItsSizeAndUsesPointsNotCommas) {
  const std::string svg = Paint(PictureFormat::Svg, 300);
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("width=\"300\""), std::string::npos);
  EXPECT_NE(svg.find("stroke=\"#cc0000\""), std::string::npos);  // pen 2
  EXPECT_NE(svg.find("fill=\"#cc0000\""), std::string::npos);    // the filled rectangle, pen 2 too
  // Bans commas even between coordinates, so that a locale's decimal comma cannot hide among them.
  EXPECT_EQ(svg.find(','), std::string::npos);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

// Every object stands at the offset its cross-reference table gives.
TEST(PlainPainterTest, PdfCrossReferencesPointAtTheirObjects) {
  const std::string pdf = Paint(PictureFormat::Pdf, 300);
  EXPECT_EQ(pdf.rfind("%PDF-1.4", 0), 0u);
  const std::size_t start = pdf.rfind("startxref\n");
  ASSERT_NE(start, std::string::npos);
  const std::size_t xref = std::stoul(pdf.substr(start + 10));
  ASSERT_EQ(pdf.substr(xref, 4), "xref");
  for (int object = 1; object <= 5; ++object) {
    // Entries are 20 bytes each and entry 0 heads the free list, so object 1 stands at xref + 9 +
    // 20.
    const std::size_t entry = xref + std::string("xref\n0 6\n").size() + 20 * object;
    const std::size_t offset = std::stoul(pdf.substr(entry, 10));
    EXPECT_EQ(pdf.substr(offset, std::to_string(object).size() + 6),
              std::to_string(object) + " 0 obj")
        << object;
  }
  EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
}

}  // namespace
}  // namespace kurvolin
