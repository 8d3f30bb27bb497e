// The graticule, dedication, model and level labels appended to every repaired plot.
#pragma once

#include <string>
#include <string_view>

#include "repair/graticule_frame.hpp"
#include "repair/plot_levels.hpp"
#include "text/text_ops.hpp"

namespace kurvolin {

// Where the plot's reference annotation stands and what it becomes with the attenuation.
struct ReferenceLevel {
  TextPos ReferencePosition = 0;  // first "REF" of the plot, 0 when there is none
  std::string ReferenceText;      // the value as printed, trailing spaces trimmed
  std::string NewReferenceText;   // the value shifted by the attenuation, one decimal
  // The frame that the plot draws its graticule in, onto which the correction's note is
  // placed as well.
  GraticuleFrame Frame = kAnalyserFrame;
};

// Appends the overlay to `PlotText`, placed on the frame that the plot draws, with the level
// labels of `levels`, which ReadPlotLevels() found both of in `PlotText` as it stands, and
// returns the reference and the frame found on the way.
ReferenceLevel AppendOverlay(std::string& PlotText, const PlotLevels& levels,
                             std::string_view AttenuationText);

}  // namespace kurvolin
