// The graticule and labels that every repaired plot carries.
//
// Nineteen solid strokes with pen 1 redraw the interior lines of the graticule, with some
// stretches left out and some drawn twice; every repaired plot carries the same. The
// coordinates are written in the 8594Q's plotter units, a graticule of 10 x 8 divisions
// from (1270, 900) to (8490, 6547); the outer edges are not drawn. A plot that draws its
// frame elsewhere gets every piece moved onto that frame (graticule_frame.cpp).
//
// Every piece ends with a CR alone, not the CR LF of the lines read from the input. The
// dedication label depends on it: it has no ETX of its own, so its text runs on, CR
// included, to the ETX that opens the model label. The model label in turn is closed by
// the ETX that opens the first level label.
#include "repair/overlay.hpp"

#include <cstdint>

#include "repair/attenuation.hpp"
#include "repair/graticule_frame.hpp"
#include "repair/plot_texts.hpp"
#include "text/numbers.hpp"
#include "text/text_ops.hpp"

namespace kurvolin {

namespace {

constexpr std::string_view kGraticuleStrokes[] = {
    "SP1;LT;;PU;PA1270,1606;PD;PA8490,1606;PU;\r",
    "PA1270,2312;PD;PA8490,2312;PU;\r",
    "PA1270,3018;PD;PA8490,3018;PU;\r",
    "PA1270,3724;PD;PA8490,3724;PU;\r",
    "PA2714,4429;PD;PA8490,4429;PU;\r",
    "PA1270,5135;PD;PA8490,5135;PU;\r",
    "PA1270,5841;PD;PA8490,5841;PU;\r",
    "PA1992,900;PD;PA1992,4000;PU;\r",
    "PA1992,4999;PD;PA1992,6547;PU;\r",
    "PA2714,900;PD;PA2714,6547;PU;\r",
    "PA2714,4999;PD;PA2714,6547;PU;\r",
    "PA3436,900;PD;PA3436,6547;PU;\r",
    "PA3436,4000;PD;PA3436,6547;PU;\r",
    "PA4158,900;PD;PA4158,6547;PU;\r",
    "PA4880,800;PD;PA4880,6547;PU;\r",
    "PA5602,900;PD;PA5602,6547;PU;\r",
    "PA6324,900;PD;PA6324,6547;PU;\r",
    "PA7046,900;PD;PA7046,6547;PU;\r",
    "PA7768,900;PD;PA7768,6547;PU;\r",
};

constexpr std::string_view kDedicationLabel = "PA4800,7253;LBGlimmerstube von Zelk und Morv\r";
// What tells an earlier output from a plot to repair.
static_assert(kDedicationLabel.find(kDedicationMark) != std::string_view::npos);
constexpr std::string_view kModelLabel = "\x03PU;PA860,7050;LB8594Q";

// The three level labels stand beside the rightmost interior line, just below the top
// edge, the fourth line from the top and the bottom edge: the levels of those lines when
// the top edge is the reference and each division one scale step.
constexpr std::string_view kTopLevelStart = "\x03PA7768,6400;LB";
constexpr std::string_view kMiddleLevelStart = "PA7768,3570;LB";
constexpr std::string_view kBottomLevelStart = "PA7768,760; LB";
constexpr std::string_view kLevelLabelEnd = "dBm\x03PU;\r";

constexpr std::int32_t kReferenceDecimals = 1;
constexpr std::int64_t kDivisionsToMiddleLabel = 4;
constexpr std::int64_t kDivisionsToBottomLabel = 8;

// top - divisions * step, wrapping modulo 2^64 like all integer arithmetic on the plot's
// numbers.
std::int64_t LevelBelow(std::int64_t top, std::int64_t step, std::int64_t divisions) {
  const std::uint64_t level =
      static_cast<std::uint64_t>(top) -
      static_cast<std::uint64_t>(divisions) * static_cast<std::uint64_t>(step);
  return static_cast<std::int64_t>(level);
}

void AppendLevelLabel(std::string& PlotText, std::string_view start, std::int64_t level,
                      const GraticuleFrame& frame) {
  PlotText += PlacedOnFrame(start, frame);
  PlotText += FormatInteger(level);
  PlotText += kLevelLabelEnd;
}

}  // namespace

ReferenceLevel AppendOverlay(std::string& PlotText, const PlotLevels& levels,
                             std::string_view AttenuationText) {
  // Looked for before anything is appended, so that only the plot's own drawing counts.
  ReferenceLevel level;
  level.frame = FindGraticuleFrame(PlotText);
  level.ReferencePosition = levels.ReferencePosition;
  level.ReferenceText = levels.ReferenceText;
  for (std::string_view stroke : kGraticuleStrokes) PlotText += PlacedOnFrame(stroke, level.frame);
  PlotText += PlacedOnFrame(kDedicationLabel, level.frame);
  PlotText += PlacedOnFrame(kModelLabel, level.frame);

  // The reference keeps its fraction ("REF -25.5 dBm" is a common setting), so the value
  // is read as a real; the sum is rounded to single precision like every level sum.
  const float new_reference = ParseReal(level.ReferenceText) + AttenuationValue(AttenuationText);
  level.NewReferenceText = FormatReal(new_reference, kReferenceDecimals);

  // The labels print whole decibels: the fraction of the new reference is dropped toward
  // zero.
  const std::int64_t top_level = ParseInteger(level.NewReferenceText);
  const std::int64_t scale_step = levels.scale_step;
  AppendLevelLabel(PlotText, kTopLevelStart, top_level, level.frame);
  AppendLevelLabel(PlotText, kMiddleLevelStart,
                   LevelBelow(top_level, scale_step, kDivisionsToMiddleLabel), level.frame);
  AppendLevelLabel(PlotText, kBottomLevelStart,
                   LevelBelow(top_level, scale_step, kDivisionsToBottomLabel), level.frame);
  return level;
}

}  // namespace kurvolin
