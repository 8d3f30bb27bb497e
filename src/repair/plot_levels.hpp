// The two levels that the graticule's labels are made of: the reference level at the top
// edge and the scale in dB per division. Both are read only where the plot prints them in
// the analyser's own form; anything else would give labels computed from a number the plot
// does not show, on a graticule it may not even have.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "text/text_ops.hpp"

namespace kurvolin {

enum class LevelsFound {
  Both,
  NoReference,  // no "REF n dBm" where the first "REF" stands
  NoScale,      // the reference is there, but no whole "LOG n dB/" where the first "LOG" stands
};

struct PlotLevels {
  LevelsFound found = LevelsFound::NoReference;
  // Set wherever the reference could be read, whatever the scale gave.
  TextPos ReferencePosition = 0;  // the first "REF"
  std::string ReferenceText;      // its value as printed, up to its unit, trailing spaces trimmed
  // Set only where both could be read: the whole dB of one division, at least 1.
  std::int64_t scale_step = 0;
};

// The levels of `PlotText` as read (after the slashed zeros were made plain, before any
// overlay is appended).
//
// The reference: the first "REF", one space, a number (further spaces, an optional sign,
// digits, optionally a point and digits), optional spaces and "dBm" not followed by a letter.
// The scale: the first "LOG", then either one space and a whole number up to "dB" in the
// same label, or the end of its label at once ("LOG" stacked over its value) and a whole
// number that is all of the next label; line breaks and spaces in front of the number are
// passed over.
PlotLevels ReadPlotLevels(std::string_view PlotText);

}  // namespace kurvolin
