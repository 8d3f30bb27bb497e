// The analyser prints a level as a label of its own, "LB", the value, one character
// (normally a space), then "dBm" ETX "PU". The value may begin with the CR LF with which
// the analyser stacks it under the softkey's name.
#include "repair/label_value.hpp"

#include "repair/plot_texts.hpp"

namespace kurvolin {

namespace {

constexpr std::string_view kLevelEnd = "dBm\x03PU";
// The character in front of "dBm" (the space of "-20.0 dBm") is not part of the value.
constexpr TextPos kKeptLength = 1;

}  // namespace

std::optional<std::string> ReplaceLabelValue(std::string& PlotText, TextPos S,
                                             std::string_view Prefix, const LabelValueRule& Rule) {
  const TextPos E = FindText(PlotText, kLevelEnd, S);
  const TextPos ValueStart = S + TextLength(kLabelStart);

  // A label without a level of its own: the first "dBm" behind it lies in a later label,
  // at worst in the overlay, and cutting up to it would cut whole commands out of the
  // plot. Such a label keeps what it says.
  if (E == 0) return std::nullopt;
  const TextPos LabelEnd = FindText(PlotText, kLabelEnd, ValueStart);
  if (LabelEnd != 0 && LabelEnd < E) return std::nullopt;

  const std::string ValueText = MidText(PlotText, ValueStart, E - ValueStart - kKeptLength);
  std::string NewValue = Rule(ValueText);

  // Removed where it was read: searching from in front of "LB" would take an earlier copy
  // when the coordinate in front of the label ends in the value ("PA8650,6150;LB0 dBm").
  PlotText = RemoveText(std::move(PlotText), ValueText, 0, ValueStart, 1);
  std::string Insertion(Prefix);
  Insertion += NewValue;
  PlotText = InsertText(std::move(PlotText), Insertion, ValueStart);
  return NewValue;
}

}  // namespace kurvolin
