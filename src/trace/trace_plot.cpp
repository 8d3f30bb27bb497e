#include "trace/trace_plot.hpp"

#include <cmath>
#include <cstddef>
#include <optional>
#include <utility>

#include "render/hpgl_reader.hpp"
#include "repair/attenuation.hpp"
#include "repair/plot_kind.hpp"
#include "repair/plot_texts.hpp"
#include "text/text_ops.hpp"
#include "trace/printed_text.hpp"
#include "trace/trace_lines.hpp"

namespace kurvolin {

namespace {

// The rows of the level axis where the graticule draws none of its inner lines: eight on
// the HP 8590 family's screen (which prints "REF"), ten on the HP 856xE's ("RL").
constexpr int kRowsOf8590 = 8;
constexpr int kRowsOf856x = 10;

// How far a point may stand from its even share of the frame's width and still count as
// that sweep point: the analyser rounds each place to a whole unit, and a plotter of
// another size may round once more.
constexpr double kSweepPointSlack = 1.0;

// How near the frame's top or bottom line a point stands that the analyser drew there for
// a level beyond the screen: the line and the point are rounded alike, so half a unit.
constexpr double kOnEdge = 0.5;

TraceResult Refused(TraceProblem problem) {
  TraceResult result;
  result.problem = problem;
  return result;
}

// Whether the trace has a point for each sweep point from the frame's left side to its
// right, evenly spaced.
bool HoldsEverySweepPoint(const TraceLine& line, const FrameBox& frame) {
  const std::size_t n = line.points.size();
  if (n < 2) return false;
  const double pitch = (frame.right - frame.left) / static_cast<double>(n - 1);
  for (std::size_t i = 0; i < n; ++i) {
    const double share = frame.left + pitch * static_cast<double>(i);
    if (std::fabs(line.points[i].x - share) > kSweepPointSlack) return false;
  }
  return true;
}

// Point i of n takes the frequency start + i × span / (n − 1) when the trace holds every
// sweep point: the analyser places each sweep point at its even share of the frame's
// width, rounded to a whole plotter unit, so the place carries up to half a unit of
// rounding (some 760 Hz of a 20 MHz span on a frame 13,000 units wide), while the count
// gives the very frequency the point was measured at (the marker's 88.50 MHz is point 70
// of 401 from 85 MHz to 105 MHz, to the Hz). A trace that has lost points, cut off at the
// frame or drawn unevenly, has no count to go by: each of its points then takes
// start + (x − left) / (right − left) × span, within half a unit's worth of Hz.
Trace Numbers(const TraceLine& line, const TraceReading& reading) {
  const FrameBox& frame = reading.graticule.frame;
  const double span = reading.stop_hz - reading.start_hz;
  const double width = frame.right - frame.left;
  const double height = frame.top - frame.bottom;
  const double full_scale = reading.divisions * reading.scale_db;
  Trace trace;
  trace.pen = line.pen;
  trace.sweep_points = HoldsEverySweepPoint(line, frame);
  const std::size_t n = line.points.size();
  trace.points.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const PlotPoint& p = line.points[i];
    TracePoint point;
    point.frequency_hz = trace.sweep_points ? reading.start_hz + span * static_cast<double>(i) /
                                                                     static_cast<double>(n - 1)
                                            : reading.start_hz + (p.x - frame.left) / width * span;
    point.level =
        reading.reference_level - (frame.top - p.y) / height * full_scale + reading.attenuation_db;
    point.x = p.x;
    point.off_screen = p.y >= frame.top - kOnEdge ? 1 : p.y <= frame.bottom + kOnEdge ? -1 : 0;
    trace.points.push_back(point);
  }
  return trace;
}

}  // namespace

TraceResult TracePlot(std::string_view plot_text, const TraceSettings& settings) {
  // A text that is no number would shift every level by whatever its first digits say.
  if (settings.correct_levels && !IsAttenuationNumber(settings.attenuation_text)) {
    return Refused(TraceProblem::BadAttenuation);
  }
  const double attenuation =
      settings.correct_levels ? AttenuationValue(settings.attenuation_text) : 0.0;
  if (!HoldsPlotCommand(plot_text)) return Refused(TraceProblem::NotAPlot);
  // The repair prints its corrected levels as the plot's own and keeps no word of the
  // attenuation it added, so a second one would be added to the first unseen.
  if (attenuation != 0 && IsEarlierOutput(plot_text)) {
    return Refused(TraceProblem::CorrectedAlready);
  }

  // The zeros made plain as the repair makes them, so that a number printed in several
  // labels reads as one.
  const Drawing drawing = ReadHpgl(WithPlainZeros(std::string(plot_text)));
  const std::optional<Graticule> graticule = FindGraticule(drawing);
  if (!graticule) return Refused(TraceProblem::NoFrame);
  const std::vector<TraceLine> lines = FindTraces(drawing, graticule->frame);
  if (lines.empty()) return Refused(TraceProblem::NoTrace);

  TraceResult result;
  TraceReading& reading = result.reading;
  reading.graticule = *graticule;
  reading.labels = ReadScreenLabels(StackedTexts(PrintedLines(drawing)));
  const ScreenLabels& labels = reading.labels;
  if (labels.linear) return Refused(TraceProblem::LinearScale);
  if (!labels.reference || !labels.scale || !(labels.scale->value > 0)) {
    return Refused(TraceProblem::NoLevelAxis);
  }
  if (labels.start && labels.stop) {
    reading.start_hz = labels.start->value;
    reading.stop_hz = labels.stop->value;
  } else if (labels.center && labels.span) {
    reading.start_hz = labels.center->value - labels.span->value / 2;
    reading.stop_hz = labels.center->value + labels.span->value / 2;
  }
  // A span of zero is a sweep in time, whose axis holds no frequencies.
  const bool zero_span = labels.start && labels.stop
                             ? labels.start->value == labels.stop->value
                             : labels.center && labels.span && labels.span->value == 0;
  if (zero_span) return Refused(TraceProblem::ZeroSpan);
  if (!(reading.stop_hz > reading.start_hz)) return Refused(TraceProblem::NoFrequencyAxis);

  reading.divisions = graticule->divisions != 0 ? graticule->divisions
                      : labels.reference_is_rl  ? kRowsOf856x
                                                : kRowsOf8590;
  reading.reference_level = labels.reference->value;
  reading.scale_db = labels.scale->value;
  reading.attenuation_db = attenuation;
  for (const TraceLine& line : lines) result.traces.push_back(Numbers(line, reading));
  return result;
}

std::string_view TraceProblemText(TraceProblem problem) {
  switch (problem) {
    case TraceProblem::None:
      return "";
    case TraceProblem::BadAttenuation:
      return "the attenuation is no number below 1000 dB";
    case TraceProblem::NotAPlot:
      return "no HPGL plot";
    case TraceProblem::CorrectedAlready:
      return "repaired already, its levels perhaps corrected: the attenuation would be added "
             "twice";
    case TraceProblem::NoFrame:
      return "no graticule frame with a trace in it";
    case TraceProblem::NoTrace:
      return "no trace in the graticule frame";
    case TraceProblem::NoLevelAxis:
      return "no readable reference level or scale";
    case TraceProblem::LinearScale:
      return "a linear scale (levels in V or W), which is not traced yet";
    case TraceProblem::NoFrequencyAxis:
      return "no readable frequency axis";
    case TraceProblem::ZeroSpan:
      return "a span of zero (a sweep in time), whose axis holds no frequencies";
  }
  return "";
}

}  // namespace kurvolin
