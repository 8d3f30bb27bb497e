// The graticule of a screen plot: the frame its outer lines make and the number of
// divisions its inner lines cut the height into.
#pragma once

#include <optional>

#include "render/drawing.hpp"

namespace kurvolin {

// Plotter units; left and right the smallest and largest x, bottom and top the y.
struct FrameBox {
  double left = 0;
  double bottom = 0;
  double right = 0;
  double top = 0;
};

struct Graticule {
  FrameBox frame;
  // How many rows the inner horizontal lines make, when they are evenly spaced; 0 when
  // the plot draws none that are.
  int divisions = 0;
};

// The largest rectangle whose four sides the plot draws, as one closed line (the HP 8590
// family) or as lines of their own (the HP 856xE), with the rows of the lines drawn across
// it. None when no rectangle of a screen's size is drawn.
std::optional<Graticule> FindGraticule(const Drawing& drawing);

}  // namespace kurvolin
