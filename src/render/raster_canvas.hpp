// The PNG painter's page of pixels, which takes the page's paths one by one: AGG's
// antialiasing scanline rasterizer, through its headers alone, filling the bytes of the
// PNG's rows.
//
// Strokes of one colour are inked once: their coverage is merged, not added. Each stroke's
// outline is filled by the non-zero rule into a band of coverage of the batch's colour,
// where a pixel keeps the most that any stroke gave it; only when the colour changes, or a
// fill comes, is that coverage blended onto the pixels, once. So a line drawn twice, a
// trace that goes back over itself, crossings and a trace's many joins show no darker
// edges or beads. Outlines that cannot touch one another are gathered into one sweep of
// the rasterizer, which is paid once for thousands of short strokes; a stroke that comes
// near one gathered before has the gathered swept first. A stroke that turns straight back
// on itself is cut there, so that its two ways are merged like two strokes. Characters
// are stamped into the same coverage. A fill goes on its own, by its own rule, in its turn.
//
// A canvas draws into one band of the page's rows, so that the bands can be painted side
// by side, the same in every build. What the page's budget leaves out is decided before,
// in the walk, for every painter.
#pragma once

#include <agg_basics.h>
#include <agg_pixfmt_rgb.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "render/page.hpp"

namespace kurvolin {

// Clipping in doubles before AGG turns coordinates into its fixed-point subpixels, so that a
// point far off the page cannot overflow them.
using Rasterizer = agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>;

// The page's pixels, top row first, three bytes each: R, G, B, as AGG's rgb24 format has
// them and as the rows of a PNG hold them, so that the writer deflates them where they
// stand. A page of some megabytes, touched for the first time, costs a page fault for
// every 4 KiB of it, as much time as the painting of a screen's strokes: where it is that
// large it starts on a large page, and the system is told that it is about to be filled.
struct Pixels {
  int width = 0, height = 0;
  std::uint8_t* data = nullptr;  // width * height * 3 bytes

  Pixels(int w, int h, Rgb background);
  Pixels(const Pixels&) = delete;
  Pixels& operator=(const Pixels&) = delete;
  // 0xffRRGGBB.
  std::uint32_t At(int x, int y) const {
    const std::uint8_t* p = data + (static_cast<std::size_t>(y) * width + x) * 3;
    return 0xff000000u | std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
  }

 private:
  std::unique_ptr<std::uint8_t[]> block_;  // data lies within
};

struct Canvas {
  using PixelFormat = agg::pixfmt_rgb24;
  agg::rendering_buffer buffer;
  PixelFormat format;
  agg::renderer_base<PixelFormat> base;
  Rasterizer rasterizer;
  agg::scanline_u8 scanline;
  int width = 0, height = 0;
  int top = 0, bottom = 0;  // the band's rows, bottom excluded

  // The batch: coverage of `color` over the band's rows, 0 to 255 a pixel, and for each
  // row the columns written (first to end, excluded) and the rows written, which are all
  // that a flush looks at.
  Rgb color{};
  bool batched = false;
  std::vector<agg::int8u> cover;
  std::vector<int> written_first, written_end;
  int first_written = 0, end_written = 0;

  // What the batch holds already, by a hash of 128 bits: a stroke (its points and pen) or a
  // stamp (its character and place) that comes again in the batch adds nothing to coverage
  // that keeps the most, and is passed over; a plot of a screen drawn again and again costs
  // little more than the screen. A slot of an older batch counts as empty.
  struct Seen {
    std::uint64_t a = 0, b = 0;
    std::uint32_t batch = 0;
  };
  std::vector<Seen> seen;
  std::uint32_t batch_number = 1;
  std::size_t seen_count = 0;

  // Outlines gathered into the rasterizer, not yet swept into the coverage: about how many
  // cells they cross, and the boxes they reach.
  struct Box {
    double x0, y0, x1, y1;
  };
  std::vector<Box> boxes;
  double cells = 0;

  // Draws rows top to bottom (excluded) of `pixels`, which must outlive it.
  Canvas(Pixels& pixels, int top, int bottom);
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void Add(const PagePath& path);
  // A character's coverage, `mask_width` wide with its inked runs (row, column, length),
  // its top left at (left, top) on the page, in colour `c`.
  void StampRuns(const agg::int8u* coverage, int mask_width, const int* runs, std::size_t count,
                 int left, int top, Rgb c);
  // Blends what the batch holds onto the pixels; before the pixels are read, and before
  // anything is drawn over them by other means.
  void Flush();

 private:
  void Begin(Rgb c);
  void AddStroke(const PagePath& path, double cost);
  void SweepGathered();
  void Written(int row, int x0, int x1);
  bool SeenBefore(std::uint64_t a, std::uint64_t b);
  void SweepToCover(int first_row, int end_row);
  void Sweep(Rgb c, int first_row, int end_row);
  void DrawFill(const PagePath& path, double cost);
  // A path of `cost` cells, more than AGG holds at once, in strips of the band's rows:
  // `draw(first_row, end_row)` adds it and sweeps those rows, the rasterizer clipped to them.
  template <typename Draw>
  void InStrips(double cost, Draw draw);
};

}  // namespace kurvolin
