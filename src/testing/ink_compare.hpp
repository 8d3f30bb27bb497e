// For tests: pictures compared by where their ink lies, as a person would compare two
// drawings of the same plot made by different programs.
#pragma once

#include <QImage>
#include <string>

namespace kurvolin {

// Which pixels carry ink: anything clearly darker or more coloured than the white page.
struct InkMap {
  int width = 0;
  int height = 0;
  std::string ink;  // width * height bytes, 1 for ink
  bool At(int x, int y) const { return ink[static_cast<std::size_t>(y) * width + x] != 0; }
};

InkMap InkOf(const QImage& image);
// Cropped to the bounding box of its ink; empty when there is none.
InkMap CropToInk(const InkMap& map);
// Scaled to width x height so that no line gets lost: a target pixel is ink when any
// source pixel it covers is.
InkMap ScaleInk(const InkMap& map, int width, int height);
long InkCount(const InkMap& map);

// The share of `a`'s ink pixels that lie within `radius` pixels of ink in `b` (same size).
double ShareNear(const InkMap& a, const InkMap& b, int radius);

struct Match {
  double ours_near_theirs = 0;
  double theirs_near_ours = 0;
};

// Both cropped to their ink and scaled to `theirs`' cropped size, then held against each
// other with a tolerance of `radius` pixels.
Match MatchInk(const QImage& ours, const QImage& theirs, int radius);

}  // namespace kurvolin
