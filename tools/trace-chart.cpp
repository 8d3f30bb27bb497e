// The README's trace pictures, drawn with the program's own painter:
//
//   trace-chart plot              a capture-shaped screen plot on stdout
//   trace-chart chart CSV PNG     a chart of the CSV's first level column over its
//                                 frequencies, as a PNG 1000 pixels wide
//
// The CSV between them is the program's own: kurvolin-cli trace.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "render/picture.hpp"
#include "testing/screen_plots.hpp"
#include "text/numbers.hpp"
#include "trace/trace_output.hpp"

namespace {

std::string ReadAll(const char* name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

kurvolin::ScreenLayout ReadmeLayout() {
  kurvolin::ScreenLayout layout;
  layout.capture_style = true;
  layout.stations = true;
  layout.marker_y = 7259;
  return layout;
}

std::string Number(double value) { return kurvolin::FixedNumber(value, 0); }

// The chart as an HPGL plot of its own: a frame 10000 by 6000 units, a grid line every
// tenth of the span and every 10 dB, the levels as one line.
std::string Chart(const std::string& csv) {
  std::vector<double> hz, level;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);  // the header
  while (std::getline(lines, line)) {
    // A point without a level (beyond the screen, or a trace that has none there) leaves
    // its field empty, which the chart passes over rather than draw a made-up level.
    const std::size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    const std::string field = line.substr(comma + 1, line.find(',', comma + 1) - comma - 1);
    if (field.empty()) continue;
    hz.push_back(kurvolin::ParseReal(line.substr(0, comma)));
    level.push_back(kurvolin::ParseReal(field));
  }
  if (hz.size() < 2) return "";
  const double low_hz = hz.front(), high_hz = hz.back();
  double top = -1e9, bottom = 1e9;
  for (double l : level) top = std::max(top, l), bottom = std::min(bottom, l);
  top = 10 * static_cast<int>(top / 10 + (top > 0 ? 1 : 0));
  bottom = 10 * (static_cast<int>(bottom / 10) - (bottom < 0 ? 1 : 0));
  const double left = 1500, right = 11500, low = 1000, high = 7000;
  const auto x_of = [&](double f) {
    return left + (f - low_hz) / (high_hz - low_hz) * (right - left);
  };
  const auto y_of = [&](double l) { return low + (l - bottom) / (top - bottom) * (high - low); };

  std::string p = "IN;SP1;SI0.2,0.28;";
  p += "PA" + Number(left) + "," + Number(low) + ";PD;PA" + Number(right) + "," + Number(low) +
       "," + Number(right) + "," + Number(high) + "," + Number(left) + "," + Number(high) + "," +
       Number(left) + "," + Number(low) + ";PU;LT2;";
  for (int i = 1; i < 10; ++i) {
    const double x = left + (right - left) * i / 10;
    p += "PA" + Number(x) + "," + Number(low) + ";PD;PA" + Number(x) + "," + Number(high) + ";PU;";
  }
  for (double l = bottom + 10; l < top; l += 10) {
    p += "PA" + Number(left) + "," + Number(y_of(l)) + ";PD;PA" + Number(right) + "," +
         Number(y_of(l)) + ";PU;";
  }
  p += "LT;";
  for (int i = 0; i <= 10; i += 2) {
    const double f = low_hz + (high_hz - low_hz) * i / 10;
    p += "PA" + Number(left + (right - left) * i / 10 - 300) + "," + Number(low - 400) + ";LB" +
         kurvolin::FixedNumber(f / 1e6, 1) + "\x03";
  }
  for (double l = bottom; l <= top; l += 10) {
    p += "PA" + Number(left - 1000) + "," + Number(y_of(l) - 100) + ";LB" + Number(l) + "\x03";
  }
  p += "PA" + Number(left + 3500) + "," + Number(low - 900) + ";LBfrequency (MHz)\x03";
  p += "PA" + Number(left) + "," + Number(high + 300) + ";LBlevel (dBm) from the CSV\x03";
  p += "SP2;PA" + Number(x_of(hz[0])) + "," + Number(y_of(level[0])) + ";PD;PA";
  for (std::size_t i = 1; i < hz.size(); ++i) {
    if (i > 1) p += ",";
    p += Number(x_of(hz[i])) + "," + Number(y_of(level[i]));
  }
  p += ";PU;SP0;";
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "plot" && argc == 2) {
    const std::string plot = kurvolin::MakeScreenPlot(ReadmeLayout()).text;
    std::fwrite(plot.data(), 1, plot.size(), stdout);
    return 0;
  }
  if (command == "chart" && argc == 4) {
    const std::string plot = Chart(ReadAll(argv[2]));
    kurvolin::PictureOptions options;
    options.width = 1000;
    const kurvolin::Picture picture = kurvolin::RenderPicture(plot, options);
    if (plot.empty() || !picture.made) {
      std::fprintf(stderr, "trace-chart: no chart of %s\n", argv[2]);
      return 1;
    }
    std::ofstream out(argv[3], std::ios::binary);
    out.write(picture.bytes.data(), static_cast<std::streamsize>(picture.bytes.size()));
    return out ? 0 : 1;
  }
  std::fputs("usage: trace-chart plot | chart CSV PNG\n", stderr);
  return 2;
}
