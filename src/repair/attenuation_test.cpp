#include "repair/attenuation.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kurvolin {
namespace {

struct AttenuationCase {
  const char* name;
  std::string text;
  float expected;
};

void PrintTo(const AttenuationCase& c, std::ostream* os) { *os << c.name; }

class AttenuationTest : public ::testing::TestWithParam<AttenuationCase> {};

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

}  // namespace
}  // namespace kurvolin
