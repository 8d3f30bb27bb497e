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

std::optional<std::string> ReplaceLabelValue(std::string& plot_text, TextPos label_start,
                                             std::string_view prefix, const LabelValueRule& rule) {
  const TextPos level_end = FindText(plot_text, kLevelEnd, label_start);
  const TextPos value_start = label_start + TextLength(kLabelStart);

  // A label without a level of its own: the first "dBm" behind it lies in a later label,
  // at worst in the overlay, and cutting up to it would cut whole commands out of the
  // plot. Such a label keeps what it says.
  if (level_end == 0) return std::nullopt;
  const TextPos label_end = FindText(plot_text, kLabelEnd, value_start);
  if (label_end != 0 && label_end < level_end) return std::nullopt;

  const std::string value_text =
      MidText(plot_text, value_start, level_end - value_start - kKeptLength);
  std::string new_value = rule(value_text);

  // Removed where it was read: searching from in front of "LB" would take an earlier copy
  // when the coordinate in front of the label ends in the value ("PA8650,6150;LB0 dBm").
  plot_text = RemoveText(std::move(plot_text), value_text, 0, value_start, 1);
  std::string insertion(prefix);
  insertion += new_value;
  plot_text = InsertText(std::move(plot_text), insertion, value_start);
  return new_value;
}

}  // namespace kurvolin
