// The PNG painter: the page's strokes on the canvas, the labels stamped from the character
// cache, the pixels through the PNG writer.
#include <agg_pixfmt_gray.h>
#include <agg_renderer_scanline.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/glyph_cache.hpp"
#include "render/paint.hpp"
#include "render/png_writer.hpp"
#include "render/raster_canvas.hpp"
#include "render/stroke_outline.hpp"

namespace kurvolin {
namespace {

// AGG keeps at most 1024 blocks of 4096 cells and drops what comes after: a gathered fill
// is swept well before.
constexpr double kMostCellsAtOnce = 1 << 21;
// Beyond the page by this many pixels, a point is only clipped: no pen reaches back.
constexpr double kClipSlack = 4;

// Hands the outline to the rasterizer and counts the cells its edges cross, about.
struct RasterSink {
  Rasterizer& rasterizer;
  double cells = 0;
  double x = 0, y = 0;

  void MoveTo(double to_x, double to_y) {
    rasterizer.move_to_d(to_x, to_y);
    x = to_x;
    y = to_y;
  }
  void LineTo(double to_x, double to_y) {
    rasterizer.line_to_d(to_x, to_y);
    cells += std::fabs(to_x - x) + std::fabs(to_y - y) + 1;
    x = to_x;
    y = to_y;
  }
};

// Whether any of the path, widened by its pen, can reach the page (or the cell).
bool Reaches(const PagePath& path, double width, double height) {
  double x0 = path.points[0].x, x1 = x0, y0 = path.points[0].y, y1 = y0;
  for (std::size_t i = 1; i < path.count; ++i) {
    x0 = std::min(x0, path.points[i].x);
    x1 = std::max(x1, path.points[i].x);
    y0 = std::min(y0, path.points[i].y);
    y1 = std::max(y1, path.points[i].y);
  }
  const double reach = path.fill == PathFill::None ? path.width / 2 + 1 : 1;
  // Written so that a NaN anywhere reaches nothing.
  return x1 >= -reach && x0 <= width + reach && y1 >= -reach && y0 <= height + reach;
}

void AddFill(Rasterizer& rasterizer, const PagePath& path) {
  std::size_t from = 0;
  for (std::size_t ring = 0; ring < RingCount(path); ++ring) {
    const std::size_t to = std::min(RingEnd(path, ring), path.count);
    if (to > from) {
      rasterizer.move_to_d(path.points[from].x, path.points[from].y);
      for (std::size_t i = from + 1; i < to; ++i)
        rasterizer.line_to_d(path.points[i].x, path.points[i].y);
      rasterizer.close_polygon();
    }
    from = to;
  }
}


}  // namespace

Canvas::Canvas(int w, int h, Rgb background)
    : pixels(static_cast<std::size_t>(w) * h,
             0xff000000u | std::uint32_t{background.r} << 16 | std::uint32_t{background.g} << 8 |
                 background.b),
      buffer(reinterpret_cast<agg::int8u*>(pixels.data()), w, h, w * 4),
      format(buffer),
      base(format),
      width(w),
      height(h) {
  rasterizer.clip_box(-kClipSlack, -kClipSlack, w + kClipSlack, h + kClipSlack);
}

void Canvas::Sweep(Rgb c) {
  agg::render_scanlines_aa_solid(rasterizer, scanline, base, agg::rgba8(c.r, c.g, c.b, 255));
  rasterizer.reset();
}

void Canvas::Flush() {
  if (gathered) Sweep(color);
  gathered = false;
  cells = 0;
}

void Canvas::Add(const PagePath& path) {
  if (path.count == 0 || !Reaches(path, width, height)) return;
  if (path.fill != PathFill::None) {
    Flush();
    rasterizer.filling_rule(path.fill == PathFill::EvenOdd ? agg::fill_even_odd
                                                           : agg::fill_non_zero);
    AddFill(rasterizer, path);
    Sweep(path.color);
    rasterizer.filling_rule(agg::fill_non_zero);
    return;
  }
  if (gathered && (path.color != color || cells > kMostCellsAtOnce)) Flush();
  color = path.color;
  gathered = true;
  RasterSink sink{rasterizer};
  StrokeOutline(path.points, path.count, path.width, sink);
  cells += sink.cells;
}

namespace {

// A character as coverage, 0 to 255 a pixel, drawn once per size and quarter-pixel place.
struct GlyphMask {
  int width = 0, height = 0;  // 0: draw directly
  int base_x = 0, base_y = 0;
  std::vector<agg::int8u> coverage;
};

GlyphMask MaskOf(const LabelRun& run, unsigned char code, double fx, double fy, const Page& page) {
  CharacterCell character = CellOfCharacter(run, code, page);
  GlyphMask mask;
  if (!character.kept) return mask;
  mask.base_x = character.base_x;
  mask.base_y = character.base_y;
  mask.width = character.width;
  mask.height = character.height;
  mask.coverage.assign(static_cast<std::size_t>(mask.width) * mask.height, 0);
  agg::rendering_buffer buffer(mask.coverage.data(), mask.width, mask.height, mask.width);
  agg::pixfmt_gray8 format(buffer);
  agg::renderer_base<agg::pixfmt_gray8> base(format);
  Rasterizer rasterizer;
  rasterizer.clip_box(0, 0, mask.width, mask.height);
  agg::scanline_u8 scanline;
  for (std::size_t i = 0; i < character.paths.size(); ++i) {
    for (PagePoint& p : character.points[i]) {
      p.x += mask.base_x + fx;
      p.y += mask.base_y + fy;
    }
    const PagePath& path = character.paths[i];
    RasterSink sink{rasterizer};
    if (path.fill != PathFill::None) {
      AddFill(rasterizer, path);
    } else {
      StrokeOutline(path.points, path.count, path.width, sink);
    }
  }
  agg::render_scanlines_aa_solid(rasterizer, scanline, base, agg::gray8(255, 255));
  return mask;
}

void Stamp(Canvas& canvas, const GlyphMask& mask, int left, int top, Rgb c) {
  const agg::rgba8 color(c.r, c.g, c.b, 255);
  for (int y = 0; y < mask.height; ++y) {
    const agg::int8u* row = mask.coverage.data() + static_cast<std::size_t>(y) * mask.width;
    for (int x = 0; x < mask.width;) {
      if (row[x] == 0) {
        ++x;
        continue;
      }
      int end = x;
      while (end < mask.width && row[end] != 0) ++end;
      canvas.base.blend_solid_hspan(left + x, top + y, end - x, color, row + x);
      x = end;
    }
  }
}

}  // namespace

bool PaintPng(const Drawing& drawing, const Page& page, std::string& bytes, std::string& error) {
  Canvas canvas(page.width, page.height, page.background);
  WalkStrokes(drawing, page, [&](const PagePath& path) { canvas.Add(path); });
  canvas.Flush();
  std::unordered_map<std::string, GlyphMask> cache;
  WalkCharacters(drawing, page, [&](const PageCharacter& c) {
    const GlyphPlace place = PlaceGlyph(c.origin);
    const GlyphMask* mask = FindOrMakeGlyph(cache, GlyphKey(*c.run, c.code, place, false), [&] {
      return MaskOf(*c.run, c.code, place.FractionX(), place.FractionY(), page);
    });
    if (mask != nullptr && mask->width > 0) {
      if (place.NearPage()) {
        canvas.Flush();
        Stamp(canvas, *mask, static_cast<int>(place.pixel_x) - mask->base_x,
              static_cast<int>(place.pixel_y) - mask->base_y, PenColor(page, c.run->pen));
      }
      return;
    }
    WalkCharacter(*c.run, c.code, c.origin, page, [&](const PagePath& path) { canvas.Add(path); });
  });
  canvas.Flush();
  if (!EncodePng(
          page.width, page.height,
          [&](int y) { return canvas.pixels.data() + static_cast<std::size_t>(y) * page.width; },
          bytes)) {
    error = "out of memory";
    return false;
  }
  return true;
}

}  // namespace kurvolin
