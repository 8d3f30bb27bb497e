// The analyser knows nothing of an attenuator in front of its input, so every level it
// prints is too low by the attenuator's loss. The levels stand in four places, each found
// by a text the analyser prints next to it: the reference annotation "REF -20.0 dBm", the
// value label behind the reference-level softkey, the label behind the "MARKER" readout's
// frequency, and the level shown beside the marker on screen, a label a little in front
// of "LBMKR". Each is shifted in place, and a note on the plot says that it was done.
#include "repair/correction.hpp"

#include <cstdint>
#include <optional>

#include "repair/attenuation.hpp"
#include "repair/graticule_frame.hpp"
#include "repair/label_value.hpp"
#include "repair/plot_texts.hpp"
#include "text/numbers.hpp"
#include "text/text_ops.hpp"

namespace kurvolin {

namespace {

// The softkey's own label; the value it sets stands in the next label.
constexpr std::string_view kSoftkeyLabel = "LBREF LEVEL\x03PU";
constexpr TextPos kSoftkeyValueSearchOffset = 3;

// The delta marker's triangle: three relative strokes, a move right and an empty label.
// With a delta marker the readouts hold a level difference, which an attenuator does not
// change.
constexpr std::string_view kDeltaMarkerSymbol = "PR71,140;PR71,-140;PR-143,0;PU;PR144,0;;LB\x03PU;";

constexpr std::string_view kMarkerReadout = "MARKER";
constexpr std::string_view kFrequencyUnit = "Hz";
constexpr std::string_view kMarkerLabel = "LBMKR";
// The marker's level label starts at most this many characters in front of "LBMKR".
constexpr TextPos kMarkerLevelLookback = 35;

// Softkey and readout values are stacked under their names, hence the line break; the
// marker label's value is indented by three spaces like the analyser's own.
constexpr std::string_view kStackedPrefix = "\r\n";
constexpr std::string_view kMarkerPrefix = "   ";
constexpr std::int32_t kSoftkeyDecimals = 1;
constexpr std::int32_t kReadoutDecimals = 2;

constexpr std::string_view kCorrectionNote =
    "SP2;PA550,6900;LBPegel wurden korrigiert (wg. externem Daempfungsglied) \x03PU;\r";

// The reference annotation gets the value that AppendOverlay computed, so that it agrees
// with the level labels. Only inside the annotation's own label: without a "REF", or with
// its "dBm" in a later label (a "REF" in some other text), cutting up to that "dBm" would
// cut commands out of the plot.
void CorrectReference(std::string& PlotText, const ReferenceLevel& level) {
  const TextPos reference_start = level.ReferencePosition;
  if (reference_start == 0) return;
  // A record of ReadPlotLevels() leads to the "dBm" it read, right behind the value; the
  // search is made all the same, as the record is the caller's. Where the plot has no
  // "dBm" of its own behind "REF", it finds that of a level label, and the model label's
  // ETX in front of them refuses the edit below as it should.
  const TextPos reference_unit = FindText(PlotText, kReferenceUnit, reference_start);
  if (reference_unit == 0) return;
  const TextPos label_end =
      FindText(PlotText, kLabelEnd, reference_start + TextLength(kReferenceWord));
  if (label_end != 0 && label_end < reference_unit) return;

  // The spaces trimmed off ReferenceText stay in front of "dBm".
  const TextPos value_start = reference_start + kAnnotationValueOffset;
  PlotText = RemoveText(std::move(PlotText), level.ReferenceText, 0, value_start, 1);
  PlotText = InsertText(std::move(PlotText), level.NewReferenceText, value_start);
}

}  // namespace

void CorrectLevels(std::string& PlotText, std::string_view AttenuationText,
                   const ReferenceLevel& level, bool correct_markers) {
  const float attenuation = AttenuationValue(AttenuationText);
  auto shifted_by = [attenuation](std::int32_t decimals) {
    return [attenuation, decimals](std::string_view ValueText) {
      return FormatReal(ParseReal(ValueText) + attenuation, decimals);
    };
  };

  CorrectReference(PlotText, level);

  const TextPos softkey = FindText(PlotText, kSoftkeyLabel, 1);
  if (softkey != 0) {
    const TextPos value_label =
        FindText(PlotText, kLabelStart, softkey + kSoftkeyValueSearchOffset);
    ReplaceLabelValue(PlotText, value_label, kStackedPrefix, shifted_by(kSoftkeyDecimals));
  }

  // A user who measured the marker through the attenuator already, or wants the analyser's
  // own readout on record, keeps both marker values as they are.
  if (correct_markers && FindText(PlotText, kDeltaMarkerSymbol, 1) == 0) {
    std::optional<std::string> readout_value;
    const TextPos readout = FindText(PlotText, kMarkerReadout, 1);
    if (readout != 0) {
      const TextPos frequency_unit = FindText(PlotText, kFrequencyUnit, readout);
      const TextPos value_label = FindText(PlotText, kLabelStart, frequency_unit);
      readout_value =
          ReplaceLabelValue(PlotText, value_label, kStackedPrefix, shifted_by(kReadoutDecimals));
    }

    // The marker label repeats the readout's level when there is a readout. Many plots
    // have none and carry the marker's level only here, so then the label's own value is
    // shifted; the softkey's reference level is no marker level.
    const TextPos marker_label = FindText(PlotText, kMarkerLabel, 1);
    if (marker_label != 0) {
      const TextPos value_label =
          FindText(PlotText, kLabelStart, marker_label - kMarkerLevelLookback);
      if (readout_value) {
        const std::string& value = *readout_value;
        ReplaceLabelValue(PlotText, value_label, kMarkerPrefix,
                          [&value](std::string_view) { return value; });
      } else {
        ReplaceLabelValue(PlotText, value_label, kMarkerPrefix, shifted_by(kReadoutDecimals));
      }
    }
  }

  PlotText += PlacedOnFrame(kCorrectionNote, level.frame);
}

}  // namespace kurvolin
