// Shifting every level that the plot prints as text by an external attenuator's loss.
#pragma once

#include <string>
#include <string_view>

#include "repair/overlay.hpp"

namespace kurvolin {

// Corrects the reference annotation, the softkey value and, with `correct_markers`, the
// marker readout and the marker label, and appends the note that the levels were corrected.
void CorrectLevels(std::string& PlotText, std::string_view AttenuationText,
                   const ReferenceLevel& level, bool correct_markers);

}  // namespace kurvolin
