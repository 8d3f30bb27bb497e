#include "trace/graticule.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace kurvolin {

namespace {

// Analysers write whole plotter units; a plotter of another size gets their screen scaled
// and rounded, so lines that meet on the screen may miss each other by a unit.
constexpr double kTolerance = 1.5;

// The frame of any analyser screen is several centimetres wide; shorter lines are the
// trace's level runs, tick marks and letters of a logo.
constexpr double kShortestSide = 400;

// The longest lines of each direction that a frame is looked for among: a screen draws
// twenty or so, and a plot of a thousand long lines costs no more than this.
constexpr std::size_t kMostSides = 64;

// A horizontal line at `at` from `from` to `to`, or a vertical one with x and y swapped.
struct Line {
  double at = 0;
  double from = 0;
  double to = 0;
};

double Length(const Line& line) { return line.to - line.from; }

// Lines of one direction that continue each other, as a side drawn in pieces does, become
// one line.
std::vector<Line> Merged(std::vector<Line> lines) {
  std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    return a.at != b.at ? a.at < b.at : a.from < b.from;
  });
  std::vector<Line> merged;
  for (const Line& line : lines) {
    if (!merged.empty() && std::fabs(merged.back().at - line.at) <= 0.5 &&
        line.from <= merged.back().to + kTolerance) {
      merged.back().to = std::max(merged.back().to, line.to);
      continue;
    }
    merged.push_back(line);
  }
  return merged;
}

std::vector<Line> Longest(std::vector<Line> lines) {
  lines.erase(std::remove_if(lines.begin(), lines.end(),
                             [](const Line& l) { return Length(l) < kShortestSide; }),
              lines.end());
  const std::size_t keep = std::min(lines.size(), kMostSides);
  std::partial_sort(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(keep), lines.end(),
                    [](const Line& a, const Line& b) { return Length(a) > Length(b); });
  lines.resize(keep);
  return lines;
}

bool Near(double a, double b) { return std::fabs(a - b) <= kTolerance; }

// Whether one of `lines` stands at `at` and reaches from `from` to `to`.
bool Covered(const std::vector<Line>& lines, double at, double from, double to) {
  return std::any_of(lines.begin(), lines.end(), [&](const Line& l) {
    return Near(l.at, at) && l.from <= from + kTolerance && l.to >= to - kTolerance;
  });
}

// The rows the inner lines across the frame make, if they cut it evenly.
int Divisions(const std::vector<Line>& across, const FrameBox& frame) {
  std::vector<double> rows;
  for (const Line& l : across) {
    if (l.at > frame.bottom + kTolerance && l.at < frame.top - kTolerance &&
        l.from <= frame.left + kTolerance && l.to >= frame.right - kTolerance) {
      rows.push_back(l.at);
    }
  }
  if (rows.empty()) return 0;
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end(), Near), rows.end());
  const double pitch = (frame.top - frame.bottom) / static_cast<double>(rows.size() + 1);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!Near(rows[i], frame.bottom + pitch * static_cast<double>(i + 1))) return 0;
  }
  return static_cast<int>(rows.size() + 1);
}

}  // namespace

std::optional<Graticule> FindGraticule(const Drawing& drawing) {
  std::vector<Line> across, upright;
  for (const Stroke& stroke : drawing.strokes) {
    if (stroke.fill != ShapeFill::None) continue;
    for (std::uint32_t i = 1; i < stroke.count; ++i) {
      const PlotPoint& a = drawing.points[stroke.first + i - 1];
      const PlotPoint& b = drawing.points[stroke.first + i];
      if (std::fabs(a.y - b.y) <= 0.5 && std::fabs(a.x - b.x) >= kShortestSide) {
        across.push_back({(a.y + b.y) / 2, std::min(a.x, b.x), std::max(a.x, b.x)});
      } else if (std::fabs(a.x - b.x) <= 0.5 && std::fabs(a.y - b.y) >= kShortestSide) {
        upright.push_back({(a.x + b.x) / 2, std::min(a.y, b.y), std::max(a.y, b.y)});
      }
    }
  }
  across = Longest(Merged(std::move(across)));
  upright = Longest(Merged(std::move(upright)));

  std::optional<Graticule> found;
  double largest = 0;
  for (const Line& low : across) {
    for (const Line& high : across) {
      if (high.at - low.at < kShortestSide) continue;
      if (!Near(low.from, high.from) || !Near(low.to, high.to)) continue;
      const FrameBox box{std::max(low.from, high.from), low.at, std::min(low.to, high.to), high.at};
      const double area = (box.right - box.left) * (box.top - box.bottom);
      if (area <= largest) continue;
      if (!Covered(upright, box.left, box.bottom, box.top) ||
          !Covered(upright, box.right, box.bottom, box.top)) {
        continue;
      }
      largest = area;
      found = Graticule{box, 0};
    }
  }
  if (found) found->divisions = Divisions(across, found->frame);
  return found;
}

}  // namespace kurvolin
