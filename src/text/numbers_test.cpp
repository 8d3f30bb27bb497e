/*
 * Checks the conversions between texts and numbers against tables of expected results, and for
 * long expansions against digits worked out separately. Parsed floats are mostly compared by bit
 * pattern through BitsOf(), so that a wrong sign of zero shows; formatted floats are compared as
 * whole texts. ExactDecimal() builds its digits with integer arithmetic alone, so it shares no
 * rounding with the formatter it judges. The last test joins both directions by feeding formatted
 * values back into the parsers. The tests share constants and case types but no changing state, so
 * their order does not matter.
 */
#include "text/numbers.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kurvolin {
namespace {

// The ends of the 64-bit range, where parsed digits wrap around: 9223372036854775808 is 2^63, one
// above kInt64Max, and reads as kInt64Min.
constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Used in both directions: the ParseInteger table goes from text to number, the FormatInteger
// table from number to text. Rows of the latter need the one spelling that the formatter writes,
// "10" and not "10 ".
struct IntegerCase {
  std::string text;
  std::int64_t expected;
};

// Results are taken modulo 2^64, sign included. 99999999999999999999 loses 5 * 2^64 and leaves
// 7766279631452241919; -9223372036854775809 is -(2^63 + 1), which wraps to 2^63 - 1, kInt64Max.
// Line breaks in front are not skipped here, so "\r\n5" gives 0, whereas ParseReal reads
// "\r\n-3.5" as -3.5.
TEST(ParseInteger, Table) {
  const IntegerCase cases[] = {
      {"-20.0", -20},
      {"9.9", 9},
      {"10 ", 10},
      {" \t \t+42abc", 42},
      {"\r\n5", 0},
      {"$ff", 255},
      {"-$10", -16},
      {"%101", 5},
      {"0x1F", 0},
      {"$", 0},
      {"- 5", 0},
      {"--5", 0},
      {"%2", 0},
      {"+Infinity", 0},
      {"9223372036854775808", kInt64Min},
      {"-9223372036854775808", kInt64Min},
      {"18446744073709551617", 1},
      {"$FFFFFFFFFFFFFFFF", -1},
      {"", 0},
      {"-", 0},
      {"+", 0},
      {"-0", 0},
      {"  -12", -12},
      {"\n7", 0},
      {"\v7", 0},
      {"1 2", 1},
      {"12abc", 12},
      {"+-5", 0},
      {"+$10", 16},
      {"-%11", -3},
      {"$fF", 255},
      {"$1g", 1},
      {"$g", 0},
      {"$-1", 0},
      {"%", 0},
      {"%1012", 5},
      {"-2147483648", -2147483648LL},
      {"2147483648", 2147483648LL},
      {"9223372036854775807", kInt64Max},
      {"-9223372036854775809", kInt64Max},
      {"18446744073709551616", 0},
      {"99999999999999999999", 7766279631452241919LL},
      {"$8000000000000000", kInt64Min},
      {"$10000000000000001", 1},
      {"%1111111111111111111111111111111111111111111111111111111111111111", -1},
      {"%10000000000000000000000000000000000000000000000000000000000000001", 1},
      {"-$8000000000000000", kInt64Min},
      {"0000000000000000000000000000000000042", 42},
  };
  for (const IntegerCase& c : cases) {
    EXPECT_EQ(ParseInteger(c.text), c.expected) << "'" << c.text << "'";
  }
}

// The bytes "456" still follow the view in memory. A parser that ran on to the string's terminator
// would return 123456.
TEST(ParseInteger, StopsAtEndOfView) {
  const std::string text = "123456";
  EXPECT_EQ(ParseInteger(std::string_view(text).substr(0, 3)), 123);
}

// With ==, -0.0f equals 0.0f, so a lost or invented minus sign would pass unnoticed.
// ExactDecimal() also takes floats apart through these bits.
std::uint32_t BitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

struct RealCase {
  std::string text;
  float expected;
};

// Near zero the limit is half of FLT_TRUE_MIN, about 7.006e-46: 7.1e-46 lies above it and rounds
// up to FLT_TRUE_MIN, 7e-46 lies below and becomes 0. The rows with 400 zeros show that digits and
// exponent must be weighed together: 400 zeros behind the point and a 1 make 1e-401, and e401
// brings that back to 1.
TEST(ParseReal, Table) {
  const RealCase cases[] = {
      {"-20.0", -20.0f},
      {"10,5", 10.0f},
      {"\r\n-3.5", -3.5f},
      {"", 0.0f},
      {"abc", 0.0f},
      {"1e39", kInfinity},
      {"0.1", 0.1f},
      {"10.5", 10.5f},
      {" \t\n\v\f\r+2.5x", 2.5f},
      {"+.5", 0.5f},
      {"-.5e1", -5.0f},
      {"5.", 5.0f},
      {"1e", 1.0f},
      {"1e+", 1.0f},
      {"1E2", 100.0f},
      {"2.5e-1", 0.25f},
      {".", 0.0f},
      {"-.", 0.0f},
      {".e1", 0.0f},
      {"--5", 0.0f},
      {"+-5", 0.0f},
      {"-+5", 0.0f},
      {"- 5", 0.0f},
      {"1 000", 1.0f},
      {"00012.5", 12.5f},
      // Plain decimals only: no words, no hexadecimal.
      {"inf", 0.0f},
      {"-infinity", 0.0f},
      {"nan", 0.0f},
      {"+Infinity", 0.0f},
      {"NaN", 0.0f},
      {"0x1p3", 0.0f},
      {"$10", 0.0f},
      // The edges of single precision.
      {"-1e39", -kInfinity},
      {"1e400", kInfinity},
      {"-1e400", -kInfinity},
      {"1e99999999999999999999999999", kInfinity},
      {"3.4028235e38", FLT_MAX},
      {"3.40282356e38", FLT_MAX},
      {"3.40282357e38", kInfinity},
      // Half an ulp above the largest value: the tie goes to the even infinity.
      {"340282356779733661637539395458142568448", kInfinity},
      {"1.17549435e-38", FLT_MIN},
      {"1.4e-45", FLT_TRUE_MIN},
      {"7.1e-46", FLT_TRUE_MIN},
      {"7e-46", 0.0f},
      {"1e-400", 0.0f},
      {"1e-99999999999999999999999999", 0.0f},
      {"0e999999999999999999999999", 0.0f},
      {"0." + std::string(400, '0') + "1", 0.0f},
      {"1" + std::string(400, '0'), kInfinity},
      {std::string(400, '0') + "1.5", 1.5f},
      {"0." + std::string(400, '0') + "1e401", 1.0f},
      {"1" + std::string(400, '0') + "e-400", 1.0f},
      // Rounded to double first, then to single: the double is exactly halfway between
      // 1 and the next float, and the tie goes to the even 1. Rounding the decimal
      // straight to single precision would give 1.00000012.
      {"1.00000005960464477539062500000001", 1.0f},
      {"1.0000000596046448", 1.0f},
      {"1.0000000596046449", 1.00000012f},
  };
  for (const RealCase& c : cases) {
    EXPECT_EQ(BitsOf(ParseReal(c.text)), BitsOf(c.expected)) << "'" << c.text << "'";
  }
}

// The minus survives both a written zero and a value too small for single precision.
TEST(ParseReal, KeepsTheSignOfZero) {
  EXPECT_EQ(BitsOf(ParseReal("-0")), BitsOf(-0.0f));
  EXPECT_EQ(BitsOf(ParseReal("-0.0e5")), BitsOf(-0.0f));
  EXPECT_EQ(BitsOf(ParseReal("-1e-400")), BitsOf(-0.0f));
  EXPECT_EQ(BitsOf(ParseReal("-7e-46")), BitsOf(-0.0f));
  // Without any digits there is no number, so the sign is dropped along with the rest and the
  // result is plain 0.
  EXPECT_EQ(BitsOf(ParseReal("-abc")), BitsOf(0.0f));
}

// Widening a float to double is exact, so this compares the full value of the parsed float. A
// result still carrying double precision would show as 0.1.
TEST(ParseReal, ParsedTenthIsTheNearestSingle) {
  EXPECT_EQ(static_cast<double>(ParseReal("0.1")), 0.100000001490116119384765625);
}

// Cut to four bytes the text is "1.25"; reading past the view would pick up "e3" and give 1250.
TEST(ParseReal, StopsAtEndOfView) {
  const std::string text = "1.25e3";
  EXPECT_EQ(ParseReal(std::string_view(text).substr(0, 4)), 1.25f);
  EXPECT_EQ(ParseReal(std::string_view(text).substr(0, 1)), 1.0f);
}

// `decimals` is the raw argument, before -1 becomes 10 and other values are brought into 0 to 512.
struct FormatCase {
  float value;
  std::int32_t decimals;
  std::string expected;
};

TEST(FormatReal, Table) {
  constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
  const float tenth = ParseReal("0.1");
  // This pattern has its sign bit set, and the expected text still has no minus.
  const float nan_all_ones = std::bit_cast<float>(std::uint32_t{0xFFFFFFFF});
  const FormatCase cases[] = {
      {-10.0f, 1, "-10.0"},
      {tenth, 2, "0.10"},
      {tenth, -1, "0.1000000015"},
      {-0.0f, 1, "0.0"},
      {-0.04f, 1, "-0.0"},
      {7.6f, -5, "8"},
      {kInfinity, 1, "+Infinity"},
      {kInfinity, 0, "+Infinity"},
      {kInfinity, -1, "+Infinity"},
      {kInfinity, 600, "+Infinity"},
      {kInfinity, kInt32Min, "+Infinity"},
      {-kInfinity, 2, "-Infinity"},
      {-kInfinity, kInt32Max, "-Infinity"},
      {nan_all_ones, 1, "NaN"},
      {nan_all_ones, -1, "NaN"},
      {nan_all_ones, kInt32Min, "NaN"},
      // Every other not-a-number reads the same.
      {std::bit_cast<float>(std::uint32_t{0x7FC00000}), 1, "NaN"},
      {std::bit_cast<float>(std::uint32_t{0xFFC00000}), 1, "NaN"},
      {std::bit_cast<float>(std::uint32_t{0x7F800001}), 2, "NaN"},
      {0.0f, 0, "0"},
      {-0.0f, 0, "0"},
      {-0.0f, -1, "0.0000000000"},
      {0.0f, 3, "0.000"},
      {-0.4f, 0, "-0"},
      {0.04f, 1, "0.0"},
      {-9.5f, 1, "-9.5"},
      {-15.0f, 1, "-15.0"},
      {-20.0f, 2, "-20.00"},
      {-52.39f, 2, "-52.39"},
      {123.456f, 0, "123"},
      {1e10f, 0, "10000000000"},
      {1e10f, 1, "10000000000.0"},
      {16777216.0f, -2, "16777216"},
      {FLT_MAX, 0, "340282346638528859811704183484516925440"},
      {-FLT_MAX, 1, "-340282346638528859811704183484516925440.0"},
      {FLT_TRUE_MIN, 10, "0.0000000000"},
      {-FLT_TRUE_MIN, 10, "-0.0000000000"},
      {tenth, 20, "0.10000000149011611938"},
      {tenth, kInt32Min, "0"},
      {7.6f, -2, "8"},
      {-7.6f, kInt32Min, "-8"},
      // Halfway cases are rounded on the exact binary value, ties to even.
      {0.25f, 1, "0.2"},
      {0.75f, 1, "0.8"},
      {2.5f, 0, "2"},
      {3.5f, 0, "4"},
      {0.125f, 2, "0.12"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(FormatReal(c.value, c.decimals), c.expected)
        << c.value << " with " << c.decimals << " decimals";
  }
}

TEST(FormatReal, SumOfOppositeInfinities) {
  // The not-a-number that arithmetic really makes is not the all-ones pattern on x86.
  volatile float up = kInfinity;
  // Being volatile, both operands are read at run time, so the sum is computed by the machine and
  // not folded by the compiler.
  volatile float down = -kInfinity;
  EXPECT_EQ(FormatReal(up + down, 1), "NaN");
}

// The exact decimal expansion of a finite float with `decimals` decimals, worked out with
// schoolbook arithmetic: value = significand * 2^exponent, and for a negative exponent
// that is significand * 5^-exponent / 10^-exponent. Every float has at most 149 decimals,
// so with more than that the expansion needs no rounding.
std::string ExactDecimal(float value, int decimals) {
  const std::uint32_t bits = BitsOf(value);
  const bool negative = (bits >> 31) != 0;
  const int biased = static_cast<int>((bits >> 23) & 0xFF);
  std::uint32_t significand = bits & 0x7FFFFF;
  // The exponent for a biased field of 0, where no leading bit is implied: the smallest such float
  // is 1 * 2^-149.
  int exponent = -149;
  if (biased != 0) {
    // Other finite floats have an implied leading 1 above the 23 stored bits.
    significand |= 0x800000;
    // 150 is the bias of 127 plus the 23 fraction bits that count as integer here. For 1.0f the
    // field is 127, so the exponent is -23 and 2^23 * 2^-23 gives 1.
    exponent = biased - 150;
  }
  std::vector<int> digits;  // least significant first
  for (std::uint32_t s = significand; s != 0; s /= 10) digits.push_back(static_cast<int>(s % 10));
  // Multiplies the whole digit list in place by a small factor. For 25 * 5 the list {5, 2} becomes
  // {5, 2} with carry 1, and the carry is appended: {5, 2, 1}, read backwards 125.
  auto multiply = [&digits](int factor) {
    int carry = 0;
    for (int& d : digits) {
      const int product = d * factor + carry;
      d = product % 10;
      carry = product / 10;
    }
    for (; carry != 0; carry /= 10) digits.push_back(carry % 10);
  };
  // Runs only for a positive exponent, the loop after it only for a negative one. FLT_MAX has
  // exponent 104 and is doubled 104 times.
  for (int i = 0; i < exponent; ++i) multiply(2);
  int fraction_digits = 0;
  // Halving is multiplying by 5 and moving the point one place, so no digit is ever lost. 0.5f is
  // 2^23 * 2^-24: after 24 passes the digits are a 5 and 23 zeros, all behind the point.
  for (int i = exponent; i < 0; ++i) {
    multiply(5);
    ++fraction_digits;
  }
  while (static_cast<int>(digits.size()) <= fraction_digits) digits.push_back(0);
  // The sign bit is taken as it is, so -0.0f would get a minus here that FormatReal leaves out.
  std::string text = negative ? "-" : "";
  // The test uses `i` before it is decremented, so the unsigned index is never used below the last
  // integer digit, even when there are no fraction digits.
  for (std::size_t i = digits.size(); i-- > static_cast<std::size_t>(fraction_digits);) {
    text += static_cast<char>('0' + digits[i]);
  }
  text += '.';
  for (int i = fraction_digits; i-- > 0;) text += static_cast<char>('0' + digits[i]);
  // Needs `decimals` to be at least `fraction_digits`, which is at most 149: the difference is
  // cast to an unsigned count.
  text.append(static_cast<std::size_t>(decimals - fraction_digits), '0');
  return text;
}

// The values sit at the ends of the format: the smallest and largest floats without an implied
// leading bit (0x007FFFFF is the latter), FLT_MIN right above them, FLT_MAX, and the neighbour of
// 1.
TEST(FormatReal, FiveHundredTwelveDecimalsAreExact) {
  const float values[] = {
      FLT_TRUE_MIN,
      -FLT_TRUE_MIN,
      FLT_MIN,
      FLT_MAX,
      -FLT_MAX,
      ParseReal("0.1"),
      1.0f / 3.0f,
      -123.456f,
      std::nextafter(1.0f, 2.0f),
      std::bit_cast<float>(std::uint32_t{0x007FFFFF}),
      -52.39f,
      1.0f,
  };
  for (const float value : values) {
    const std::string expected = ExactDecimal(value, 512);
    EXPECT_EQ(FormatReal(value, 512), expected) << value;
    // More than 512 decimals must give the text for 512, not a longer one.
    EXPECT_EQ(FormatReal(value, 600), expected) << value;
    EXPECT_EQ(FormatReal(value, std::numeric_limits<std::int32_t>::max()), expected) << value;
  }
}

TEST(FormatReal, LongestResult) {
  const std::string longest = FormatReal(-FLT_MAX, 512);
  // One sign, 39 integer digits, the point and 512 decimals: 1 + 39 + 1 + 512 = 553.
  EXPECT_EQ(longest.size(), 553u);
  EXPECT_EQ(longest.substr(0, 41), "-340282346638528859811704183484516925440.");
  EXPECT_EQ(longest.find_first_not_of('0', 41), std::string::npos);
}

// kInt64Min is the delicate row: its magnitude, 2^63, does not fit in a signed 64-bit integer, so
// it cannot simply be negated first.
TEST(FormatInteger, Table) {
  const IntegerCase cases[] = {
      {"0", 0},
      {"-5", -5},
      {"2147483648", 2147483648LL},
      {"-2147483648", -2147483648LL},
      {"9223372036854775807", kInt64Max},
      {"-9223372036854775808", kInt64Min},
      {"10", 10},
      {"-1", -1},
  };
  for (const IntegerCase& c : cases) {
    EXPECT_EQ(FormatInteger(c.expected), c.text);
  }
}

TEST(Numbers, FormattedValuesReadBack) {
  const std::int64_t integers[] = {0, -1, 42, kInt64Min, kInt64Max, -2147483648LL};
  for (const std::int64_t value : integers) {
    EXPECT_EQ(ParseInteger(FormatInteger(value)), value);
  }
  // With ten decimals every float of the plot's range reads back as itself.
  const float reals[] = {-20.0f, -9.5f, 0.1f, 10.5f, -52.39f, 1234.5678f};
  // Ten decimals are off by at most 5e-11, while the floats around 0.1, the smallest magnitude
  // here, lie about 7.5e-9 apart. A value such as 1e-11 would not survive: it is written as all
  // zeros.
  for (const float value : reals) {
    EXPECT_EQ(ParseReal(FormatReal(value, -1)), value);
  }
}

}  // namespace
}  // namespace kurvolin
