// The number conversions under a locale whose decimal separator is a comma.
//
// Qt sets the process's locale from the environment, so on a machine with German
// regional settings this is the state every conversion of the program runs in. The
// locale comes from the build tree (through LOCPATH), so the test needs nothing installed.
// It fails, never skips, when the locale is missing: a skipped test would prove nothing.
#include "text/numbers.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <stdexcept>
#include <string>

namespace kurvolin {
namespace {

constexpr const char* kCommaLocale = "de_DE.UTF-8";

class CommaDecimalLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(std::setlocale(LC_ALL, kCommaLocale), nullptr)
        << "cannot set " << kCommaLocale
        << " (LOCPATH=" << (std::getenv("LOCPATH") ? std::getenv("LOCPATH") : "unset") << ")";
    try {
      std::locale::global(std::locale(kCommaLocale));
    } catch (const std::runtime_error& error) {
      FAIL() << "cannot make " << kCommaLocale << " the global locale: " << error.what();
    }
    // Make sure the locale really is in force, or the checks below would prove nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    char printed[16];
    std::snprintf(printed, sizeof printed, "%.1f", 10.5);
    ASSERT_STREQ(printed, "10,5");
    ASSERT_EQ(std::strtod("10.5", nullptr), 10.0);
  }

  void TearDown() override {
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
  }
};

TEST_F(CommaDecimalLocale, ParseRealReadsAPoint) {
  EXPECT_EQ(ParseReal("10.5"), 10.5f);
  EXPECT_EQ(ParseReal("-20.0"), -20.0f);
  EXPECT_EQ(ParseReal("\r\n-3.5"), -3.5f);
  EXPECT_EQ(ParseReal("2.5e1"), 25.0f);
  // The comma still ends the number.
  EXPECT_EQ(ParseReal("10,5"), 10.0f);
}

TEST_F(CommaDecimalLocale, FormatRealWritesAPoint) {
  EXPECT_EQ(FormatReal(-10.0f, 1), "-10.0");
  EXPECT_EQ(FormatReal(ParseReal("0.1"), 2), "0.10");
  EXPECT_EQ(FormatReal(ParseReal("0.1"), -1), "0.1000000015");
  EXPECT_EQ(FormatReal(1234567.0f, 2), "1234567.00");
}

TEST_F(CommaDecimalLocale, IntegersHaveNoGrouping) {
  EXPECT_EQ(FormatInteger(-1234567), "-1234567");
  EXPECT_EQ(ParseInteger("1.234"), 1);
}

}  // namespace
}  // namespace kurvolin
