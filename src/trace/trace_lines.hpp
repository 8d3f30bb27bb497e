// The trace: the lines a plot draws inside its graticule from left to right, one point to
// each sweep point.
#pragma once

#include <cstdint>
#include <vector>

#include "render/drawing.hpp"
#include "trace/graticule.hpp"

namespace kurvolin {

struct TraceLine {
  std::uint8_t pen = 1;
  std::vector<PlotPoint> points;  // x increasing
};

// Every trace inside `frame`, in the order the plot draws them. A point outside the frame
// is no trace point, nor is any point of a line that turns back to the left (the line
// from the trace's end back to a corner), of a small closed figure (the marker's diamond
// or triangle) or of a straight line of two points (the graticule, a display line). A
// trace that the plot draws in several pieces, the pen lifted between them, is one. Eight
// traces at most, the first ones drawn.
std::vector<TraceLine> FindTraces(const Drawing& drawing, const FrameBox& frame);

}  // namespace kurvolin
