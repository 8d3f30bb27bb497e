// Tracing a batch of plots against repairing the same batch:
//
//   kurvolin_trace_bench batch COUNT FOLDER [trace-first]
//       writes COUNT capture-shaped plots into each of two folders in the empty FOLDER,
//       repairs those of one, then traces those of the other (read, trace, CSV written
//       beside each as every output is written), or the other way round, in this one
//       process; prints one line: count, repair seconds, trace seconds
//
// bench/trace.sh drives it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/read_file.hpp"
#include "files/replace_file.hpp"
#include "repair/repair_plot.hpp"
#include "trace/screen_plots.hpp"
#include "trace/trace_output.hpp"
#include "trace/trace_plot.hpp"

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

bool Trace(const std::string& name, const kurvolin::TraceSettings& settings) {
  std::string text;
  kurvolin::FileFacts input;
  if (kurvolin::ReadPlotFile(name, text, &input) != kurvolin::FileProblem::None) return false;
  const kurvolin::TraceResult result = kurvolin::TracePlot(text, settings);
  if (result.problem != kurvolin::TraceProblem::None) return false;
  const std::string csv = name.substr(0, name.size() - 4) + ".csv";
  return kurvolin::ReplaceWholeFile(csv, kurvolin::TraceCsv(result), &input) ==
         kurvolin::FileProblem::None;
}

// Plots as a real capture is, some 6 KB each with a trace of 401 points, each one a
// little different so that no two are the same bytes, written into `folder`.
bool WritePlots(long long count, const std::string& folder, std::vector<std::string>& names) {
  names.reserve(static_cast<std::size_t>(count));
  for (long long i = 0; i < count; ++i) {
    char file[32];
    std::snprintf(file, sizeof file, "/p%06lld.plt", i);
    names.push_back(folder + file);
    kurvolin::ScreenLayout layout;
    layout.capture_style = true;
    layout.marker_point = static_cast<int>(i % 400);
    const std::string plot = kurvolin::MakeScreenPlot(layout).text;
    std::ofstream out(names.back(), std::ios::binary);
    out.write(plot.data(), static_cast<std::streamsize>(plot.size()));
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", names.back().c_str());
      return false;
    }
  }
  return true;
}

double RepairAll(const std::vector<std::string>& names) {
  const kurvolin::RepairSettings repair{true, true, "10.5"};
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& name : names) {
    if (kurvolin::RepairPlotAt(name, repair).status != kurvolin::RepairStatus::Written) {
      std::fprintf(stderr, "repair of %s failed\n", name.c_str());
      return -1;
    }
  }
  return SecondsSince(start);
}

double TraceAll(const std::vector<std::string>& names) {
  const kurvolin::TraceSettings trace{true, "10.5"};
  const auto start = std::chrono::steady_clock::now();
  for (const std::string& name : names) {
    if (!Trace(name, trace)) {
      std::fprintf(stderr, "trace of %s failed\n", name.c_str());
      return -1;
    }
  }
  return SecondsSince(start);
}

// Each batch in a folder of its own with the same plots, so that neither meets the
// other's outputs; `trace_first` turns the order round, as a later batch meets a warmer
// disk cache.
int BatchCommand(long long count, const std::string& folder, bool trace_first) {
  std::vector<std::string> repair_names, trace_names;
  const std::string repair_folder = folder + "/repair", trace_folder = folder + "/trace";
  if (!std::filesystem::create_directory(repair_folder) ||
      !std::filesystem::create_directory(trace_folder) ||
      !WritePlots(count, repair_folder, repair_names) ||
      !WritePlots(count, trace_folder, trace_names)) {
    return 1;
  }
  double trace_seconds = trace_first ? TraceAll(trace_names) : 0;
  const double repair_seconds = RepairAll(repair_names);
  if (!trace_first) trace_seconds = TraceAll(trace_names);
  if (repair_seconds < 0 || trace_seconds < 0) return 1;
  std::printf("%lld %.6f %.6f\n", count, repair_seconds, trace_seconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc == 4 || argc == 5) && std::string(argv[1]) == "batch") {
    const bool trace_first = argc == 5 && std::string(argv[4]) == "trace-first";
    return BatchCommand(std::max(1LL, std::atoll(argv[2])), argv[3], trace_first);
  }
  std::fprintf(stderr, "usage: kurvolin_trace_bench batch COUNT FOLDER [trace-first]\n");
  return 2;
}
