#include "trace/trace_lines.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace kurvolin {

namespace {

// Points on the frame's lines belong to the trace: the analyser draws its first and last
// point onto the left and right side, and a level off the screen onto the top or bottom.
constexpr double kOnFrame = 1.0;

// A trace has a point for every sweep point, hundreds of them; three is the least that is
// not a straight line.
constexpr std::size_t kFewestPoints = 3;

// A marker figure is a closed line around one point, a few per cent of the screen wide.
constexpr double kLargestFigure = 0.1;

// A piece carries the trace on when it begins at the trace's last point or to the right
// of it by no more than a few of the trace's steps.
constexpr double kMostStepsApart = 2.0;

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The analysers draw three traces at most (A, B and C). A plot of many more trace-like lines
// is a drawing; its first ones are kept, so that the table stays a few columns wide and
// never grows with the square of the plot's size.
constexpr std::size_t kMostTraces = 8;

bool Inside(const PlotPoint& p, const FrameBox& f) {
  return p.x >= f.left - kOnFrame && p.x <= f.right + kOnFrame && p.y >= f.bottom - kOnFrame &&
         p.y <= f.top + kOnFrame;
}

bool IsFigure(const Drawing& drawing, const Stroke& stroke, const FrameBox& frame) {
  const PlotPoint& first = drawing.points[stroke.first];
  const PlotPoint& last = drawing.points[stroke.first + stroke.count - 1];
  if (std::fabs(first.x - last.x) > 0.5 || std::fabs(first.y - last.y) > 0.5) return false;
  float low = first.x, high = first.x;
  for (std::uint32_t i = 0; i < stroke.count; ++i) {
    low = std::min(low, drawing.points[stroke.first + i].x);
    high = std::max(high, drawing.points[stroke.first + i].x);
  }
  return high - low < (frame.right - frame.left) * kLargestFigure;
}

bool IsStraightLine(const std::vector<PlotPoint>& run) {
  return run.size() == 2 && std::fabs(run[0].y - run[1].y) <= 0.5;
}

double LargestStep(const std::vector<PlotPoint>& points) {
  double step = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    step = std::max(step, static_cast<double>(points[i].x - points[i - 1].x));
  }
  return step;
}

struct Run {
  std::uint8_t pen;
  std::vector<PlotPoint> points;
};

// The pieces of one stroke in which x grows from point to point, outside points left out.
void Runs(const Drawing& drawing, const Stroke& stroke, const FrameBox& frame,
          std::vector<Run>& runs) {
  std::vector<PlotPoint> run;
  const auto finish = [&] {
    if (!run.empty() && !IsStraightLine(run)) runs.push_back({stroke.pen, std::move(run)});
    run.clear();
  };
  for (std::uint32_t i = 0; i < stroke.count; ++i) {
    const PlotPoint& p = drawing.points[stroke.first + i];
    if (!Inside(p, frame)) continue;
    if (!run.empty() && !(p.x > run.back().x)) finish();
    run.push_back(p);
  }
  finish();
}

// A trace being put together, with the largest step between its points so far, so that a
// plot of a million pieces is not measured a million times over.
struct Growing {
  TraceLine line;
  double step = 0;
};

bool CarriesOn(const Growing& trace, const Run& run, double run_step) {
  if (trace.line.pen != run.pen || trace.line.points.empty()) return false;
  const PlotPoint& last = trace.line.points.back();
  const PlotPoint& next = run.points.front();
  if (next.x == last.x && next.y == last.y) return true;
  if (!(next.x > last.x)) return false;
  return next.x - last.x <= std::max(trace.step, run_step) * kMostStepsApart;
}

}  // namespace

std::vector<TraceLine> FindTraces(const Drawing& drawing, const FrameBox& frame) {
  std::vector<Run> runs;
  for (const Stroke& stroke : drawing.strokes) {
    if (stroke.fill != ShapeFill::None || stroke.count == 0) continue;
    if (IsFigure(drawing, stroke, frame)) continue;
    Runs(drawing, stroke, frame, runs);
  }

  // Each piece carries on the latest trace of its pen that it continues, or starts one.
  std::vector<Growing> growing;
  std::array<std::size_t, 256> latest_of_pen;
  latest_of_pen.fill(kNone);
  for (Run& run : runs) {
    const double run_step = LargestStep(run.points);
    const std::size_t index = latest_of_pen[run.pen];
    Growing* latest = index == kNone ? nullptr : &growing[index];
    if (latest != nullptr && CarriesOn(*latest, run, run_step)) {
      auto& points = latest->line.points;
      const bool joined = points.back().x == run.points.front().x;
      latest->step = std::max(
          {latest->step, run_step, static_cast<double>(run.points.front().x - points.back().x)});
      points.insert(points.end(), run.points.begin() + (joined ? 1 : 0), run.points.end());
      continue;
    }
    latest_of_pen[run.pen] = growing.size();
    growing.push_back({{run.pen, std::move(run.points)}, run_step});
  }
  std::vector<TraceLine> traces;
  traces.reserve(growing.size());
  for (Growing& g : growing) traces.push_back(std::move(g.line));

  // What is left of marker figures and loose lines is a few points against the trace's
  // hundreds.
  std::size_t most = 0;
  for (const TraceLine& t : traces) most = std::max(most, t.points.size());
  const std::size_t fewest = std::max(kFewestPoints, most / 4);
  traces.erase(std::remove_if(traces.begin(), traces.end(),
                              [&](const TraceLine& t) { return t.points.size() < fewest; }),
               traces.end());
  if (traces.size() > kMostTraces) traces.resize(kMostTraces);
  return traces;
}

}  // namespace kurvolin
