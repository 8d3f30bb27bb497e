// A drawing fitted onto a page of pixels, and walked path by path for a painter.
//
// The plot's extent fills the page less a small margin, its aspect kept: the page is as
// wide as asked and as high as the plot's shape makes it (within bounds). y runs downward
// on the page. Dash patterns and label characters become plain paths here, so that every
// painter (PNG, SVG, PDF, with Qt or without) draws exactly the same lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "render/drawing.hpp"
#include "render/picture.hpp"

namespace kurvolin {

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// Pen 1 black; 2 red, 3 green, 4 blue, 5 magenta, 6 cyan, 7 orange, 8 grey, as on the
// carousel of an eight-pen plotter. Higher pens repeat the eight.
Rgb PenColor(int pen);

// The colour a stroke or label is drawn in: its pen's, unless the plot gave it one (PC).
Rgb ColorOf(int pen, std::uint32_t color);

struct Page {
  int width = 0;
  int height = 0;
  double scale = 1;                   // pixels per plotter unit
  double min_x = 0, min_y = 0;        // the plot's lower-left corner ...
  double offset_x = 0, offset_y = 0;  // ... lies here, measured from the page's lower left
  bool labels = true;
};

// Fits the drawing (with its labels or without) onto a page `width` pixels wide, which
// lies between kLeastPictureWidth and kMostPictureWidth.
Page FitPage(const Drawing& drawing, int width, bool labels);

struct PagePoint {
  double x = 0;
  double y = 0;
};

enum class PathFill : std::uint8_t { None, NonZero, EvenOdd };

struct PagePath {
  const PagePoint* points = nullptr;
  std::size_t count = 0;  // 2 or more; two equal points make a dot
  Rgb color;
  double width = 1;  // pixels
  const std::uint32_t* ring_ends = nullptr;  // filled: index in `points` past each ring
  std::size_t ring_count = 0;                //   (null: the whole path is one ring)
  PathFill fill = PathFill::None;
};

// A dot has no length for a round cap to show on: painters draw it a hundredth of a pixel
// long.
inline bool IsDot(const PagePath& path) {
  return path.count == 2 && path.points[0].x == path.points[1].x &&
         path.points[0].y == path.points[1].y;
}

using PathSink = std::function<void(const PagePath&)>;

// Hands every path of the drawing to `sink` in the plot's own order: a label drawn after a
// stroke comes after it, and a fill drawn after a label covers it.
void WalkPage(const Drawing& drawing, const Page& page, const PathSink& sink);

// The same for painters that draw a character as a whole (from a cache): the strokes' paths
// go to `paths`, each character of the labels (when the page has labels) to `characters`
// with its origin, the left end of its baseline, on the page, still in the plot's order;
// WalkCharacter gives a character's paths.
struct PageCharacter {
  const LabelRun* run = nullptr;
  unsigned char code = 0;
  PagePoint origin;
};
using CharacterSink = std::function<void(const PageCharacter&)>;
void WalkPage(const Drawing& drawing, const Page& page, const PathSink& paths,
              const CharacterSink& characters);
void WalkCharacter(const LabelRun& run, unsigned char code, PagePoint origin, const Page& page,
                   const PathSink& sink);

// A character's paths with its origin at (0, 0), and the small cell they fit in, for the
// painters that draw each character once per size and sub-pixel position and stamp it from
// there: label-heavy plots repeat a few dozen characters thousands of times. The origin
// lies at (base_x, base_y) of the cell; each path's points stand in `points`, unshifted.
// A character larger than kLargestCharacterCell either way is not kept (kept false): it
// is rare, and drawn directly.
inline constexpr double kLargestCharacterCell = 96;  // pixels
struct CharacterCell {
  CharacterCell() = default;
  // The paths point into `points`: a move keeps them valid, a copy would not.
  CharacterCell(const CharacterCell&) = delete;
  CharacterCell& operator=(const CharacterCell&) = delete;
  CharacterCell(CharacterCell&&) = default;
  CharacterCell& operator=(CharacterCell&&) = default;

  bool kept = false;
  int base_x = 0, base_y = 0;
  int width = 0, height = 0;
  std::vector<PagePath> paths;
  std::vector<std::vector<PagePoint>> points;
};
CharacterCell CellOfCharacter(const LabelRun& run, unsigned char code, const Page& page);

}  // namespace kurvolin
