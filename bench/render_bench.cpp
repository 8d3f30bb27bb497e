// Times pictures of plots.
//
//   kurvolin_render_bench draw FILE png|svg|pdf OUT [WIDTH] [--no-labels]
//                                        draws FILE into OUT, as a one-shot program would
//   kurvolin_render_bench line BYTES FILE
//                                        writes a trace of about BYTES bytes on one line
//   kurvolin_render_bench hostile KIND BYTES FILE
//                                        writes a plot of about BYTES bytes that tries the
//                                        painter's budget: dashes (LT6,0.2 full-height
//                                        strokes), zigzag (points in a 9-unit box), strokes
//                                        (full-height strokes), label (one LB, no end),
//                                        bigarcs (circles far larger than the page)
//   kurvolin_render_bench time FILE png|svg|pdf RUNS [WIDTH]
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
  if (argc == 6) options.width = std::atoi(argv[5]);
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

// Plots no instrument writes, each made to cost a painter without a budget far more than
// its size.
int HostileCommand(const std::string& kind, long long bytes, const char* name) {
  std::string plot = "IN;SP1;";
  plot.reserve(static_cast<std::size_t>(bytes) + 64);
  std::uint32_t state = 7;
  const auto random = [&](std::uint32_t range) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % range;
  };
  const auto fill = [&](const auto& piece) {
    for (long long i = 0; static_cast<long long>(plot.size()) < bytes; ++i) piece(i);
  };
  if (kind == "dashes") {
    plot += "LT6,0.2;";
    fill([&](long long i) {
      plot += "PU" + std::to_string(i % 10000) + ",0;PD" + std::to_string(i % 10000) + ",7000;";
    });
  } else if (kind == "zigzag") {
    plot += "PW0.35;PA0,0;PD";
    fill([&](long long) { plot += std::to_string(random(10)) + "," + std::to_string(random(10)) + ","; });
    plot += "0,0;";
  } else if (kind == "strokes") {
    fill([&](long long i) {
      const std::string x = std::to_string(i % 10000);
      plot += "PU" + x + ",0;PD" + x + ",7000;";
    });
  } else if (kind == "label") {
    plot += "PA100,100;LB";
    fill([&](long long i) { plot += static_cast<char>('A' + i % 26); });
  } else if (kind == "bigarcs") {
    plot += "PA5000,3500;";
    fill([&](long long) { plot += "CI" + std::to_string(1000000 + random(1000000)) + ";"; });
  } else {
    return 2;
  }
  std::ofstream out(name, std::ios::binary);
  out.write(plot.data(), static_cast<std::streamsize>(plot.size()));
  return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "hostile")
    return HostileCommand(argv[2], std::atoll(argv[3]), argv[4]);
  if (argc >= 5 && std::string(argv[1]) == "draw") return DrawCommand(argc, argv);
  if ((argc == 5 || argc == 6) && std::string(argv[1]) == "time") return TimeCommand(argc, argv);
  if (argc == 4 && std::string(argv[1]) == "line") return LineCommand(std::atoll(argv[2]), argv[3]);
  std::fprintf(stderr,
               "usage: kurvolin_render_bench draw FILE png|svg|pdf OUT [WIDTH] [--no-labels]\n"
               "       kurvolin_render_bench line BYTES FILE\n"
               "       kurvolin_render_bench hostile dashes|zigzag|strokes|label|bigarcs BYTES FILE\n"
               "       kurvolin_render_bench time FILE png|svg|pdf RUNS [WIDTH]\n");
  return 2;
}
