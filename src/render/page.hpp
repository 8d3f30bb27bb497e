// A drawing fitted onto a page of pixels, and walked path by path for a painter.
//
// The plot's extent fills the page less a small margin, its aspect kept: the page is as
// wide as asked and as high as the plot's shape makes it (within bounds). y runs downward
// on the page. Dash patterns and label characters become plain paths here, so that every
// painter (PNG, SVG, PDF) draws exactly the same lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "render/drawing.hpp"
#include "render/picture.hpp"

namespace kurvolin {

// Pen 1 black; 2 red, 3 green, 4 blue, 5 magenta, 6 cyan, 7 orange, 8 grey, as on the
// carousel of an eight-pen plotter. Higher pens repeat the eight.
Rgb PaletteColor(int pen);

// The colour a stroke or label is drawn in: its pen's, unless the plot gave it one (PC).
Rgb ColorOf(int pen, std::uint32_t color);

struct Page {
  int width = 0;
  int height = 0;
  double scale = 1;                   // pixels per plotter unit
  double min_x = 0, min_y = 0;        // the plot's lower-left corner ...
  double offset_x = 0, offset_y = 0;  // ... lies here, measured from the page's lower left
  bool labels = true;
  Rgb background{255, 255, 255};
  // Pen n's colour is palette[(n - 1) % size]; empty: PaletteColor's.
  std::vector<Rgb> palette;
  // What painting the page may cost at most (SetBudget): dashes of patterned lines, and
  // for the raster the cells that the paths' outlines cross, about a pixel of edge each.
  std::int64_t dash_budget = std::numeric_limits<std::int64_t>::max();
  double cell_budget = std::numeric_limits<double>::infinity();
};

// The page's colours from the picture's options: on black, pen 1 turns white (a black pen
// would not show, and white is what an instrument's screen draws its text in), unless the
// options set pen 1 themselves; the options' pens replace the palette's, a pen beyond the
// eight extends it (the pens between repeat the eight).
void SetColours(Page& page, const PictureOptions& options);

// Pen `pen`'s colour on the page, and the colour a stroke or label is drawn in there: its
// pen's, unless the plot gave it one (PC).
Rgb PaletteColor(const Page& page, int pen);
Rgb ColorOf(const Page& page, int pen, std::uint32_t color);

// The page's budget for a plot of `plot_bytes` bytes: a fixed allowance that no instrument's
// plot comes near, and more for each byte of the plot, so that the work stays in proportion
// to the input however the plot tries to multiply it (a tiny dash pattern over full-height
// strokes, a few units zoomed until a pen covers the page, strokes by the million).
inline constexpr std::int64_t kDashAllowance = 2'000'000;
inline constexpr std::int64_t kDashesPerByte = 16;
inline constexpr double kCellAllowance = 150e6;
inline constexpr double kCellsPerByte = 4;
void SetBudget(Page& page, std::size_t plot_bytes);

// Fits the drawing (with its labels or without) onto a page `width` pixels wide, which
// lies between kLeastPictureWidth and kMostPictureWidth.
Page FitPage(const Drawing& drawing, int width, bool labels);

struct PagePoint {
  double x = 0;
  double y = 0;
};

// How a path's inside is found when it is filled: by the winding number's not being zero
// (HPGL's non-zero rule, and RA/RR) or by its being odd (the even-odd rule, PM's default).
enum class PathFill : std::uint8_t { None, NonZero, EvenOdd };

struct PagePath {
  const PagePoint* points = nullptr;
  std::size_t count = 0;  // 2 or more; two equal points make a dot
  Rgb color;
  double width = 1;  // pixels; the pen of a stroke, unused by a fill
  // A filled path is one or more closed rings (a polygon and its holes, each closed back
  // to its own first point whether or not its last point repeats it): ring i runs from
  // points[ring_ends[i - 1]] (0 for the first) to points[ring_ends[i] - 1]. A stroke
  // (PathFill::None) has no rings and is drawn open.
  const std::uint32_t* ring_ends = nullptr;  // filled: index in `points` past each ring
  std::size_t ring_count = 0;                //   (null: the whole path is one ring)
  PathFill fill = PathFill::None;
};

// The index in `points` where ring `i` of a filled path ends (one past its last point).
inline std::size_t RingEnd(const PagePath& path, std::size_t i) {
  return path.ring_ends == nullptr ? path.count : path.ring_ends[i];
}
// How many rings a filled path has (a path without ring_ends is one).
inline std::size_t RingCount(const PagePath& path) {
  return path.ring_ends == nullptr ? 1 : path.ring_count;
}

// Beyond the page by this many pixels, a point is only clipped: no pen reaches back.
inline constexpr double kClipSlack = 4;

// Whether any of the path, widened by its pen, can reach rows top to bottom of a page
// `width` pixels wide. A path with a point that is no finite number reaches nothing.
bool PathReaches(const PagePath& path, double width, double top, double bottom);

// About how many cells of a rasterizer the path's outline crosses on a page of `width` x
// `height` pixels: its edges' lengths with the points held to the page, twice for a
// stroke's two sides, and the round caps and joins, each about twice the pen's width.
double OutlineCost(const PagePath& path, double width, double height);

using PathSink = std::function<void(const PagePath&)>;

// Hands every path of the drawing to `sink` in the plot's own order: a label drawn after a
// stroke comes after it, and a fill drawn after a label covers it. Paths that reach no
// pixel of the page are passed over. The page's cell budget is spent here, for every
// painter alike, so that every format draws the same paths: once it is spent, paths and
// large characters are left out. Returns how many patterned strokes went solid (the dash
// budget spent) and how many points of paths and characters were left out.
std::int64_t WalkPage(const Drawing& drawing, const Page& page, const PathSink& sink);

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
std::int64_t WalkPage(const Drawing& drawing, const Page& page, const PathSink& paths,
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
