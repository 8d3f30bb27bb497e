// Times pictures of plots.
//
//   kurvolin_render_bench draw FILE png|svg|pdf OUT [WIDTH] [--no-labels]
//                                        draws FILE into OUT, as a one-shot program would
//   kurvolin_render_bench line BYTES FILE
//                                        writes a trace of about BYTES bytes on one line
//   kurvolin_render_bench time FILE png|svg|pdf RUNS
//                                        draws FILE RUNS times in this process and prints
//                                        bytes, median seconds, MB/s, peak resident KiB
//
// bench/render.sh drives it beside hp2xx on the plots that kurvolin_bench generates.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "render/picture.hpp"
#include "timing.hpp"

namespace {

bool ReadFile(const char* name, std::string& bytes) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

int DrawCommand(int argc, char** argv) {
  kurvolin::PictureOptions options;
  if (!kurvolin::PictureFormatNamed(argv[3], &options.format)) return 2;
  for (int i = 5; i < argc; ++i) {
    if (std::string(argv[i]) == "--no-labels") {
      options.draw_labels = false;
    } else {
      options.width = std::atoi(argv[i]);
    }
  }
  std::string plot;
  if (!ReadFile(argv[2], plot)) {
    std::fprintf(stderr, "cannot read %s\n", argv[2]);
    return 1;
  }
  const kurvolin::Picture picture = kurvolin::RenderPicture(plot, options);
  if (!picture.made) {
    std::fprintf(stderr, "%s: %s\n", argv[2], picture.error.c_str());
    return 1;
  }
  std::ofstream out(argv[4], std::ios::binary);
  out.write(picture.bytes.data(), static_cast<std::streamsize>(picture.bytes.size()));
  return out ? 0 : 1;
}

int TimeCommand(int argc, char** argv) {
  kurvolin::PictureOptions options;
  if (!kurvolin::PictureFormatNamed(argv[3], &options.format)) return 2;
  const int runs = std::max(1, std::atoi(argv[4]));
  std::string plot;
  if (!ReadFile(argv[2], plot)) return 1;
  return kurvolin::TimeRuns(static_cast<double>(plot.size()), runs, [&] {
    const kurvolin::Picture picture = kurvolin::RenderPicture(plot, options);
    if (picture.made) return true;
    std::fprintf(stderr, "%s: %s\n", argv[2], picture.error.c_str());
    return false;
  });
}

// A trace that never meets a line end: the longest line a capture could hold.
int LineCommand(long long bytes, const char* name) {
  std::string plot = "SP1;PA1000,3000;PD;PA";
  plot.reserve(static_cast<std::size_t>(bytes) + 64);
  std::uint32_t state = 1;
  for (long long i = 0; static_cast<long long>(plot.size()) < bytes; ++i) {
    state = state * 1664525u + 1013904223u;
    plot += std::to_string(1000 + i / 1000) + "," + std::to_string(3000 + (state >> 28)) + ",";
  }
  plot += "1000,3000;";
  std::ofstream out(name, std::ios::binary);
  out.write(plot.data(), static_cast<std::streamsize>(plot.size()));
  return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 5 && std::string(argv[1]) == "draw") return DrawCommand(argc, argv);
  if (argc == 5 && std::string(argv[1]) == "time") return TimeCommand(argc, argv);
  if (argc == 4 && std::string(argv[1]) == "line") return LineCommand(std::atoll(argv[2]), argv[3]);
  std::fprintf(stderr,
               "usage: kurvolin_render_bench draw FILE png|svg|pdf OUT [WIDTH] [--no-labels]\n"
               "       kurvolin_render_bench line BYTES FILE\n"
               "       kurvolin_render_bench time FILE png|svg|pdf RUNS\n");
  return 2;
}
