// The PNG painter's page of pixels, which takes the page's paths one by one: AGG's
// antialiasing scanline rasterizer, through its headers alone, filling 32-bit pixels that
// the PNG writer reads row by row.
//
// Strokes of one colour are gathered into one fill of their outlines (StrokeOutline) by
// the non-zero rule until the colour changes or the gathered work grows large: every pixel
// under them is blended once, so crossings and a trace's many joins show no darker beads,
// and the rasterizer's sweep is paid once for thousands of short strokes. A fill goes on
// its own, by its own rule, in its turn.
//
// A canvas draws into one band of the page's rows, so that the bands can be painted side
// by side; every decision it takes (what to gather) depends on the paths alone and never
// on the band, so the bands agree, and the picture is the same however many there are.
// What the page's budget leaves out is decided before, in the walk, for every painter.
#pragma once

#include <agg_basics.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "render/page.hpp"

namespace kurvolin {

// Clipping in doubles before AGG turns coordinates into its fixed-point subpixels, so that a
// point far off the page cannot overflow them.
using Rasterizer = agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>;

// The page's pixels, 0xAARRGGBB, top row first: in memory B, G, R, A, as AGG's bgra32
// format has them and as the PNG writer reads them.
struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> data;

  Pixels(int w, int h, Rgb background)
      : width(w),
        height(h),
        data(static_cast<std::size_t>(w) * h, 0xff000000u | std::uint32_t{background.r} << 16 |
                                                  std::uint32_t{background.g} << 8 | background.b) {
  }
  std::uint32_t At(int x, int y) const { return data[static_cast<std::size_t>(y) * width + x]; }
};

struct Canvas {
  using PixelFormat = agg::pixfmt_bgra32;
  agg::rendering_buffer buffer;
  PixelFormat format;
  agg::renderer_base<PixelFormat> base;
  Rasterizer rasterizer;
  agg::scanline_u8 scanline;
  int width = 0, height = 0;
  int top = 0, bottom = 0;  // the band's rows, bottom excluded

  // The strokes gathered so far, all of `color`, and about how many cells they cross.
  Rgb color{};
  bool gathered = false;
  double cells = 0;

  // Draws rows top to bottom (excluded) of `pixels`, which must outlive it.
  Canvas(Pixels& pixels, int top, int bottom);
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void Add(const PagePath& path);
  // Draws what is gathered; before the pixels are read, and before anything is drawn
  // over them by other means.
  void Flush();

 private:
  void Sweep(Rgb c, int first_row, int end_row);
  void DrawAlone(const PagePath& path, double cost);
};

}  // namespace kurvolin
