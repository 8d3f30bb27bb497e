// The PNG painter: the page's strokes on the canvas, the labels stamped from the character
// cache, the pixels through the PNG writer. The page is painted in bands side by side,
// each band by a canvas of its own going through the whole drawing.
#include <agg_pixfmt_gray.h>
#include <agg_renderer_scanline.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "files/os_file.hpp"
#include "render/glyph_cache.hpp"
#include "render/paint.hpp"
#include "render/png_writer.hpp"
#include "render/raster_canvas.hpp"
#include "render/stroke_outline.hpp"

namespace kurvolin {
namespace {

// AGG keeps at most 1024 blocks of 4096 cells and drops what comes after; a band keeps the
// blocks it once needed. A gathered fill is swept well before, and the bands' cells
// together stay within a few dozen megabytes.
constexpr double kMostCellsAtOnce = 1 << 19;
// Outlines gathered at most before a sweep: each new one is held against them all.
constexpr std::size_t kMostGathered = 64;
// A turn back by more than about 179.4 degrees (the sine of what is left against the
// cosine) is taken as the line going back over itself.
constexpr double kRetrace = 0.01;
// Slots for the strokes and stamps a batch remembers, at first and at most (powers of two;
// a table is at most half full).
constexpr std::size_t kFirstSeen = std::size_t{1} << 8;
constexpr std::size_t kMostSeen = std::size_t{1} << 17;

// Two independent 64-bit hashes of some bytes (FNV-1a and a multiply-rotate mix).
struct Hash128 {
  std::uint64_t a = 14695981039346656037ULL, b = 0x9e3779b97f4a7c15ULL;
  void Add(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) a = (a ^ ((v >> (8 * i)) & 0xff)) * 1099511628211ULL;
    b = (b ^ v) * 0xbf58476d1ce4e5b9ULL;
    b ^= b >> 31;
  }
  void Add(double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    Add(bits);
  }
};
// Bands painted side by side, one thread each. A fixed number, not the machine's count of
// processors: the band borders must not depend on where the program runs.
constexpr int kBands = 8;

// Hands the outline to the rasterizer.
struct RasterSink {
  Rasterizer& rasterizer;
  void MoveTo(double x, double y) { rasterizer.move_to_d(x, y); }
  void LineTo(double x, double y) { rasterizer.line_to_d(x, y); }
};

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

// Large pages come in 2 MiB.
constexpr std::size_t kLargePage = std::size_t{2} << 20;

std::size_t PixelBytes(int width, int height) {
  return static_cast<std::size_t>(width) * 3 * static_cast<std::size_t>(height);
}

// The block that `size` bytes of pixels are held in: from two large pages on, whole ones
// and one more held back to align the start. What lies beyond the pixels is never
// touched, or only as the last large page.
std::size_t PixelBlock(std::size_t size) {
  if (size < 2 * kLargePage) return size;
  return (size + kLargePage - 1) / kLargePage * kLargePage + kLargePage;
}

}  // namespace

std::size_t PngPaintingBytes(const Page& page) {
  return PixelBlock(PixelBytes(page.width, page.height)) +
         static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height);
}

Pixels::Pixels(int w, int h, Rgb background) : width(w), height(h) {
  const std::size_t row = static_cast<std::size_t>(w) * 3;
  const std::size_t size = PixelBytes(w, h);
  if (size > std::numeric_limits<std::size_t>::max() - 3 * kLargePage) throw std::bad_alloc();
  const std::size_t block = PixelBlock(size);
  block_.reset(new std::uint8_t[block]);
  data = block_.get();
  if (block > size) {  // on large pages
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    data += (kLargePage - start % kLargePage) % kLargePage;
    CurrentOsFiles().ExpectFill(reinterpret_cast<char*>(data), block - kLargePage);
  }
  if (background.r == background.g && background.g == background.b) {
    std::memset(data, background.r, size);
    return;
  }
  for (std::size_t x = 0; x + 3 <= row; x += 3) {
    data[x] = background.r;
    data[x + 1] = background.g;
    data[x + 2] = background.b;
  }
  for (std::size_t at = row; at < size; at += row) std::memcpy(data + at, data, row);
}

Canvas::Canvas(Pixels& pixels, int band_top, int band_bottom)
    : buffer(pixels.data, pixels.width, pixels.height, pixels.width * 3),
      format(buffer),
      base(format),
      width(pixels.width),
      height(pixels.height),
      top(band_top),
      bottom(band_bottom) {
  base.clip_box(0, top, width - 1, bottom - 1);
  // Each band clips the edges to its own rows, so that it spends no work on the others'.
  // Clipping moves an edge's ends, and AGG steps from the ends it is given: the band's
  // pixels along a clipped edge may differ from the whole page's by a grey level or two,
  // the same in every build, as the bands are.
  rasterizer.clip_box(-kClipSlack, top, width + kClipSlack, bottom);
  cover.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(bottom - top), 0);
  written_first.assign(static_cast<std::size_t>(bottom - top), width);
  written_end.assign(static_cast<std::size_t>(bottom - top), 0);
}

void Canvas::Begin(Rgb c) {
  if (batched && c != color) Flush();
  color = c;
  batched = true;
}

void Canvas::Written(int row, int x0, int x1) {
  if (first_written >= end_written) {
    first_written = row;
    end_written = row + 1;
  } else {
    first_written = std::min(first_written, row);
    end_written = std::max(end_written, row + 1);
  }
  written_first[row] = std::min(written_first[row], x0);
  written_end[row] = std::max(written_end[row], x1);
}

bool Canvas::SeenBefore(std::uint64_t a, std::uint64_t b) {
  // Twice as large when half full, so that probes stay short, up to kMostSeen; beyond, the
  // rest of the batch is drawn as it comes. Small at first: most plots' batches are.
  if (seen_count >= seen.size() / 2) {
    if (seen.size() >= kMostSeen) return false;
    std::vector<Seen> old(std::max<std::size_t>(kFirstSeen, seen.size() * 2));
    old.swap(seen);
    seen_count = 0;
    for (const Seen& slot : old) {
      if (slot.batch == batch_number) SeenBefore(slot.a, slot.b);
    }
  }
  const std::size_t mask = seen.size() - 1;
  for (std::size_t i = static_cast<std::size_t>(a) & mask;; i = (i + 1) & mask) {
    Seen& slot = seen[i];
    if (slot.batch != batch_number) {
      slot = {a, b, batch_number};
      ++seen_count;
      return false;
    }
    if (slot.a == a && slot.b == b) return true;
  }
}

void Canvas::Flush() {
  SweepGathered();
  ++batch_number;
  seen_count = 0;
  const agg::rgba8 ink(color.r, color.g, color.b, 255);
  for (int y = first_written; y < end_written; ++y) {
    agg::int8u* row = cover.data() + static_cast<std::size_t>(y) * width;
    const int last = written_end[y];
    for (int x = written_first[y]; x < last;) {
      // Blank pixels eight at a time: a row written at its two ends is blank between.
      if (x + 8 <= last) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, row + x, 8);
        if (eight == 0) {
          x += 8;
          continue;
        }
      }
      if (row[x] == 0) {
        ++x;
        continue;
      }
      int end = x;
      while (end < last && row[end] != 0) ++end;
      format.blend_solid_hspan(x, top + y, static_cast<unsigned>(end - x), ink, row + x);
      std::fill(row + x, row + end, agg::int8u{0});
      x = end;
    }
    written_first[y] = width;
    written_end[y] = 0;
  }
  first_written = end_written = 0;
  batched = false;
}

// The gathered outlines into the coverage, each pixel keeping the larger share.
void Canvas::SweepToCover(int first_row, int end_row) {
  if (!rasterizer.rewind_scanlines()) return;
  const int first = std::max(first_row, rasterizer.min_y());
  if (first >= end_row || !rasterizer.navigate_scanline(first)) return;
  scanline.reset(rasterizer.min_x(), rasterizer.max_x());
  while (rasterizer.sweep_scanline(scanline) && scanline.y() < end_row) {
    const int y = scanline.y() - top;
    if (y < 0) continue;
    agg::int8u* row = cover.data() + static_cast<std::size_t>(y) * width;
    unsigned spans = scanline.num_spans();
    for (auto span = scanline.begin(); spans-- > 0; ++span) {
      const int span_x = span->x;
      const int x0 = std::max(span_x, 0), x1 = std::min(span_x + span->len, width);
      if (x0 >= x1) continue;
      const agg::int8u* covers = span->covers + (x0 - span_x);
      for (int x = x0; x < x1; ++x) row[x] = std::max(row[x], covers[x - x0]);
      Written(y, x0, x1);
    }
  }
}

void Canvas::SweepGathered() {
  if (!boxes.empty()) SweepToCover(top, bottom);
  rasterizer.reset();
  boxes.clear();
  cells = 0;
}

void Canvas::Sweep(Rgb c, int first_row, int end_row) {
  if (!rasterizer.rewind_scanlines()) return;
  const int first = std::max(first_row, rasterizer.min_y());
  if (first >= end_row || !rasterizer.navigate_scanline(first)) return;
  const agg::rgba8 ink(c.r, c.g, c.b, 255);
  scanline.reset(rasterizer.min_x(), rasterizer.max_x());
  while (rasterizer.sweep_scanline(scanline) && scanline.y() < end_row)
    agg::render_scanline_aa_solid(scanline, base, ink);
}

// AGG holds a few million cells at most and drops the rest: a path that crosses more is
// drawn in strips of the band's rows, each clipped to its own, as the bands are.
template <typename Draw>
void Canvas::InStrips(double cost, Draw draw) {
  const int rows = bottom - top;
  const int strips = static_cast<int>(
      std::clamp(std::ceil(cost / kMostCellsAtOnce), 1.0, static_cast<double>(rows)));
  for (int strip = 0; strip < strips; ++strip) {
    const int first = top + rows * strip / strips, end = top + rows * (strip + 1) / strips;
    if (first >= end) continue;
    rasterizer.clip_box(-kClipSlack, first, width + kClipSlack, end);
    draw(first, end);
    rasterizer.reset();
  }
  rasterizer.clip_box(-kClipSlack, top, width + kClipSlack, bottom);
}

void Canvas::DrawFill(const PagePath& path, double cost) {
  Flush();
  if (path.fill == PathFill::EvenOdd) rasterizer.filling_rule(agg::fill_even_odd);
  InStrips(cost, [&](int first, int end) {
    AddFill(rasterizer, path);
    Sweep(path.color, first, end);
  });
  rasterizer.filling_rule(agg::fill_non_zero);
}

void Canvas::AddStroke(const PagePath& path, double cost) {
  const double reach = path.width / 2 + 1.5;  // the pen and the antialiased fringe
  Box box{path.points[0].x, path.points[0].y, path.points[0].x, path.points[0].y};
  for (std::size_t i = 1; i < path.count; ++i) {
    box.x0 = std::min(box.x0, path.points[i].x);
    box.y0 = std::min(box.y0, path.points[i].y);
    box.x1 = std::max(box.x1, path.points[i].x);
    box.y1 = std::max(box.y1, path.points[i].y);
  }
  box = {box.x0 - reach, box.y0 - reach, box.x1 + reach, box.y1 + reach};
  const bool near = std::any_of(boxes.begin(), boxes.end(), [&](const Box& b) {
    return b.x0 <= box.x1 && box.x0 <= b.x1 && b.y0 <= box.y1 && box.y0 <= b.y1;
  });
  if (near || cells + cost > kMostCellsAtOnce || boxes.size() >= kMostGathered) SweepGathered();
  RasterSink sink{rasterizer};
  if (cost <= kMostCellsAtOnce) {
    StrokeOutline(path.points, path.count, path.width, sink);
    boxes.push_back(box);
    cells += cost;
    return;
  }
  InStrips(cost, [&](int first, int end) {
    StrokeOutline(path.points, path.count, path.width, sink);
    SweepToCover(first, end);
  });
}

void Canvas::Add(const PagePath& path) {
  // The band lies within the page, so a path that reaches its rows reaches the page.
  if (!PathReaches(path, width, top, bottom)) return;
  const double cost = OutlineCost(path, width, height);
  if (path.fill != PathFill::None) {
    DrawFill(path, cost);
    return;
  }
  Begin(path.color);
  Hash128 hash;
  hash.Add(path.width);
  hash.Add(static_cast<std::uint64_t>(path.count));
  for (std::size_t i = 0; i < path.count; ++i) {
    hash.Add(path.points[i].x);
    hash.Add(path.points[i].y);
  }
  if (SeenBefore(hash.a, hash.b)) return;
  // Cut where the line turns straight back over itself: its way back is then merged with
  // its way there, as a second stroke would be, where one outline would add them up.
  std::size_t from = 0;
  for (std::size_t i = 1; i + 1 < path.count; ++i) {
    const PagePoint a = path.points[i - 1], b = path.points[i], c = path.points[i + 1];
    const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - b.x, vy = c.y - b.y;
    const double dot = ux * vx + uy * vy, cross = ux * vy - uy * vx;
    if (dot < 0 && std::fabs(cross) <= kRetrace * -dot) {
      PagePath piece = path;
      piece.points = path.points + from;
      piece.count = i + 1 - from;
      AddStroke(piece, OutlineCost(piece, width, height));
      from = i;
    }
  }
  if (from == 0) {
    AddStroke(path, cost);
    return;
  }
  PagePath piece = path;
  piece.points = path.points + from;
  piece.count = path.count - from;
  AddStroke(piece, OutlineCost(piece, width, height));
}

void Canvas::StampRuns(const agg::int8u* coverage, int mask_width, const int* mask_runs,
                       std::size_t count, int left, int mask_top, Rgb c) {
  Begin(c);
  Hash128 hash;
  hash.Add(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(coverage)));
  hash.Add(static_cast<std::uint64_t>(static_cast<std::uint32_t>(left)) << 32 |
           static_cast<std::uint32_t>(mask_top));
  if (SeenBefore(hash.a, hash.b)) return;
  for (std::size_t i = 0; i < count; ++i) {
    const int* run = mask_runs + 3 * i;
    const int y = mask_top + run[0];
    if (y < top || y >= bottom) continue;
    const int x0 = std::max(left + run[1], 0), x1 = std::min(left + run[1] + run[2], width);
    if (x0 >= x1) continue;
    const agg::int8u* covers =
        coverage + static_cast<std::size_t>(run[0]) * mask_width + (x0 - left);
    agg::int8u* row = cover.data() + static_cast<std::size_t>(y - top) * width;
    for (int x = x0; x < x1; ++x) row[x] = std::max(row[x], covers[x - x0]);
    Written(y - top, x0, x1);
  }
}

namespace {

// A character as coverage, 0 to 255 a pixel, drawn once per size and quarter-pixel place.
struct GlyphMask {
  int width = 0, height = 0;  // 0: draw directly
  int base_x = 0, base_y = 0;
  std::vector<agg::int8u> coverage;
  // The runs of inked pixels, row by row: most of a character's cell is blank, and a stamp
  // that looked at every pixel of it would spend most of its time there.
  std::vector<int> runs;  // row, column and length of each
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
  for (int y = 0; y < mask.height; ++y) {
    const agg::int8u* row = mask.coverage.data() + static_cast<std::size_t>(y) * mask.width;
    for (int x = 0; x < mask.width;) {
      if (row[x] == 0) {
        ++x;
        continue;
      }
      int end = x;
      while (end < mask.width && row[end] != 0) ++end;
      mask.runs.insert(mask.runs.end(), {y, x, end - x});
      x = end;
    }
  }
  return mask;
}

// How far from its origin a character's strokes and pen may reach on the page, at most.
double CharacterReach(const LabelRun& run, const Page& page) {
  const double slant = std::min(std::fabs(static_cast<double>(run.slant)), 1e6);
  const double reach = 2 *
                       (std::fabs(static_cast<double>(run.width)) +
                        std::fabs(static_cast<double>(run.height)) * (1 + slant)) *
                       page.scale;
  return reach +
         std::min(static_cast<double>(run.width_mm) * 40 * page.scale,
                  static_cast<double>(page.width + page.height)) +
         kClipSlack;
}

// One band of the page: every path and every character, drawn where they reach its rows.
void PaintBand(const Drawing& drawing, const Page& page, Pixels& pixels, int top, int bottom,
               std::int64_t* dropped) {
  Canvas canvas(pixels, top, bottom);
  GlyphCache<GlyphMask> cache;
  const auto path = [&](const PagePath& p) { canvas.Add(p); };
  const std::int64_t went_solid = WalkPage(drawing, page, path, [&](const PageCharacter& c) {
    // A character that cannot reach the band's rows costs it nothing, not even a look into
    // the cache.
    const double reach = CharacterReach(*c.run, page);
    if (!(c.origin.y + reach >= top && c.origin.y - reach <= bottom)) return;
    const GlyphPlace place = PlaceGlyph(c.origin);
    const GlyphMask* mask = FindOrMakeGlyph(cache, KeyOfGlyph(*c.run, c.code, place, false), [&] {
      return MaskOf(*c.run, c.code, place.FractionX(), place.FractionY(), page);
    });
    if (mask != nullptr && mask->width > 0) {
      if (place.NearPage()) {
        canvas.StampRuns(mask->coverage.data(), mask->width, mask->runs.data(),
                         mask->runs.size() / 3, static_cast<int>(place.pixel_x) - mask->base_x,
                         static_cast<int>(place.pixel_y) - mask->base_y,
                         ColorOf(page, c.run->pen, c.run->color));
      }
      return;
    }
    WalkCharacter(*c.run, c.code, c.origin, page, path);
  });
  canvas.Flush();
  *dropped = went_solid;
}

}  // namespace

bool PaintPng(const Drawing& drawing, const Page& page, std::string& bytes, std::string& error,
              std::int64_t& dropped) {
  Pixels pixels(page.width, page.height, page.background);
  const int rows = (page.height + kBands - 1) / kBands;
  std::int64_t band_dropped[kBands] = {};
  // Each band's own memory running out ends its thread, not the program: it is said after.
  bool out_of_memory[kBands] = {};
  std::vector<PngPiece> pieces(kBands);
  const PngRows row_of = [&](int y) {
    return pixels.data + static_cast<std::size_t>(y) * page.width * 3;
  };
  const auto paint = [&](int band) {
    // The last bands of a low page may hold no rows; the first always holds some.
    const int top = band * rows, bottom = std::min(page.height, top + rows);
    if (top >= bottom) return;
    try {
      PaintBand(drawing, page, pixels, top, bottom, &band_dropped[band]);
      // The band's rows are its own and done: deflated here, beside the other bands.
      if (!DeflatePngRows(page.width, top, bottom, row_of, pieces[band]))
        out_of_memory[band] = true;
    } catch (const std::bad_alloc&) {
      out_of_memory[band] = true;
    } catch (const std::length_error&) {
      out_of_memory[band] = true;
    }
    AggReleaseDeferred();
  };
  std::vector<std::thread> threads;
  threads.reserve(kBands);  // no thread runs yet should this fail
  for (int band = 1; band < kBands; ++band) {
    // A thread that cannot be had, for want of threads or of memory for one, must not
    // leave those already running unjoined, which would end the program.
    try {
      threads.emplace_back(paint, band);
    } catch (const std::system_error&) {
      paint(band);  // painted here, in turn
    } catch (const std::bad_alloc&) {
      paint(band);
    }
  }
  paint(0);
  for (std::thread& thread : threads) thread.join();
  for (const bool failed : out_of_memory) {
    if (failed) throw std::bad_alloc();
  }
  // Every band takes the same decisions; the first band's count stands for all.
  dropped += band_dropped[0];
  if (!JoinPng(page.width, page.height, pieces, bytes)) {
    error = "out of memory";
    return false;
  }
  return true;
}

}  // namespace kurvolin
