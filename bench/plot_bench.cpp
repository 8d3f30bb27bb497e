// Generates plots shaped like the analyser's and times whole repairs of them.
//
//   kurvolin_bench generate BYTES FILE [dense]
//                                        writes a plot of about BYTES bytes; dense: one
//                                        of readouts whose every zero is slashed
//   kurvolin_bench repair FILE RUNS      repairs FILE RUNS times and prints one line:
//                                        bytes, median seconds, MB/s, peak resident KiB
//   kurvolin_bench batch COUNT FOLDER    writes COUNT small plots into the empty FOLDER and
//                                        repairs them all in this one process, as one batch
//                                        does; prints one line: count, seconds, seconds per
//                                        plot
//
// bench/run.sh drives it, one process per size so that the memory peaks do not mix.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "repair/repair_plot.hpp"
#include "timing.hpp"

namespace {

// A real capture is one long line of strokes and labels in which every zero digit is a
// label of its own; the head carries the annotations that the correction edits.
constexpr char kHead[] =
    "IN;\r\nSP1;LT;;PU;PA1270,900;PD;PA8490,900,8490,6547,1270,6547,1270,900;"
    "PU;PA0,7000;LBREF -2\x03LB0\x08/\x03;;LB.\x03LB0\x08/\x03;;LB dBm\x03PU;"
    "PA0,6800;LBLOG 1\x03LB0\x08/\x03;;LB dB/\x03PU;"
    "PA8600,6000;LBREF LEVEL\x03PU;PA8600,5900;LB\r\n-2\x03LB0\x08/\x03;;LB.\x03LB0\x08/\x03;;LB "
    "dBm\x03PU;PA5000,7000;LBMARKER\x03PU;PA5000,6900;LB88.5\x03LB0\x08/\x03;;LB MHz\x03PU;"
    "PA5000,6800;LB-45.37 dBm\x03PU;PA4000,6000;LB   -45.37 dBm\x03PU;LBMKR\x03PU;";
constexpr char kBody[] =
    "PA1270,1\x03LB0\x08/\x03;;LB25;PD;PA1342,1133,1414,1098,1486,1204;PU;"
    "PA0,466;LBSTART 85.\x03LB0\x08/\x03;;LB\x03LB0\x08/\x03;;LB MHz\x03PU;"
    "PR71,140;PR-71,-140;PD;PA2000,3000,2100,3050,2200,2990;PU;";

// Readouts of round numbers, as a sweep of marker and frequency labels prints them: every
// zero of every number a slashed zero, far more of them than anything else.
#define KURVOLIN_ZERO "\x03LB0\x08/\x03;;LB"
constexpr char kDenseBody[] =
    "PU;PA0,466;LBSTART 1" KURVOLIN_ZERO KURVOLIN_ZERO "." KURVOLIN_ZERO KURVOLIN_ZERO
    " MHz\x03PU;PA5000,466;LBSTOP 2" KURVOLIN_ZERO KURVOLIN_ZERO KURVOLIN_ZERO "." KURVOLIN_ZERO
    " MHz\x03PU;PA5000,6900;LB-" KURVOLIN_ZERO "." KURVOLIN_ZERO
    "5 dBm\x03PU;PA1270,1" KURVOLIN_ZERO "25;PD;PA1342,1133;PU;";
#undef KURVOLIN_ZERO

int GenerateCommand(long long bytes, const char* name, bool dense = false) {
  std::string plot = kHead;
  std::string body = dense ? kDenseBody : kBody;
  while (static_cast<long long>(plot.size()) + static_cast<long long>(body.size()) < bytes) {
    plot += body;
  }
  plot += "\r\nPU;SP0;\r\n";
  std::ofstream out(name, std::ios::binary);
  out.write(plot.data(), static_cast<std::streamsize>(plot.size()));
  return out ? 0 : 1;
}

int RepairCommand(const char* name, int runs) {
  std::ifstream in(name, std::ios::binary | std::ios::ate);
  const double bytes = static_cast<double>(in.tellg());
  return kurvolin::TimeRuns(bytes, runs, [&] {
    const kurvolin::RepairSettings settings{true, true, "10.5"};
    if (kurvolin::RepairPlotAt(name, settings).status == kurvolin::RepairStatus::Written)
      return true;
    std::fprintf(stderr, "repair of %s failed\n", name);
    return false;
  });
}

// The plots are small, so that the time per plot is the time of the safe write around
// the repair (the looks at the folder among it) more than of the repair itself.
int BatchCommand(long long count, const std::string& folder) {
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(count));
  for (long long i = 0; i < count; ++i) {
    char file[32];
    std::snprintf(file, sizeof file, "/p%06lld.plt", i);
    names.push_back(folder + file);
    if (GenerateCommand(600, names.back().c_str()) != 0) {
      std::fprintf(stderr, "cannot write %s\n", names.back().c_str());
      return 1;
    }
  }
  const kurvolin::RepairSettings settings{true, true, "10.5"};
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& name : names) {
    if (kurvolin::RepairPlotAt(name, settings).status != kurvolin::RepairStatus::Written) {
      std::fprintf(stderr, "repair of %s failed\n", name.c_str());
      return 1;
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%lld %.6f %.9f\n", count, seconds, seconds / static_cast<double>(count));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc == 4 || (argc == 5 && std::string(argv[4]) == "dense")) &&
      std::string(argv[1]) == "generate") {
    return GenerateCommand(std::atoll(argv[2]), argv[3], argc == 5);
  }
  if (argc == 4 && std::string(argv[1]) == "repair") {
    return RepairCommand(argv[2], std::max(1, std::atoi(argv[3])));
  }
  if (argc == 4 && std::string(argv[1]) == "batch") {
    return BatchCommand(std::max(1LL, std::atoll(argv[2])), argv[3]);
  }
  std::fprintf(stderr,
               "usage: kurvolin_bench generate BYTES FILE [dense] | repair FILE RUNS | "
               "batch COUNT FOLDER\n");
  return 2;
}
