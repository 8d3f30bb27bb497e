#include "render/hpgl/scanner.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace kurvolin::hpgl {
namespace {

// A decimal fraction is its digits times a power of ten from the C library's pow, which
// MinGW's gives a few units in the last place away from glibc's: near enough, not equal.
void ExpectNear(double value, double expected, const std::string& what) {
  EXPECT_NEAR(value, expected, 1e-13 * std::max(1.0, std::fabs(expected))) << what;
}

Scanner ScannerOf(const std::string& text) {
  Scanner scan;
  scan.in = text;
  return scan;
}

// The parameters of one command, as the numbers up to its end and the byte it ends at.
struct NumbersCase {
  const char* name;
  std::string parameters;
  std::vector<double> numbers;
  long skipped;
  char stops_at;  // 0: the plot's end
};

void PrintTo(const NumbersCase& c, std::ostream* os) { *os << c.name; }

class NumbersTest : public ::testing::TestWithParam<NumbersCase> {};

TEST_P(NumbersTest, ReadsToTheCommandsEnd) {
  const NumbersCase& c = GetParam();
  Scanner scan = ScannerOf(c.parameters);
  std::vector<double> numbers;
  double value = 0;
  while (NextNumber(scan, value)) numbers.push_back(value);
  ASSERT_EQ(numbers.size(), c.numbers.size());
  for (std::size_t i = 0; i < numbers.size(); ++i) ExpectNear(numbers[i], c.numbers[i], c.name);
  EXPECT_EQ(scan.skipped, c.skipped);
  if (c.stops_at == 0) {
    EXPECT_TRUE(AtEnd(scan));
  } else {
    ASSERT_FALSE(AtEnd(scan));
    EXPECT_EQ(Peek(scan), static_cast<unsigned char>(c.stops_at));
  }
}

const NumbersCase kNumbers[] = {
    {"Commas", "10,20", {10, 20}, 0, 0},
    {"SpacesAndLineEnds", " 10 \r\n 20\t30", {10, 20, 30}, 0, 0},
    {"EmptyBetweenCommas", "1,,2", {1, 2}, 0, 0},
    {"Signs", "-1.5,+2", {-1.5, 2}, 0, 0},
    {"FractionWithoutInteger", ".25,-.5", {0.25, -0.5}, 0, 0},
    {"TrailingPoint", "7.", {7}, 0, 0},
    {"SignWithoutDigits", "--5", {-5}, 1, 0},
    {"PointAlone", ". 3", {3}, 1, 0},
    {"JunkCountedOncePerRun", "12#$%3", {12, 3}, 1, 0},
    {"EndsAtSemicolon", "5;6", {5}, 0, ';'},
    {"EndsAtTheNextCommand", "5,6PA7", {5, 6}, 0, 'P'},
    // A letter ends the numbers: there is no exponent.
    {"NoExponent", "1e3", {1}, 0, 'e'},
    {"EndsAtAnEscape", "5\x1b.Y", {5}, 0, '\x1b'},
    {"FarBeyondAnyPlotterIsClamped",
     "1" + std::string(500, '0') + ",-1" + std::string(20, '0'),
     {1e12, -1e12},
     0,
     0},
};

INSTANTIATE_TEST_SUITE_P(Numbers, NumbersTest, ::testing::ValuesIn(kNumbers),
                         [](const ::testing::TestParamInfo<NumbersCase>& info) {
                           return std::string(info.param.name);
                         });

// Digits beyond what a double holds are read and let go; leading zeros hold nothing.
TEST(ScannerTest, ManyDigits) {
  const struct {
    std::string text;
    double value;
  } cases[] = {{"12345678901.2345678901234", 12345678901.234568},
               {"0.12345678901234567890123", 0.12345678901234568},
               {"-0000000000000000000000012.5", -12.5}};
  for (const auto& c : cases) {
    Scanner scan = ScannerOf(c.text);
    double value = 0;
    ASSERT_TRUE(NextNumber(scan, value)) << c.text;
    ExpectNear(value, c.value, c.text);
    EXPECT_TRUE(AtEnd(scan)) << c.text;
  }
}

TEST(ScannerTest, NumbersBeyondThoseWantedAreCounted) {
  const std::string text = "1,2,3,4;";
  Scanner scan = ScannerOf(text);
  double values[2] = {};
  EXPECT_EQ(ReadNumbers(scan, values, 2), 2);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[1], 2);
  EXPECT_EQ(scan.skipped, 2);
  EXPECT_EQ(Peek(scan), ';');
}

// PE's numbers: base 64 digits 63 to 126 and terminators 191 to 254, the 7-bit base 32
// digits 63 to 94 and terminators 95 to 126, little-endian, the sign in the lowest bit.
TEST(ScannerTest, EncodedNumbers) {
  const struct {
    const char* name;
    std::string bytes;
    bool seven_bit;
    double value;
  } cases[] = {
      {"Zero", "\xbf", false, 0},
      {"One", "\xc1", false, 1},
      {"MinusOne", "\xc2", false, -1},
      {"TwoDigits", "G\xc2", false, 100},  // 200 = 8 + 3 * 64
      {"SevenBit", "Ge", true, 100},       // 200 = 8 + 6 * 32
      {"BytesBetweenDigitsPassedOver", "G \xc2", false, 100},
  };
  for (const auto& c : cases) {
    Scanner scan = ScannerOf(c.bytes);
    double value = -99;
    ASSERT_TRUE(NextEncodedNumber(scan, c.seven_bit, value)) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
    EXPECT_TRUE(AtEnd(scan)) << c.name;
    EXPECT_EQ(scan.skipped, 0) << c.name;
  }
}

TEST(ScannerTest, AnEncodedNumberCutShortIsNone) {
  for (const std::string bytes : {"G;", "G\x1b", "G"}) {
    Scanner scan = ScannerOf(bytes);
    double value = 0;
    EXPECT_FALSE(NextEncodedNumber(scan, false, value)) << bytes;
    EXPECT_EQ(scan.at, 1u) << bytes;
  }
}

TEST(ScannerTest, AnEncodedNumberTooLongIsCounted) {
  std::string bytes(12, 'G');  // 72 bits of digits before the terminator
  bytes += '\xc0';
  Scanner scan = ScannerOf(bytes);
  double value = 0;
  ASSERT_TRUE(NextEncodedNumber(scan, false, value));
  EXPECT_EQ(scan.skipped, 1);
}

// What lies between commands: the mnemonics found, in upper case, and what was counted.
TEST(ScannerTest, Mnemonics) {
  const struct {
    const char* name;
    std::string plot;
    std::vector<std::string> mnemonics;
    long skipped;
  } cases[] = {
      {"Plain", "IN;SP1;PA", {"IN", "SP", "PA"}, 0},
      {"LowerCase", "in;sp", {"IN", "SP"}, 0},
      {"Separators", " ;\r\nIN ,;SP", {"IN", "SP"}, 0},
      {"JunkBeforeACommand", "#$%SP", {"SP"}, 1},
      {"LoneLetter", "A;SP", {"SP"}, 1},
      {"LoneLetterAtTheEnd", "SPP", {"SP"}, 1},
      {"EscapeReadToItsEnd", "\x1b.I81;;17:SP", {"SP"}, 0},
      {"PrinterJob",
       "\x1b"
       "E\x1b%-12345X\x1b&l1O\x1b%1BIN",
       {"IN"},
       0},
      {"RasterDataPassedOver", "\x1b*b3WSP9\x1b*rBPA", {"PA"}, 0},
      {"Nothing", "", {}, 0},
  };
  for (const auto& c : cases) {
    Scanner scan = ScannerOf(c.plot);
    std::vector<std::string> mnemonics;
    int name = 0;
    while (NextMnemonic(scan, name)) {
      mnemonics.push_back({static_cast<char>(name >> 8), static_cast<char>(name & 0xff)});
      SkipNumbers(scan);
    }
    EXPECT_EQ(mnemonics, c.mnemonics) << c.name;
    EXPECT_EQ(scan.skipped, c.skipped) << c.name;
  }
}

TEST(ScannerTest, ClampAndToInt) {
  EXPECT_EQ(Clamp(std::nan("")), 0);
  EXPECT_EQ(Clamp(-1e300), -kCoordinateLimit);
  EXPECT_EQ(Clamp(12.5), 12.5);
  EXPECT_EQ(ToInt(2.9, 0, 255), 2);
  EXPECT_EQ(ToInt(-2.9, -10, 10), -2);
  EXPECT_EQ(ToInt(1e300, 0, 255), 255);
  EXPECT_EQ(ToInt(-1e300, 0, 255), 0);
}

}  // namespace
}  // namespace kurvolin::hpgl
