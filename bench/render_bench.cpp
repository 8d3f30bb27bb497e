// Times pictures of plots.
//
//   kurvolin_render_bench draw FILE png|svg|pdf OUT [WIDTH] [--no-labels]
//                                        draws FILE into OUT, as a one-shot program would
//   kurvolin_render_bench line BYTES FILE
//                                        writes a trace of about BYTES bytes on one line
//   kurvolin_render_bench shape KIND PEN_MM FILE
//                                        writes a plot shaped like an instrument's: polar
//                                        (a network analyser's chart and trace), logo (long
//                                        outlines), strokes (thousands of short strokes),
//                                        narrow (a tall strip of trace and labels), drawn
//                                        with pens PEN_MM wide
//   kurvolin_render_bench hostile KIND BYTES FILE
//                                        writes a plot of about BYTES bytes that tries the
//                                        painter's budget: dashes (LT6,0.2 full-height
//                                        strokes), zigzag (points in a 9-unit box), strokes
//                                        (full-height strokes), label (one LB, no end),
//                                        bigarcs (circles far larger than the page),
//                                        smallarcs and nullarcs (AR of a few units and of
//                                        none at the finest chord), hatch and hatches
//                                        (hatching a hair apart over the page), and
//                                        zoomedcircles (circles of a few units)
//   kurvolin_render_bench time FILE png|svg|pdf RUNS [WIDTH]
//                                        draws FILE RUNS times in this process and prints
//                                        bytes, median seconds, MB/s, peak resident KiB
//
// bench/render.sh drives it beside hp2xx on the plots that kurvolin_bench generates.
#include <algorithm>
#include <cmath>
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

// Plots in the shapes the captures of bench instruments take, made up here.
int ShapeCommand(const std::string& kind, const std::string& pen_mm, const char* name) {
  constexpr double kPi = 3.14159265358979323846;
  std::string plot = "IN;SP1;PW" + pen_mm + ";";
  const auto point = [&](double x, double y) {
    plot += std::to_string(static_cast<long>(std::lround(x))) + "," +
            std::to_string(static_cast<long>(std::lround(y)));
  };
  if (kind == "polar") {
    // A Smith-like chart: circles and spokes, then a trace spiralling in, labelled.
    plot += "PA5000,4000;";
    for (int r = 500; r <= 3500; r += 500) plot += "CI" + std::to_string(r) + ";";
    for (int i = 0; i < 24; ++i) {
      const double a = i * kPi / 12;
      plot += "PU;PA";
      point(5000 + 500 * std::cos(a), 4000 + 500 * std::sin(a));
      plot += ";PD;PA";
      point(5000 + 3500 * std::cos(a), 4000 + 3500 * std::sin(a));
      plot += ";";
    }
    plot += "PU;SP2;PA8500,4000;PD;PA";
    for (int i = 0; i <= 1601; ++i) {
      const double a = i * 6 * kPi / 1601, r = 3500 * (1 - i / 2000.0);
      if (i > 0) plot += ",";
      point(5000 + r * std::cos(a), 4000 + r * std::sin(a) * 0.9);
    }
    plot += ";PU;SP1;PA500,7600;LBS11 LOG MAG  REF 0 dB  10 dB/PA500,300;LBSTART 0.300 MHz";
  } else if (kind == "logo") {
    // Long closed outlines, as a vendor's logo drawn by a plotter.
    for (int k = 0; k < 6; ++k) {
      plot += "SP" + std::to_string(1 + k % 4) + ";PU;PA";
      const double cx = 2000 + 3000 * (k % 3), cy = 2500 + 3500 * (k / 3);
      for (int i = 0; i <= 4000; ++i) {
        const double a = i * 2 * kPi / 4000;
        const double r = 1200 * (0.6 + 0.4 * std::cos(7 * a + k));
        point(cx + r * std::cos(a), cy + r * std::sin(a));
        plot += i == 0 ? ";PD;PA" : (i < 4000 ? "," : ";");
      }
    }
  } else if (kind == "strokes") {
    // A drawing of thousands of short strokes: hatching and ticks, as a plotter draws a
    // mechanical drawing.
    std::uint32_t state = 3;
    for (int i = 0; i < 8000; ++i) {
      state = state * 1664525u + 1013904223u;
      const double x = 500 + (state >> 8) % 9000, y = 500 + (state >> 4) % 6500;
      plot += "PU;PA";
      point(x, y);
      plot += ";PD;PR" + std::to_string(40 + static_cast<int>(state % 120)) + "," +
              std::to_string(static_cast<int>(state % 80) - 40) + ";";
    }
  } else if (kind == "narrow") {
    // A strip eight times as tall as it is wide: a trace down a recorder's chart, labelled
    // every few divisions.
    plot += "PA0,0;PD;PA1000,0,1000,8000,0,8000,0,0;PU;PA500,0;PD;PA";
    for (int i = 0; i < 4000; ++i) {
      if (i > 0) plot += ",";
      point(500 + 400 * std::sin(i / 50.0), 2 * i);
    }
    plot += ";PU;";
    for (int j = 0; j < 40; ++j) {
      plot += "PA100," + std::to_string(200 * j + 50) + ";LBROW " + std::to_string(j) + "\x03";
    }
  } else {
    return 2;
  }
  plot += "PU;SP0;";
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
    fill([&](long long) {
      plot += std::to_string(random(10)) + "," + std::to_string(random(10)) + ",";
    });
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
  } else if (kind == "smallarcs" || kind == "nullarcs") {
    plot += "PA0,0;PD;";
    const std::string arc = kind == "smallarcs" ? "AR9,9,999,0;" : "AR0,0,999,0;";
    fill([&](long long) { plot += arc; });
  } else if (kind == "hatch" || kind == "hatches") {
    fill([&](long long i) {
      plot += "FT3,0.1," + std::to_string(1 + i % 20) + ";PA0,0;RA10000,7000;";
    });
  } else if (kind == "zoomedcircles") {
    plot += "PA5000,3500;";
    fill([&](long long) { plot += "CI3;"; });
  } else {
    return 2;
  }
  std::ofstream out(name, std::ios::binary);
  out.write(plot.data(), static_cast<std::streamsize>(plot.size()));
  return out ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == "shape") return ShapeCommand(argv[2], argv[3], argv[4]);
  if (argc == 5 && std::string(argv[1]) == "hostile")
    return HostileCommand(argv[2], std::atoll(argv[3]), argv[4]);
  if (argc >= 5 && std::string(argv[1]) == "draw") return DrawCommand(argc, argv);
  if ((argc == 5 || argc == 6) && std::string(argv[1]) == "time") return TimeCommand(argc, argv);
  if (argc == 4 && std::string(argv[1]) == "line") return LineCommand(std::atoll(argv[2]), argv[3]);
  std::fprintf(
      stderr,
      "usage: kurvolin_render_bench draw FILE png|svg|pdf OUT [WIDTH] [--no-labels]\n"
      "       kurvolin_render_bench line BYTES FILE\n"
      "       kurvolin_render_bench shape polar|logo|strokes|narrow PEN_MM FILE\n"
      "       kurvolin_render_bench hostile dashes|zigzag|strokes|label|bigarcs|smallarcs|\n"
      "                                     nullarcs|hatch|hatches|zoomedcircles BYTES FILE\n"
      "       kurvolin_render_bench time FILE png|svg|pdf RUNS [WIDTH]\n");
  return 2;
}
