// The plots of the trace benchmark:
//
//   kurvolin_trace_bench plots COUNT FOLDER
//       writes COUNT capture-shaped plots into the folder FOLDER, p000000.plt and on, for
//       kurvolin-cli to trace and to repair in one call each
//
// bench/trace.sh drives it and times the program.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "testing/screen_plots.hpp"

namespace {

// Plots as a real capture is, some 6 KB each with a trace of 401 points, each one a
// little different so that no two are the same bytes.
int PlotsCommand(long long count, const std::string& folder) {
  for (long long i = 0; i < count; ++i) {
    char file[32];
    std::snprintf(file, sizeof file, "/p%06lld.plt", i);
    const std::string name = folder + file;
    kurvolin::ScreenLayout layout;
    layout.capture_style = true;
    layout.marker_point = static_cast<int>(i % 400);
    const std::string plot = kurvolin::MakeScreenPlot(layout).text;
    std::ofstream out(name, std::ios::binary);
    out.write(plot.data(), static_cast<std::streamsize>(plot.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", name.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "plots") {
    return PlotsCommand(std::max(1LL, std::atoll(argv[2])), argv[3]);
  }
  std::fprintf(stderr, "usage: kurvolin_trace_bench plots COUNT FOLDER\n");
  return 2;
}
