// For tests: the plot fixtures looked up by name, as the repair's and the render's tests do,
// and the texts that plots of any length are built from.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "testing/faulty_os_files.hpp"
#include "testing/plot_fixtures.hpp"

namespace kurvolin {

// The fixture of that name; a misspelt name fails the test that asked.
inline const RepairFixture& Fixture(std::string_view name) {
  const RepairFixture* fixture = FixtureNamed(name);
  if (fixture == nullptr) {
    ADD_FAILURE() << "no fixture " << name;
    return RepairFixtures().front();
  }
  return *fixture;
}

// `unit` written `times` over, for plots of many lines or one very long one.
inline std::string Repeated(std::string_view unit, std::size_t times) {
  std::string text;
  text.reserve(unit.size() * times);
  for (std::size_t i = 0; i < times; ++i) text += unit;
  return text;
}

}  // namespace kurvolin
