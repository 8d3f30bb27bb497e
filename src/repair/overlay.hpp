// The graticule, dedication, model and level labels appended to every repaired plot.
#pragma once

#include <string>
#include <string_view>

#include "repair/graticule_frame.hpp"
#include "repair/plot_levels.hpp"
#include "text/text_ops.hpp"

namespace kurvolin {

// The reference annotation as ReadPlotLevels() read it, what its value becomes with the
// attenuation, and the frame that the plot draws its graticule in: what the correction
// edits the annotation by and places its note on.
struct ReferenceLevel {
  TextPos ReferencePosition = 0;  // the first "REF"; 0 for none, which nothing edits
  std::string ReferenceText;      // its value as printed, trailing spaces trimmed
  std::string NewReferenceText;   // the value shifted by the attenuation, one decimal
  GraticuleFrame frame = kAnalyserFrame;
};

// Appends the overlay to `PlotText`, placed on the frame that the plot draws, with the level
// labels of `levels`, which ReadPlotLevels() found both of in `PlotText` as it stands, and
// returns the reference of `levels` with its new value, and the frame.
ReferenceLevel AppendOverlay(std::string& PlotText, const PlotLevels& levels,
                             std::string_view AttenuationText);

}  // namespace kurvolin
