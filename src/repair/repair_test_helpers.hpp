// For tests: small helpers that the repair's and the render's tests share.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "repair/plot_fixtures.hpp"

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

// UTF-16 little-endian units of a Latin-1 text.
inline std::string Utf16(std::string_view text) {
  std::string units;
  for (char c : text) {
    units += c;
    units += '\0';
  }
  return units;
}

}  // namespace kurvolin
