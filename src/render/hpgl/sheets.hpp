// The sheets a plotter may hold, and the frame that RO turns against the sheet.
#pragma once

#include <cstddef>
#include <iterator>

#include "render/drawing.hpp"
#include "render/hpgl_reader.hpp"

namespace kurvolin::hpgl {

// P1 and P2 without IP: on A4 the hard-clip corners of an A4 pen plotter, which is what
// these analysers plot for when told nothing else; on the others the whole sheet, which is
// what plotter emulators answer to OP. A plot is taken to be made for a sheet when no
// coordinate it draws lies beyond `width` x `height`.
struct Sheet {
  PlotterPage page;
  const char* name;
  double p1x, p1y, p2x, p2y;
  double width, height;
};

// From the smallest that a plot's coordinates are fitted to.
inline constexpr Sheet kSheets[] = {
    {PlotterPage::A4, "a4", 250, 279, 10250, 7479, 11880, 8400},
    {PlotterPage::A, "a", 0, 0, 11176, 8636, 11176, 8636},
    {PlotterPage::B, "b", 0, 0, 17272, 11176, 17272, 11176},
    {PlotterPage::A3, "a3", 0, 0, 16800, 11880, 16800, 11880},
};
inline constexpr std::size_t kSheetCount = std::size(kSheets);

const Sheet& SheetOf(PlotterPage page);

// Whether no point or character of the drawing lies beyond the sheet's right or top edge.
// Only those edges tell a larger sheet: what lies left of or below the origin lies off
// every sheet alike.
bool WithinFarEdges(const Sheet& sheet, const Drawing& drawing);

// The plot's frame on the sheet: turned by `rotation` quarter turns counterclockwise.
struct Frame {
  const Sheet* sheet = &kSheets[0];
  int rotation = 0;
};

// From the plot's frame onto the sheet, and back. Inline: every point recorded comes this
// way.
inline void ToSheet(const Frame& frame, double x, double y, double& u, double& v) {
  const Sheet& sheet = *frame.sheet;
  const double w = sheet.p1x + sheet.p2x, h = sheet.p1y + sheet.p2y;
  u = x;
  v = y;
  switch (frame.rotation) {
    case 1:
      u = w - y;
      v = x;
      break;
    case 2:
      u = w - x;
      v = h - y;
      break;
    case 3:
      u = y;
      v = h - x;
      break;
    default:
      break;
  }
}

void FromSheet(const Frame& frame, double u, double v, double& x, double& y);
// A direction in the plot's frame as it lies on the sheet.
void TurnDirection(const Frame& frame, double& dx, double& dy);

}  // namespace kurvolin::hpgl
