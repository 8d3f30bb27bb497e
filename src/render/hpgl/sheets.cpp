/*
 * Picks a sheet's table entry, tests a drawing against its far edges, and converts points and
 * directions between the plot's turned frame and the sheet.
 */
#include "render/hpgl/sheets.hpp"

namespace kurvolin::hpgl {

const Sheet& SheetOf(PlotterPage page) {
  for (const Sheet& sheet : kSheets) {
    if (sheet.page == page) return sheet;
  }
  // A page not in the table gets its first entry, A4.
  return kSheets[0];
}

bool WithinFarEdges(const Sheet& sheet, const Drawing& drawing) {
  // A point exactly on the edge still fits.
  const auto within = [&](float x, float y) { return x <= sheet.width && y <= sheet.height; };
  for (const PlotPoint& p : drawing.points) {
    if (!within(p.x, p.y)) return false;
  }
  for (const PlacedChar& c : drawing.chars) {
    if (!within(c.x, c.y)) return false;
  }
  return true;
}

void FromSheet(const Frame& frame, double u, double v, double& x, double& y) {
  const Sheet& sheet = *frame.sheet;
  // These sums must match ToSheet's to undo it: on A4, w is 250 + 10250 = 10500, so under rotation
  // 1 a u of 10250 gives y = 250.
  const double w = sheet.p1x + sheet.p2x, h = sheet.p1y + sheet.p2y;
  switch (frame.rotation) {
    case 1:
      x = v;
      y = w - u;
      break;
    case 2:
      x = w - u;
      y = h - v;
      break;
    case 3:
      x = h - v;
      y = u;
      break;
    default:
      x = u;
      y = v;
      break;
  }
}

void TurnDirection(const Frame& frame, double& dx, double& dy) {
  for (int i = 0; i < frame.rotation; ++i) {
    // Keeps the old dx, which the next line overwrites; one turn takes (1, 0) to (0, 1).
    const double t = dx;
    dx = -dy;
    dy = t;
  }
}

}  // namespace kurvolin::hpgl
