// Polygons: PM gathers the moves into rings, EP outlines them and FP fills them.
#include <vector>

#include "render/hpgl/commands.hpp"

namespace kurvolin::hpgl {
namespace {

// Each ring's end in the polygon's points; a ring that was never closed ends where the
// polygon does.
std::vector<std::uint32_t> RingEnds(const Polygons& polygon) {
  std::vector<std::uint32_t> ends = polygon.rings;
  CloseRing(ends, polygon.points.size());
  return ends;
}

// The polygon as an area, without the rings too small to enclose anything.
Area PolygonArea(const Polygons& polygon) {
  Area area;
  std::uint32_t begin = 0;
  for (const std::uint32_t end : RingEnds(polygon)) {
    if (end - begin >= 3) {
      for (std::uint32_t i = begin; i < end; ++i)
        area.Add(polygon.points[i].x, polygon.points[i].y);
      area.EndRing();
    }
    begin = end;
  }
  return area;
}

}  // namespace

// PM0 starts a polygon at the pen, PM1 closes a ring and starts the next, PM2 closes the
// last and leaves polygon mode; the moves between are kept, not drawn.
//
// The moves that build a polygon are never made on paper, so PM2 leaves the pen where PM0
// found it, up or down as it was then, and not at the polygon's last point with the pen
// lowered by its last PD: otherwise the next PA after EP or FP would draw a line from the
// polygon to it. HP's HP-GL/2 references do not say plainly where PM2 leaves the pen;
// putting back the pen of PM0 is what plotters do.
void PolygonMode(Plotter& p) {
  double v[1];
  const int n = ReadNumbers(p.scan, v, 1);
  const int mode = n == 0 ? 0 : ToInt(v[0], -1, 3);
  CloseStroke(p.out);
  Polygons& polygon = p.polygons;
  Vectors& pen = p.vectors;
  if (mode == 0) {
    polygon.points.clear();
    polygon.rings.clear();
    if (!polygon.mode) {
      polygon.x = pen.x;
      polygon.y = pen.y;
      polygon.cr_x = pen.cr_x;
      polygon.cr_y = pen.cr_y;
      polygon.pen_down = pen.pen_down;
    }
    polygon.mode = true;
    polygon.ring_pending = false;
    if (Spend(p.out, sizeof(PolygonPoint))) polygon.points.push_back({pen.x, pen.y, false});
  } else if ((mode == 1 || mode == 2) && polygon.mode) {
    CloseRing(polygon.rings, polygon.points.size());
    polygon.mode = mode == 1;
    polygon.ring_pending = true;
    if (mode == 2) {
      pen.x = polygon.x;
      pen.y = polygon.y;
      pen.cr_x = polygon.cr_x;
      pen.cr_y = polygon.cr_y;
      pen.pen_down = polygon.pen_down;
    }
  } else {
    ++p.out.drawing.skipped;
  }
}

// EP: each ring's pen-down edges and the edge that closes it, in the current line type.
void EdgePolygon(Plotter& p) {
  SkipNumbers(p.scan);
  const std::vector<PolygonPoint>& points = p.polygons.points;
  if (p.lines.pen == 0 || points.size() < 2 || !Works(p.out, points.size()) ||
      !Affords(p.out, points.size() + 1)) {
    return;
  }
  CloseStroke(p.out);
  const Pen pen = CurrentPen(p);
  std::uint32_t begin = 0;
  for (const std::uint32_t end : RingEnds(p.polygons)) {
    for (std::uint32_t i = begin + 1; i <= end && end - begin >= 2; ++i) {
      const PolygonPoint& a = points[i - 1];
      const PolygonPoint& b = points[i < end ? i : begin];
      if (i == end || b.drawn) {
        DrawLine(p.out, pen, a.x, a.y, b.x, b.y);
      } else {
        CloseStroke(p.out);
      }
    }
    CloseStroke(p.out);
    begin = end;
  }
}

// FP[rule]: 0 even-odd, 1 non-zero winding.
void FillPolygon(Plotter& p) {
  double v[1] = {0};
  const int n = ReadNumbers(p.scan, v, 1);
  const std::vector<PolygonPoint>& points = p.polygons.points;
  if (p.lines.pen == 0 || points.size() < 3) return;
  // Solid fills keep every point; hatching keeps what its lines need, found in FillArea.
  const int type = p.lines.fill_type;
  if (type != 3 && type != 4 && !Affords(p.out, points.size())) return;
  // Copying the polygon into an area is a walk of its own, before the fill's walks.
  if (!Works(p.out, points.size())) return;
  FillArea(p.out, CurrentPen(p), CurrentFill(p), PolygonArea(p.polygons), n == 0 || v[0] != 1);
}

}  // namespace kurvolin::hpgl
