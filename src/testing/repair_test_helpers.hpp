// For tests: the plot fixtures looked up by name, as the repair's and the render's tests do.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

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

}  // namespace kurvolin
