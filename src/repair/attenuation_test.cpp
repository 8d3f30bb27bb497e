/*
 * Checks the two halves of reading a typed attenuation separately: a table of texts goes through
 * AttenuationValue, and two hand-written lists go through IsAttenuationNumber. The halves differ
 * on purpose, since ",5", "10," and "abc" still give a value here although the check refuses them.
 */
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
// refuse before any file is touched.
TEST(IsAttenuationNumberTest, TakesSignedDecimalsBelowAThousand) {
  // Leading zeros do not count towards the three whole digits: "0999.5" has four, less one zero,
  // and passes.
  for (const char* number :
       {"0", "10", "-3.5", "+0,5", "007", "10,5", "-0.0", "1.25", " 10", "10 ", "  -3,5  ", "999",
        "-999.99", "0999.5", "000000000000000000001", "2.5555555555555555555555555"}) {
    EXPECT_TRUE(IsAttenuationNumber(number)) << number;
  }
  for (const char* other :
       {"",      "abc",   "10dB",  ".5",    ",5",     "5.",
        "5,",    "1e3",   "--5",   "+-5",   "+",      "-",
        "1.2.3", "1,2,3", "1.2,3", "1 0",   "0x10",   "10.5\n",
        "10;5",  "- 5",   "1000",  "-1000", "1000.0", "123456789012345678901234567890",
        "\t10",  "10\t",  " ",     "nan",   "inf",    "\xEF\xBC\x91"}) {
    // PrintToString escapes tabs and line ends, which would be invisible in a failure message.
    EXPECT_FALSE(IsAttenuationNumber(other)) << ::testing::PrintToString(std::string(other));
  }
}

}  // namespace
}  // namespace kurvolin
