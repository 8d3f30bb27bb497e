// Repairs one plot with the Linux build's repair and no window, so that tools/windows-e2e.sh
// can hold the Windows program's output against it byte for byte.
//
//   repair-once INPUT CORRECTION_STATE ATTENUATION_TEXT
#include <cstdio>
#include <cstdlib>

#include "repair/repair_plot.hpp"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: repair-once INPUT CORRECTION_STATE ATTENUATION_TEXT\n", stderr);
    return 2;
  }
  const kurvolin::RepairOutcome outcome = kurvolin::RepairPlotAt(
      argv[1], kurvolin::RepairSettings{std::atoi(argv[2]) == 1, true, argv[3]});
  return outcome == kurvolin::RepairOutcome::Written ? 0 : 1;
}
