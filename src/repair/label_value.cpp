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

std::optional<std::string> ReplaceLabelValue(std::string& PlotText, TextPos label_start,
                                             std::string_view prefix, const LabelValueRule& rule) {
  const TextPos level_end = FindText(PlotText, kLevelEnd, label_start);
  const TextPos value_start = label_start + TextLength(kLabelStart);

  // A label without a level of its own: the first "dBm" behind it lies in a later label,
  // at worst in the overlay, and cutting up to it would cut whole commands out of the
  // plot. Such a label keeps what it says.
  if (level_end == 0) return std::nullopt;
  const TextPos label_end = FindText(PlotText, kLabelEnd, value_start);
  if (label_end != 0 && label_end < level_end) return std::nullopt;

  const std::string ValueText =
      MidText(PlotText, value_start, level_end - value_start - kKeptLength);
  std::string new_value = rule(ValueText);

  // Removed where it was read: searching from in front of "LB" would take an earlier copy
  // when the coordinate in front of the label ends in the value ("PA8650,6150;LB0 dBm").
  PlotText = RemoveText(std::move(PlotText), ValueText, 0, value_start, 1);
  std::string insertion(prefix);
  insertion += new_value;
  PlotText = InsertText(std::move(PlotText), insertion, value_start);
  return new_value;
}

}  // namespace kurvolin
