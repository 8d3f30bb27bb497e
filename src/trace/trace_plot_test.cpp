#include "trace/trace_plot.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "repair/correction.hpp"
#include "repair/overlay.hpp"
#include "repair/plot_levels.hpp"
#include "repair/plot_texts.hpp"
#include "testing/screen_plots.hpp"
#include "text/text_ops.hpp"

namespace kurvolin {
namespace {

// A generated plot, and what its annotations say, typed out by hand.
struct ExactCase {
  std::string name;
  ScreenLayout layout;
  double start_hz;
  double stop_hz;
  double reference;
  double scale;
  int divisions;
  LevelUnit unit;
};

void PrintTo(const ExactCase& c, std::ostream* os) { *os << c.name; }

// Each layout differs from the HP 8590 family's screen, as a capture shows it, only where
// its name says.
const ScreenLayout kCapture{};

const ScreenLayout kPlainZeros{.scale_label = ScaleLabel::OneLabel, .slashed_zeros = false};

// RL, ten rows, centre and span, the frame as lines of its own, values written onto
// their units, no slashed zeros, 601 sweep points.
const ScreenLayout kHp856x{.left = 1000,
                           .bottom = 700,
                           .right = 9100,
                           .top = 6700,
                           .divisions = 10,
                           .frame_as_segments = true,
                           .reference_word = "RL",
                           .reference = "-10.0",
                           .scale_label = ScaleLabel::Alone,
                           .glued = true,
                           .center_span = true,
                           .first_axis = "1.5000GHz",
                           .second_axis = "200.0MHz",
                           .marker_level = "-35.20",
                           .marker_frequency = "1.5200GHz",
                           .marker_point = 360,
                           .slashed_zeros = false,
                           .points = 601};

const ScreenLayout kStations{.capture_style = true, .stations = true};

const ScreenLayout kSplitOverLines{.commands = 9, .line_breaks = true};

const ScreenLayout kPenLifted{.commands = 5, .line_breaks = true, .pen_lifted = true};

const ScreenLayout kCutOff{.back_to_corner = true, .points_above = true};

const ScreenLayout kAnalyserFrame{.left = 1270,
                                  .bottom = 900,
                                  .right = 8490,
                                  .top = 6547,
                                  .reference = "-20.0",
                                  .scale = "5",
                                  .scale_label = ScaleLabel::OneLabel};

const ScreenLayout kCenterSpanDbmv{.reference = "48.8",
                                   .unit = "dBmV",
                                   .center_span = true,
                                   .first_axis = "100.0 MHz",
                                   .second_axis = "10.00 MHz",
                                   .marker_level = "20.05"};

const ScreenLayout kDbuvGigahertz{.reference = "107.0",
                                  .unit = "dBuV",
                                  .scale = "2",
                                  .center_span = true,
                                  .first_axis = "1.5000 GHz",
                                  .second_axis = "200.0 MHz",
                                  .marker_level = ""};

const ScreenLayout kKilohertzSmall{.left = 1000,
                                   .bottom = 800,
                                   .right = 9000,
                                   .top = 6000,
                                   .reference = "0.0",
                                   .first_axis = "10.0 kHz",
                                   .second_axis = "150.0 kHz",
                                   .marker_point = 20,
                                   .points = 101};

// The small frame again, its axis in Hz and its scale printed alone.
const ScreenLayout kHertz = [] {
  ScreenLayout l = kKilohertzSmall;
  l.first_axis = "100 Hz";
  l.second_axis = "900 Hz";
  l.scale_label = ScaleLabel::Alone;
  return l;
}();

const ExactCase kExactCases[] = {
    {"capture_shape", kCapture, 85e6, 105e6, -30, 10, 8, LevelUnit::dBm},
    {"capture_letters", {.capture_style = true}, 85e6, 105e6, -30, 10, 8, LevelUnit::dBm},
    {"stations_over_noise", kStations, 85e6, 105e6, -30, 10, 8, LevelUnit::dBm},
    {"analyser_frame_one_label", kAnalyserFrame, 85e6, 105e6, -20, 5, 8, LevelUnit::dBm},
    {"center_span_dbmv", kCenterSpanDbmv, 95e6, 105e6, 48.8, 10, 8, LevelUnit::dBmV},
    {"dbuv_gigahertz", kDbuvGigahertz, 1.4e9, 1.6e9, 107, 2, 8, LevelUnit::dBuV},
    {"kilohertz_small_frame", kKilohertzSmall, 10e3, 150e3, 0, 10, 8, LevelUnit::dBm},
    {"hertz_scale_alone", kHertz, 100, 900, 0, 10, 8, LevelUnit::dBm},
    {"split_over_lines", kSplitOverLines, 85e6, 105e6, -30, 10, 8, LevelUnit::dBm},
    {"pen_lifted_pieces", kPenLifted, 85e6, 105e6, -30, 10, 8, LevelUnit::dBm},
    {"two_traces", {.traces = 2, .commands = 3}, 85e6, 105e6, -30, 10, 8, LevelUnit::dBm},
    {"plain_zeros", kPlainZeros, 85e6, 105e6, -30, 10, 8, LevelUnit::dBm},
    {"hp856x_screen", kHp856x, 1.4e9, 1.6e9, -10, 10, 10, LevelUnit::dBm},
    {"cut_off_trace", kCutOff, 85e6, 105e6, -30, 10, 8, LevelUnit::dBm},
};

class ExactTrace : public testing::TestWithParam<ExactCase> {};

// Every point the plot draws inside its frame comes back with its sweep point's frequency
// within one plotter unit's worth of Hz, and its level within 0.01 dB of the level its
// place stands for.
TEST_P(ExactTrace, EveryPointAsDrawn) {
  const ExactCase& c = GetParam();
  const ScreenPlot plot = MakeScreenPlot(c.layout);
  // The layout's premise: the plot holds the bytes it is meant to show.
  const std::string& text = plot.text;
  EXPECT_EQ(text.find(kSlashedZero) != std::string::npos, c.layout.slashed_zeros);
  if (c.layout.slashed_zeros) {
    EXPECT_EQ(text.find("0 MHz"), std::string::npos);
  }
  EXPECT_EQ(text.find(",\r\n") != std::string::npos, c.layout.line_breaks);
  EXPECT_EQ(text.find("LB\n") != std::string::npos, c.layout.scale_label == ScaleLabel::Stacked);
  EXPECT_EQ(text.find(",1025,14466,10343,") != std::string::npos,
            c.layout.left == 1315 && !c.layout.frame_as_segments);

  const TraceResult result = TracePlot(plot.text, {});
  ASSERT_EQ(result.problem, TraceProblem::None) << TraceProblemText(result.problem);
  EXPECT_EQ(result.reading.labels.unit, c.unit);
  EXPECT_EQ(result.reading.divisions, c.divisions);
  EXPECT_DOUBLE_EQ(result.reading.start_hz, c.start_hz);
  EXPECT_DOUBLE_EQ(result.reading.stop_hz, c.stop_hz);
  ASSERT_EQ(result.traces.size(), plot.traces.size());

  const ScreenLayout& l = c.layout;
  const double span = c.stop_hz - c.start_hz;
  const double unit_hz = span / (l.right - l.left);
  for (std::size_t t = 0; t < plot.traces.size(); ++t) {
    const std::vector<PointXY>& drawn = plot.traces[t];
    const std::vector<TracePoint>& got = result.traces[t].points;
    std::size_t k = 0;
    int edges[3] = {0, 0, 0};
    for (std::size_t i = 0; i < drawn.size(); ++i) {
      if (drawn[i].y > l.top) continue;  // off the screen: no trace point
      ASSERT_LT(k, got.size()) << "trace " << t << " ends before point " << i;
      const double frequency =
          c.start_hz + span * static_cast<double>(i) / static_cast<double>(drawn.size() - 1);
      const double level = c.reference - static_cast<double>(l.top - drawn[i].y) /
                                             (l.top - l.bottom) * c.divisions * c.scale;
      EXPECT_NEAR(got[k].frequency_hz, frequency, unit_hz) << "trace " << t << " point " << i;
      EXPECT_NEAR(got[k].level, level, 0.01) << "trace " << t << " point " << i;
      // The pattern reaches the frame's top and bottom line, where the analyser draws levels
      // beyond the screen: those points are bounds, not levels.
      const int edge = drawn[i].y == l.top ? 1 : drawn[i].y == l.bottom ? -1 : 0;
      EXPECT_EQ(got[k].off_screen, edge) << "trace " << t << " point " << i;
      edges[edge + 1] += 1;
      ++k;
    }
    EXPECT_EQ(k, got.size()) << "trace " << t;
    if (!l.stations) {
      EXPECT_TRUE(edges[0] > 0 && edges[2] > 0) << "trace " << t;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, ExactTrace, testing::ValuesIn(kExactCases),
                         [](const auto& info) { return info.param.name; });

// The premise of the table: the cut-off layout really draws points off the screen and a
// line back to the corner, which the trace has to leave out.
TEST(TracePlot, CutOffLayoutDrawsWhatIsLeftOut) {
  const ScreenPlot plot = MakeScreenPlot(kCutOff);
  int above = 0;
  for (const PointXY& p : plot.traces[0]) above += p.y > kCutOff.top ? 1 : 0;
  EXPECT_EQ(above, 8);
  EXPECT_NE(plot.text.find(";PA1315,1025;PU;SP;"), std::string::npos);
  const TraceResult result = TracePlot(plot.text, {});
  ASSERT_EQ(result.traces.size(), 1u);
  EXPECT_EQ(result.traces[0].points.size(), 401u - 8u);
  EXPECT_FALSE(result.traces[0].sweep_points);
}

TEST(TracePlot, FullSweepCountsItsPoints) {
  const TraceResult result = TracePlot(MakeScreenPlot(kCapture).text, {});
  ASSERT_EQ(result.traces.size(), 1u);
  const Trace& trace = result.traces[0];
  EXPECT_TRUE(trace.sweep_points);
  ASSERT_EQ(trace.points.size(), 401u);
  EXPECT_EQ(trace.points[0].frequency_hz, 85e6);
  EXPECT_EQ(trace.points[70].frequency_hz, 88.5e6);
  EXPECT_EQ(trace.points[400].frequency_hz, 105e6);
}

// The attenuation is read as the repair reads it, a decimal comma included, and shifts
// every level; the marker and the reference stay as printed.
TEST(TracePlot, AttenuationRaisesEveryLevel) {
  const std::string text = MakeScreenPlot(kCapture).text;
  const TraceResult plain = TracePlot(text, {});
  const TraceResult corrected = TracePlot(text, {true, "10,5"});
  ASSERT_EQ(corrected.problem, TraceProblem::None);
  EXPECT_DOUBLE_EQ(corrected.reading.attenuation_db, 10.5);
  ASSERT_EQ(corrected.traces[0].points.size(), plain.traces[0].points.size());
  for (std::size_t i = 0; i < plain.traces[0].points.size(); ++i) {
    EXPECT_NEAR(corrected.traces[0].points[i].level, plain.traces[0].points[i].level + 10.5, 1e-9);
  }
  EXPECT_DOUBLE_EQ(corrected.reading.reference_level, -30);
  EXPECT_DOUBLE_EQ(corrected.reading.labels.marker_level->value, -56.48);
  // Without the correction the field is not read at all.
  EXPECT_EQ(TracePlot(text, {false, "abc"}).problem, TraceProblem::None);
}

// A plot in the shape of a real capture of an HP 8595E (letters sized to the sheet, the
// screen's other texts, every zero slashed, the marker's diamond drawn first): the level
// the trace has at the marker's frequency is the level the marker readout prints.
TEST(TracePlot, CaptureShapeMarkerReadsAsPrinted) {
  ScreenLayout layout;
  layout.capture_style = true;
  layout.marker_y = 7259;  // -56.478 dBm
  const TraceResult result = TracePlot(MakeScreenPlot(layout).text, {});
  ASSERT_EQ(result.problem, TraceProblem::None) << TraceProblemText(result.problem);
  const ScreenLabels& labels = result.reading.labels;
  ASSERT_TRUE(labels.marker_frequency && labels.marker_level);
  EXPECT_EQ(labels.marker_frequency->value, 88.5e6);
  EXPECT_EQ(labels.marker_level->value, -56.48);
  EXPECT_EQ(labels.reference->text, "REF -30.0 dBm");
  EXPECT_EQ(labels.scale->text, "LOG 10 dB/");
  EXPECT_EQ(labels.settings, (std::vector<std::string>{"#RES BW 3.0 kHz", "VBW 3 kHz",
                                                       "SWP 6.67  sec", "#AT 10 dB"}));
  ASSERT_EQ(result.traces.size(), 1u);
  const std::vector<TracePoint>& points = result.traces[0].points;
  ASSERT_EQ(points.size(), 401u);
  EXPECT_EQ(points.front().frequency_hz, 85e6);
  EXPECT_EQ(points.back().frequency_hz, 105e6);
  const TracePoint* at_marker = nullptr;
  for (const TracePoint& p : points) {
    if (p.frequency_hz == labels.marker_frequency->value) at_marker = &p;
  }
  ASSERT_NE(at_marker, nullptr);
  EXPECT_NEAR(at_marker->level, -56.48, 0.05);
}

// A capture, and the same repaired with its levels corrected for a 10 dB attenuator, as
// the repair writes it.
std::string CaptureText() { return MakeScreenPlot({.capture_style = true}).text; }

std::string RepairedWithAttenuation(const std::string& plot = CaptureText()) {
  std::string repaired = ReplaceText(plot, kSlashedZero, kPlainZero);
  const PlotLevels levels = ReadPlotLevels(repaired);
  const ReferenceLevel level = AppendOverlay(repaired, levels, "10");
  CorrectLevels(repaired, "10", level, true);
  return repaired;
}

// A repaired plot is still a screen plot: the graticule drawn over it, the level labels
// beside it and the corrected reference level give the levels that tracing the plot with
// the same attenuation gives.
TEST(TracePlot, RepairedPlotTracesAsCorrected) {
  const std::string plot = CaptureText();
  ASSERT_EQ(ReadPlotLevels(ReplaceText(plot, kSlashedZero, kPlainZero)).found, LevelsFound::Both);
  const std::string repaired = RepairedWithAttenuation(plot);
  ASSERT_NE(repaired.find("REF -20.0 dBm"), std::string::npos);

  const TraceResult corrected = TracePlot(plot, {true, "10"});
  const TraceResult traced = TracePlot(repaired, {});
  ASSERT_EQ(traced.problem, TraceProblem::None) << TraceProblemText(traced.problem);
  EXPECT_EQ(traced.reading.divisions, 8);
  ASSERT_EQ(traced.traces.size(), 1u);
  ASSERT_EQ(traced.traces[0].points.size(), corrected.traces[0].points.size());
  for (std::size_t i = 0; i < traced.traces[0].points.size(); ++i) {
    EXPECT_EQ(traced.traces[0].points[i].frequency_hz, corrected.traces[0].points[i].frequency_hz);
    EXPECT_NEAR(traced.traces[0].points[i].level, corrected.traces[0].points[i].level, 1e-9);
  }
}

struct RefusedCase {
  std::string name;
  std::string plot;
  TraceSettings settings;
  TraceProblem problem;
  std::string_view said;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

std::string PlotWith(ScreenLayout layout) { return MakeScreenPlot(layout).text; }

// The text with the first `piece` in it replaced by `by`, or cut out.
std::string Replaced(std::string text, std::string_view piece, std::string_view by) {
  const std::size_t at = text.find(piece);
  if (at != std::string::npos) text.replace(at, piece.size(), by);
  return text;
}

std::string Without(std::string text, std::string_view piece) {
  return Replaced(std::move(text), piece, "");
}

std::vector<RefusedCase> RefusedCases() {
  const std::string capture = PlotWith(kCapture);
  const std::string plain = PlotWith(kPlainZeros);
  const std::size_t trace = capture.find("PU;SP2");
  ScreenLayout zero_span = kHp856x;
  zero_span.second_axis = "0Hz";
  return {
      {"text_file",
       "Messwerte vom Montag\nkeine Plotdaten\n",
       {},
       TraceProblem::NotAPlot,
       "no HPGL plot"},
      {"logo_without_frame",
       "IN;SP1;PA100,100;PD;PA900,900,1700,100;PU;LBKurvolin\x03SP0;",
       {},
       TraceProblem::NoFrame,
       "no graticule frame with a trace in it"},
      {"frame_without_trace",
       capture.substr(0, trace) + "PU;SP;\r\n",
       {},
       TraceProblem::NoTrace,
       "no trace in the graticule frame"},
      {"no_reference",
       Without(plain, "LBREF -30.0 dBm\x03"),
       {},
       TraceProblem::NoLevelAxis,
       "no readable reference level or scale"},
      {"no_scale",
       Without(plain, "LBLOG 10 dB/\x03"),
       {},
       TraceProblem::NoLevelAxis,
       "no readable reference level or scale"},
      {"linear_scale",
       Replaced(plain, "LBLOG 10 dB/\x03", "LBLIN\x03"),
       {},
       TraceProblem::LinearScale,
       "a linear scale (levels in V or W), which is not traced yet"},
      {"reference_in_volts",
       Replaced(Without(plain, "LBLOG 10 dB/\x03"), "LBREF -30.0 dBm", "LBREF 100.0 mV"),
       {},
       TraceProblem::LinearScale,
       "a linear scale (levels in V or W), which is not traced yet"},
      {"no_stop",
       Without(plain, "LBSTOP 105.00 MHz\x03"),
       {},
       TraceProblem::NoFrequencyAxis,
       "no readable frequency axis"},
      {"zero_span",
       PlotWith(zero_span),
       {},
       TraceProblem::ZeroSpan,
       "a span of zero (a sweep in time), whose axis holds no frequencies"},
      {"start_at_stop",
       Replaced(plain, "STOP 105.00 MHz", "STOP 85.00 MHz"),
       {},
       TraceProblem::ZeroSpan,
       "a span of zero (a sweep in time), whose axis holds no frequencies"},
      {"stop_below_start",
       Replaced(plain, "STOP 105.00", "STOP 75.00"),
       {},
       TraceProblem::NoFrequencyAxis,
       "no readable frequency axis"},
      {"attenuation_no_number",
       capture,
       {true, "10 dB"},
       TraceProblem::BadAttenuation,
       "the attenuation is no number below 1000 dB"},
      {"attenuation_on_a_repaired_plot",
       RepairedWithAttenuation(),
       {true, "10"},
       TraceProblem::CorrectedAlready,
       "repaired already, its levels perhaps corrected: the attenuation would be added twice"},
      {"attenuation_too_large",
       capture,
       {true, "1000"},
       TraceProblem::BadAttenuation,
       "the attenuation is no number below 1000 dB"},
  };
}

class RefusedTrace : public testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTrace, NamesItsReasonAndGivesNoPoints) {
  const RefusedCase& c = GetParam();
  const TraceResult result = TracePlot(c.plot, c.settings);
  EXPECT_EQ(result.problem, c.problem);
  EXPECT_EQ(TraceProblemText(result.problem), c.said);
  EXPECT_TRUE(result.traces.empty());
}

INSTANTIATE_TEST_SUITE_P(Plots, RefusedTrace, testing::ValuesIn(RefusedCases()),
                         [](const auto& info) { return info.param.name; });

// The premise of the refusals that cut a label out: the plot they start from is read.
TEST(TracePlot, RefusedPlotsStartFromReadablePlots) {
  EXPECT_EQ(TracePlot(PlotWith(kPlainZeros), {}).problem, TraceProblem::None);
  EXPECT_EQ(TracePlot(PlotWith(kHp856x), {}).problem, TraceProblem::None);
  EXPECT_EQ(TracePlot(RepairedWithAttenuation(), {}).problem, TraceProblem::None);
  // No attenuation adds nothing twice.
  EXPECT_EQ(TracePlot(RepairedWithAttenuation(), {true, "0,0"}).problem, TraceProblem::None);
}

}  // namespace
}  // namespace kurvolin
