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
  TextPos reference_position = 0;  // first "REF" of the plot, 0 when there is none
  std::string reference_text;      // the value as printed, trailing spaces trimmed
  std::string new_reference_text;  // the value shifted by the attenuation, one decimal
  // The frame that the plot draws its graticule in, onto which the correction's note is
  // placed as well.
  GraticuleFrame frame = kAnalyserFrame;
};

// Appends the overlay to `plot_text`, placed on the frame that the plot draws, with the level
// labels of `levels`, which ReadPlotLevels() found both of in `plot_text` as it stands, and
// returns the reference and the frame found on the way.
ReferenceLevel AppendOverlay(std::string& plot_text, const PlotLevels& levels,
                             std::string_view attenuation_text);

}  // namespace kurvolin
