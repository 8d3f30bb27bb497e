// Writes one of the test fixtures' input plots to stdout, for scripts that show the program
// at work on a plot shaped like the analyser's.
//
//   fixture-plot NAME
#include <cstdio>
#include <string>

#include "testing/plot_fixtures.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: fixture-plot NAME\n", stderr);
    return 2;
  }
  const kurvolin::RepairFixture* fixture = kurvolin::FixtureNamed(argv[1]);
  if (fixture == nullptr) {
    std::fprintf(stderr, "no fixture named %s\n", argv[1]);
    return 1;
  }
  std::fwrite(fixture->input.data(), 1, fixture->input.size(), stdout);
  return 0;
}
