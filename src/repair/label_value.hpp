// Replacing the level value of one label of the plot.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "text/text_ops.hpp"

namespace kurvolin {

// Makes a label's new value from the value it held.
using LabelValueRule = std::function<std::string(std::string_view ValueText)>;

// The label whose "LB" stands at `label_start` holds a level such as "\r\n-20.0 dBm": its value
// runs from behind "LB" to the character in front of "dBm", which stays. That value is replaced by
// `prefix` and the value that `rule` makes of it. The edit never leaves the label: when no "dBm"
// ETX "PU" ends this very label, `PlotText` is left as it was. Returns the new value when the label
// was edited.
std::optional<std::string> ReplaceLabelValue(std::string& PlotText, TextPos label_start,
                                             std::string_view prefix, const LabelValueRule& rule);

}  // namespace kurvolin
