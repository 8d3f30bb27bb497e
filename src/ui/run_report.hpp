// What the window tells the user about one run of the repair: the box, when there is one,
// and the footer's line. No toolkit here: the line is fitted to the footer through a
// callback that measures text the way the toolkit will draw it.
#pragma once

#include <functional>
#include <string>

#include "repair/attenuation.hpp"
#include "repair/repair_plot.hpp"

namespace kurvolin {

struct RunReport {
  std::string box_text;  // empty when no box is shown
  // The footer's line is lead + name + tail; only the name is shortened to fit.
  std::string footer_lead;
  std::string footer_name;
  std::string footer_tail;
};

// The report for `outcome`, whose problem names the cause of a file that could not be read
// or made. `input_text` and `output_text` are the file parts of the input and the output as
// the controls show them.
RunReport ReportFor(const RepairOutcome& outcome, const std::string& input_text,
                    const std::string& output_text);

// The report for a field text that is no number, or a number of 1000 dB or more, given
// before any file is chosen.
RunReport AttenuationRefusal(AttenuationCheck check = AttenuationCheck::NoNumber);

// Pixels that a text takes in the control it is meant for.
using TextWidth = std::function<int(const std::string&)>;

// The footer's line within `room` pixels: the name shortened in its middle where the whole
// line would not fit, with "..." where characters were left out. Control characters in the
// name become "?", since the line must stay one line.
std::string FooterLine(const RunReport& report, int room, const TextWidth& width);

}  // namespace kurvolin
