// The PNG painter's page of pixels, which takes the page's paths one by one: AGG's
// antialiasing scanline rasterizer, through its headers alone, filling 32-bit pixels that
// the PNG writer reads row by row.
//
// Strokes of one colour are gathered into one fill of their outlines (StrokeOutline) by
// the non-zero rule until the colour changes or the gathered work grows large: every pixel
// under them is blended once, so crossings and a trace's many joins show no darker beads,
// and the rasterizer's sweep is paid once for thousands of short strokes. A fill goes on
// its own, by its own rule, in its turn.
#pragma once

#include <agg_basics.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

#include <cstdint>
#include <vector>

#include "render/page.hpp"

namespace kurvolin {

// Clipping in doubles before AGG turns coordinates into its fixed-point subpixels, so that a
// point far off the page cannot overflow them.
using Rasterizer = agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>;

struct Canvas {
  using PixelFormat = agg::pixfmt_bgra32;
  // 0xAARRGGBB, top row first: in memory B, G, R, A, as AGG's bgra32 format has them.
  std::vector<std::uint32_t> pixels;
  agg::rendering_buffer buffer;
  PixelFormat format;
  agg::renderer_base<PixelFormat> base;
  Rasterizer rasterizer;
  agg::scanline_u8 scanline;
  int width = 0, height = 0;

  // The strokes gathered so far, all of `color`, and about how many cells they cross.
  Rgb color{};
  bool gathered = false;
  double cells = 0;

  Canvas(int w, int h, Rgb background);
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void Add(const PagePath& path);
  // Draws what is gathered; before the pixels are read, and before anything is drawn
  // over them by other means.
  void Flush();
  void Sweep(Rgb c);
  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * width + x];
  }
};

}  // namespace kurvolin
