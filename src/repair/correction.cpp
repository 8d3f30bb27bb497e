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

// Step 1: the reference annotation gets the value that AppendOverlay computed. Only inside
// the annotation's own label: without a "REF", or with its "dBm" in a later label (a
// "REF" in some other text), cutting up to that "dBm" would cut commands out of the plot.
void CorrectReference(std::string& PlotText, const ReferenceLevel& Level) {
  const TextPos RP = Level.ReferencePosition;
  if (RP == 0) return;
  // AppendOverlay found its "dBm" before it appended the level labels, which this search
  // may find instead when the plot has none; the model label's ETX lies in front of them
  // and so refuses the edit below as it should.
  const TextPos U = FindText(PlotText, kReferenceUnit, RP);
  if (U == 0) return;
  const TextPos LabelEnd = FindText(PlotText, kLabelEnd, RP + TextLength(kReferenceWord));
  if (LabelEnd != 0 && LabelEnd < U) return;

  // The spaces trimmed off ReferenceText stay in front of "dBm".
  const TextPos ValueStart = RP + kAnnotationValueOffset;
  PlotText = RemoveText(std::move(PlotText), Level.ReferenceText, 0, ValueStart, 1);
  PlotText = InsertText(std::move(PlotText), Level.NewReferenceText, ValueStart);
}

}  // namespace

void CorrectLevels(std::string& PlotText, std::string_view AttenuationText,
                   const ReferenceLevel& Level) {
  const float Attenuation = AttenuationValue(AttenuationText);
  auto ShiftedBy = [Attenuation](std::int32_t Decimals) {
    return [Attenuation, Decimals](std::string_view ValueText) {
      return FormatReal(ParseReal(ValueText) + Attenuation, Decimals);
    };
  };

  CorrectReference(PlotText, Level);

  const TextPos P = FindText(PlotText, kSoftkeyLabel, 1);
  if (P != 0) {
    const TextPos S = FindText(PlotText, kLabelStart, P + kSoftkeyValueSearchOffset);
    ReplaceLabelValue(PlotText, S, kStackedPrefix, ShiftedBy(kSoftkeyDecimals));
  }

  if (FindText(PlotText, kDeltaMarkerSymbol, 1) == 0) {
    std::optional<std::string> ReadoutValue;
    const TextPos Marker = FindText(PlotText, kMarkerReadout, 1);
    if (Marker != 0) {
      const TextPos H = FindText(PlotText, kFrequencyUnit, Marker);
      const TextPos S = FindText(PlotText, kLabelStart, H);
      ReadoutValue = ReplaceLabelValue(PlotText, S, kStackedPrefix, ShiftedBy(kReadoutDecimals));
    }

    // The marker label repeats the readout's level when there is a readout. Many plots
    // have none and carry the marker's level only here, so then the label's own value is
    // shifted; the softkey's reference level is no marker level.
    const TextPos M = FindText(PlotText, kMarkerLabel, 1);
    if (M != 0) {
      const TextPos S = FindText(PlotText, kLabelStart, M - kMarkerLevelLookback);
      if (ReadoutValue) {
        const std::string& Value = *ReadoutValue;
        ReplaceLabelValue(PlotText, S, kMarkerPrefix, [&Value](std::string_view) { return Value; });
      } else {
        ReplaceLabelValue(PlotText, S, kMarkerPrefix, ShiftedBy(kReadoutDecimals));
      }
    }
  }

  PlotText += PlacedOnFrame(kCorrectionNote, Level.Frame);
}

}  // namespace kurvolin
