// The measurement a screen plot holds: its trace as frequencies and levels.
//
// The plot is read as the pictures read it (render/hpgl_reader.hpp), once its slashed
// zeros are plain ones, so that the trace and the picture never disagree about what the
// plot draws. The annotations then turn the trace's points into numbers: the reference
// level and the scale give the levels, the start and stop (or centre and span) the
// frequencies, and the graticule the frame both are measured in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "trace/graticule.hpp"
#include "trace/screen_labels.hpp"

namespace kurvolin {

struct TraceSettings {
  // Levels raised by the loss of an external attenuator, as the repair corrects them;
  // `attenuation_text` is read only when `correct_levels` is set.
  bool correct_levels = false;
  std::string attenuation_text;
};

// Why a plot gives no numbers. Each is a plot no trace of which could be trusted: the
// numbers would be made up from a default where the plot says nothing.
enum class TraceProblem {
  None,
  BadAttenuation,    // the attenuation is no number below 1000 dB
  NotAPlot,          // no HPGL command at all
  CorrectedAlready,  // an attenuation asked for on an earlier output of the repair, whose
                     // levels may hold one already
  NoFrame,           // no graticule
  NoTrace,           // a graticule with nothing drawn in it
  NoLevelAxis,       // no reference level, or no scale per division
  LinearScale,       // levels in volts or watts, which are not read yet
  NoFrequencyAxis,   // no start and stop, nor centre and span, or a stop below the start
  ZeroSpan,          // a span of zero: a sweep in time, whose axis holds no frequencies
};

struct TracePoint {
  double frequency_hz = 0;
  double level = 0;  // in the reference level's unit, the attenuation added
  float x = 0;       // where the plot draws it
  // Drawn on the frame's top line (1) or bottom line (-1): the analyser draws a level
  // beyond the screen there, so `level` is only a bound (at or above, at or below it) and
  // no measured number.
  int off_screen = 0;
};

struct Trace {
  std::uint8_t pen = 1;
  // Whether the frequencies are those of the sweep points, counted from start to stop,
  // rather than read off each point's place.
  bool sweep_points = false;
  std::vector<TracePoint> points;  // frequency increasing
};

// What the plot says, for a reader to check the numbers against.
struct TraceReading {
  Graticule graticule;
  int divisions = 0;  // the graticule's own, or the family's when it draws no inner lines
  ScreenLabels labels;
  double start_hz = 0;
  double stop_hz = 0;
  double reference_level = 0;
  double scale_db = 0;
  double attenuation_db = 0;
};

struct TraceResult {
  TraceProblem problem = TraceProblem::None;
  TraceReading reading;
  std::vector<Trace> traces;  // in the order the plot draws them; none when refused
};

// The plot's text as read (files/read_file.hpp's ReadPlotFile). Makes no file call. Memory
// that runs out is std::bad_alloc, as it is for the repair and the pictures.
TraceResult TracePlot(std::string_view plot_text, const TraceSettings& settings);

// The reason as the command line names it after the file's name: "no graticule frame
// with a trace in it". Empty for TraceProblem::None.
std::string_view TraceProblemText(TraceProblem problem);

}  // namespace kurvolin
