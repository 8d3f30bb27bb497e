#include "repair/attenuation.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kurvolin {
namespace {

struct AttenuationCase {
  // Becomes part of the test's name, so it must be unique and hold only letters and digits.
  const char* name;
  std::string text;
  float expected;
};

void PrintTo(const AttenuationCase& c, std::ostream* os) { *os << c.name; }

class AttenuationTest : public ::testing::TestWithParam<AttenuationCase> {};

// Exact equality holds because both sides are the float nearest to the same decimal.
TEST_P(AttenuationTest, ReadsCommaAsPoint) {
  EXPECT_EQ(AttenuationValue(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AttenuationTest,
    ::testing::Values(
        AttenuationCase{"Point", "10.5", 10.5f}, AttenuationCase{"Comma", "10,5", 10.5f},
        AttenuationCase{"NegativeComma", "-3,25", -3.25f},
        AttenuationCase{"LeadingComma", ",5", 0.5f}, AttenuationCase{"CommaAtEnd", "10,", 10.0f},
        // Read like "1.2.3": the number ends at the second separator.
        AttenuationCase{"TwoCommas", "1,2,3", 1.2f}, AttenuationCase{"Whole", "10", 10.0f},
        AttenuationCase{"CommaOnly", ",", 0.0f}, AttenuationCase{"Empty", "", 0.0f},
        AttenuationCase{"Word", "abc", 0.0f}),
    [](const ::testing::TestParamInfo<AttenuationCase>& info) {
      return std::string(info.param.name);
    });

// Hand-typed: what the window and the command line take as an attenuation, and what they
// refuse before any file is touched, for want of a number or for a number too large.
TEST(CheckAttenuationTest, TakesSignedDecimalsBelowAThousand) {
  for (const char* number :
       {"0", "10", "-3.5", "+0,5", "007", "10,5", "-0.0", "1.25", " 10", "10 ", "  -3,5  ", "999",
        "-999.99", "0999.5", "000000000000000000001", "2.5555555555555555555555555",
        // Tabs count as spaces; just below the bound as added.
        "\t10", "10\t", " \t-3,5\t ", "999.9999", "-999.9999"}) {
    EXPECT_EQ(CheckAttenuation(number), AttenuationCheck::Number) << number;
    EXPECT_TRUE(IsAttenuationNumber(number)) << number;
  }
  for (const char* other :
       {"",  "abc", "10dB",  ".5",    ",5",           "5.",   "5,",   "1e3",    "--5",   "+-5",
        "+", "-",   "1.2.3", "1,2,3", "1.2,3",        "1 0",  "0x10", "10.5\n", "10;5",  "- 5",
        " ", "\t",  "nan",   "inf",   "\xEF\xBC\x91", "\v10", "10\r", "1e3 ",   "1000dB"}) {
    EXPECT_EQ(CheckAttenuation(other), AttenuationCheck::NoNumber)
        << ::testing::PrintToString(std::string(other));
    EXPECT_FALSE(IsAttenuationNumber(other)) << ::testing::PrintToString(std::string(other));
  }
  // 999.99999 and -999.99997 round to 1000 in single precision: below the bound as typed,
  // they would shift the levels by 1000.0.
  for (const char* too_large :
       {"1000", "-1000", "1000.0", "+1000", "1000,5", "01000", "\t1000 ", "999.99999", "-999.99997",
        "123456789012345678901234567890", "99999999999999999999999999999999999999999"}) {
    EXPECT_EQ(CheckAttenuation(too_large), AttenuationCheck::TooLarge) << too_large;
  }
}

// The premise of the bound: the values just below and at it as the correction adds them.
TEST(CheckAttenuationTest, TheBoundIsOnTheValueAdded) {
  EXPECT_EQ(AttenuationValue("999.99999"), 1000.0f);
  EXPECT_LT(AttenuationValue("999.9999"), 1000.0f);
  EXPECT_EQ(AttenuationValue("\t-3,5"), -3.5f);
}

}  // namespace
}  // namespace kurvolin
