/*
 * Paints a page of plotted paths and characters into PNG, SVG or PDF bytes. WalkPage drives each
 * writer by handing it the drawing's paths in page pixels, y downward. The PNG writer blends them
 * into a pixel buffer and draws labels from cached coverage masks, while the SVG and PDF writers
 * turn each path into text and join strokes of one pen into shared elements. Later paths cover
 * earlier ones, so what reaches a writer must be painted in the order it arrives.
 */
#include "render/plain_painter.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/glyph_cache.hpp"
#include "render/png_writer.hpp"

namespace kurvolin {
namespace {

// ---- PNG: coverage by distance from each segment ------------------------------------

// Long segments are cut into pieces this long, so that a piece's bounding box stays near
// the line and no diagonal costs the square of its length.
constexpr double kPiece = 8;

// Blend indexes pixels as y * width + x without a bounds check, so width, height and the vector's
// size must agree, and whoever draws clips to them first.
struct Raster {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first
};

// Moves a pixel from its present colour towards c by the share covered. The 0.5 rounds to nearest:
// white (255) towards black at coverage 0.25 gives 255 - 63.75 + 0.5 = 191.75, stored as 191. The
// caller must keep x and y inside the raster.
void Blend(Raster& r, int x, int y, double coverage, Rgb c) {
  if (coverage <= 0) return;
  coverage = std::min(coverage, 1.0);
  std::uint32_t& p = r.pixels[static_cast<std::size_t>(y) * r.width + x];
  const auto mix = [&](int shift, int to) {
    const int from = static_cast<int>((p >> shift) & 0xff);
    return static_cast<std::uint32_t>(from + (to - from) * coverage + 0.5) << shift;
  };
  p = mix(16, c.r) | mix(8, c.g) | mix(0, c.b);
}

// Draws one piece as all pixels near the segment from a to b. Coverage falls from 1 to 0 over the
// one pixel astride the pen's edge: with half = 1, a centre 0.5 away is full, one 1.0 away gets
// 0.5 and one 1.5 away gets nothing.
void DrawPiece(Raster& r, PagePoint a, PagePoint b, double half, Rgb color) {
  const double reach = half + 1;
  // The box is clipped to the raster here, which is what makes the unchecked Blend below valid. A
  // piece wholly outside gives an empty range and draws nothing.
  const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - reach)));
  const int x1 = std::min(r.width - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + reach)));
  const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - reach)));
  const int y1 = std::min(r.height - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + reach)));
  const double dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
  const double outer2 = (half + 0.5) * (half + 0.5);
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const double px = x + 0.5 - a.x, py = y + 0.5 - a.y;
      // t is the nearest point along the segment. Clamping it to 0..1 measures from the end points
      // beyond the ends, which makes the caps round; a segment of no length takes t = 0 and
      // becomes a round dot without a division by zero.
      const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0;
      const double ex = px - t * dx, ey = py - t * dy, d2 = ex * ex + ey * ey;
      // Comparing squares spares the square root for the pixels of the box that the pen doesn't
      // reach.
      if (d2 >= outer2) continue;
      Blend(r, x, y, half + 0.5 - std::sqrt(d2), color);
    }
  }
}

// Draws a straight stroke as a chain of pieces, after dropping lines that lie wholly to one side
// of the page.
void DrawLine(Raster& r, PagePoint a, PagePoint b, double width, Rgb color) {
  // Outside the page by more than the pen's width, nothing of the line shows.
  const double half = width / 2;
  if (std::max(a.x, b.x) < -width || std::min(a.x, b.x) > r.width + width ||
      std::max(a.y, b.y) < -width || std::min(a.y, b.y) > r.height + width) {
    return;
  }
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  // A length of 20 gives ceil(2.5) = 3 pieces, and a length of 0 still gives one, so that a dot is
  // drawn. The cap at 1e6 limits a line with huge coordinates to 125000 pieces, which then grow
  // longer than kPiece.
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::min(length, 1e6) / kPiece)));
  for (int i = 0; i < pieces; ++i) {
    // The end of one piece and the start of the next come from the same fraction, so no gap can
    // open between them.
    const double t0 = static_cast<double>(i) / pieces, t1 = static_cast<double>(i + 1) / pieces;
    DrawPiece(r, {a.x + (b.x - a.x) * t0, a.y + (b.y - a.y) * t0},
              {a.x + (b.x - a.x) * t1, a.y + (b.y - a.y) * t1}, half, color);
  }
}

// RA and RR fill rectangles, which stay upright on the page.
void FillBox(Raster& r, const PagePath& path) {
  double x0 = path.points[0].x, x1 = x0, y0 = path.points[0].y, y1 = y0;
  for (std::size_t i = 1; i < path.count; ++i) {
    x0 = std::min(x0, path.points[i].x);
    x1 = std::max(x1, path.points[i].x);
    y0 = std::min(y0, path.points[i].y);
    y1 = std::max(y1, path.points[i].y);
  }
  for (int y = std::max(0, static_cast<int>(y0)); y <= std::min(r.height - 1, static_cast<int>(y1));
       ++y) {
    // Coverage is the part of the pixel's height inside the box, times the same for its width
    // below. A box from x = 2.25 to 4.5 covers 0.75 of column 2, all of column 3 and 0.5 of column
    // 4, so edges between pixels stay soft.
    const double cy =
        std::clamp(std::min(y + 1.0, y1) - std::max(static_cast<double>(y), y0), 0.0, 1.0);
    for (int x = std::max(0, static_cast<int>(x0));
         x <= std::min(r.width - 1, static_cast<int>(x1)); ++x) {
      const double cx =
          std::clamp(std::min(x + 1.0, x1) - std::max(static_cast<double>(x), x0), 0.0, 1.0);
      Blend(r, x, y, cx * cy, path.color);
    }
  }
}

// Any other area: the pixels whose centres the fill rule puts inside, row by row.
void FillArea(Raster& r, const PagePath& path) {
  std::vector<std::pair<double, int>> crossings;
  for (int y = 0; y < r.height; ++y) {
    const double cy = y + 0.5;
    crossings.clear();
    std::size_t begin = 0;
    // ring_ends holds where each ring but the last stops; the last one runs to path.count. With no
    // ring_ends, all points form a single ring.
    for (std::size_t ring = 0; ring <= path.ring_count; ++ring) {
      const std::size_t end = ring < path.ring_count ? path.ring_ends[ring] : path.count;
      for (std::size_t i = begin; i < end; ++i) {
        const PagePoint& a = path.points[i];
        // The last point of a ring joins back to its first, so rings need not repeat it.
        const PagePoint& b = path.points[i + 1 < end ? i + 1 : begin];
        // An edge counts only if its ends lie on different sides of the row's centre, with "on the
        // line" taken as above it. A corner exactly on the centre is therefore not counted twice
        // where the outline passes through, and a horizontal edge is skipped, which keeps b.y -
        // a.y below from being zero.
        if ((a.y <= cy) == (b.y <= cy)) continue;
        crossings.emplace_back(a.x + (cy - a.y) / (b.y - a.y) * (b.x - a.x), b.y > a.y ? 1 : -1);
      }
      begin = end;
      if (ring >= path.ring_count) break;
    }
    std::sort(crossings.begin(), crossings.end());
    int winding = 0;
    for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
      winding += crossings[i].second;
      // Under the even-odd rule the spans between sorted crossings alternate, beginning with
      // inside. Otherwise the running sum of edge directions decides, so rings that overlap in the
      // same direction stay filled.
      const bool inside = path.fill == PathFill::EvenOdd ? i % 2 == 0 : winding != 0;
      if (!inside) continue;
      // A span takes the pixels whose centres lie at or after its left crossing and before its
      // right one. Crossings 2.3 and 5.5 give pixels 2 to 4; pixel 5, centred on 5.5, falls to a
      // shape that begins there, so neighbours neither overlap nor leave a gap.
      const int x0 = std::max(0, static_cast<int>(std::ceil(crossings[i].first - 0.5)));
      const int x1 = std::min(r.width - 1, static_cast<int>(std::ceil(crossings[i + 1].first - 0.5)) - 1);
      for (int x = x0; x <= x1; ++x) Blend(r, x, y, 1, path.color);
    }
  }
}

// Accepts four points, or five for an outline that repeats its first, when each side including the
// closing one is exactly horizontal or vertical. Paths with several rings are refused because
// FillBox sees only the outer bounds and would fill the holes.
bool IsUprightBox(const PagePath& path) {
  if (path.ring_count > 0 || path.count < 4 || path.count > 5) return false;
  for (std::size_t i = 0; i < path.count; ++i) {
    const PagePoint& a = path.points[i];
    const PagePoint& b = path.points[(i + 1) % path.count];
    if (a.x != b.x && a.y != b.y) return false;
  }
  return true;
}

// A path is either filled or stroked, never both: a filled one gets no outline.
void DrawPath(Raster& r, const PagePath& path) {
  if (path.fill != PathFill::None) {
    if (IsUprightBox(path)) {
      FillBox(r, path);
    } else {
      FillArea(r, path);
    }
    return;
  }
  for (std::size_t i = 1; i < path.count; ++i) {
    DrawLine(r, path.points[i - 1], path.points[i], path.width, path.color);
  }
}

// Each character of a size is drawn once per quarter-pixel position as a mask of
// coverage (render/glyph_cache.hpp), coloured only when it is stamped.

struct GlyphMask {
  int width = 0, height = 0;  // 0: draw directly
  // Where the character's origin pixel lies within the mask; Stamp's caller subtracts it to find
  // the mask's top left corner.
  int base_x = 0, base_y = 0;
  std::vector<std::uint8_t> coverage;
};

// Draws the character in black on a small white raster, so that one colour channel afterwards
// tells the coverage. fx and fy are the fraction of a pixel by which the origin lies off the grid.
// A character that CellOfCharacter doesn't keep gives a mask of width 0, which sends PaintPng to
// direct drawing.
GlyphMask MaskOf(const LabelRun& run, unsigned char code, double fx, double fy, const Page& page) {
  CharacterCell character = CellOfCharacter(run, code, page);
  GlyphMask mask;
  if (!character.kept) return mask;
  mask.base_x = character.base_x;
  mask.base_y = character.base_y;
  Raster cell;
  cell.width = character.width;
  cell.height = character.height;
  cell.pixels.assign(static_cast<std::size_t>(cell.width) * cell.height, 0xffffff);
  for (std::size_t i = 0; i < character.paths.size(); ++i) {
    // The points must be moved into the cell before the path is drawn, or the glyph would land
    // around the cell's corner and be clipped.
    for (PagePoint& p : character.points[i]) {
      p.x += mask.base_x + fx;
      p.y += mask.base_y + fy;
    }
    PagePath path = character.paths[i];
    path.color = {0, 0, 0};
    DrawPath(cell, path);
  }
  mask.width = cell.width;
  mask.height = cell.height;
  mask.coverage.resize(cell.pixels.size());
  for (std::size_t i = 0; i < cell.pixels.size(); ++i) {
    // Untouched white (255) becomes 0 and full black becomes 255; a pixel blended to 191 becomes
    // 64, about a quarter.
    mask.coverage[i] = static_cast<std::uint8_t>(255 - (cell.pixels[i] & 0xff));
  }
  return mask;
}

// left and top may be negative: with left = -3 the loop begins at mask column 3, so Blend is only
// given pixels on the raster.
void Stamp(Raster& r, const GlyphMask& mask, int left, int top, Rgb color) {
  for (int y = std::max(0, -top); y < mask.height && top + y < r.height; ++y) {
    for (int x = std::max(0, -left); x < mask.width && left + x < r.width; ++x) {
      const std::uint8_t c = mask.coverage[static_cast<std::size_t>(y) * mask.width + x];
      if (c != 0) Blend(r, left + x, top + y, c / 255.0, color);
    }
  }
}

bool PaintPng(const Drawing& drawing, const Page& page, std::string& bytes, std::string& error) {
  Raster raster;
  raster.width = page.width;
  raster.height = page.height;
  raster.pixels.assign(static_cast<std::size_t>(page.width) * page.height, 0xffffff);
  std::unordered_map<std::string, GlyphMask> cache;
  const auto stroke = [&](const PagePath& path) { DrawPath(raster, path); };
  // Characters come through their own callback, in turn with the strokes, so the two overlap in
  // drawing order.
  WalkPage(drawing, page, stroke, [&](const PageCharacter& c) {
    const GlyphPlace place = PlaceGlyph(c.origin);
    const GlyphMask* mask = FindOrMakeGlyph(cache, GlyphKey(*c.run, c.code, place, false), [&] {
      return MaskOf(*c.run, c.code, place.FractionX(), place.FractionY(), page);
    });
    if (mask != nullptr && mask->width > 0) {
      // The place is tested before its pixel position is narrowed to int. A cached glyph that
      // fails the test is skipped, not drawn directly.
      if (place.NearPage()) {
        Stamp(raster, *mask, static_cast<int>(place.pixel_x) - mask->base_x,
              static_cast<int>(place.pixel_y) - mask->base_y, ColorOf(c.run->pen, c.run->color));
      }
      return;
    }
    // Reached when there is no mask or an empty one: the character's own paths are drawn at its
    // exact origin.
    WalkCharacter(*c.run, c.code, c.origin, page,
                  [&](const PagePath& path) { DrawPath(raster, path); });
  });
  if (!EncodePng(
          page.width, page.height,
          [&](int y) { return raster.pixels.data() + static_cast<std::size_t>(y) * page.width; },
          bytes)) {
    error = "there is not enough memory to encode the PNG";
    return false;
  }
  return true;
}

// ---- SVG and PDF: the paths as text ---------------------------------------------------

// Numbers with two decimals at most and never the locale's separator.
void PutNumber(std::string& out, double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, std::round(value * 100) / 100,
                                    std::chars_format::general, 8);
  out.append(text, result.ptr);
}

// Ends a shared element before it grows past this many points. A single longer path is still
// written whole, in an element of its own.
constexpr std::size_t kBatchPoints = 4096;

// Groups paths of one pen into runs, as the writers spend bytes per element.
struct Batcher {
  Rgb color{};
  double width = -1;
  std::size_t points = 0;
  // Set while an element or stroke has been begun in the output and still needs its ending, which
  // the writer must add before the next one and after the last.
  bool open = false;

  // Only strokes of exactly the same width and colour may join. With 4000 points already held, a
  // path of 96 still fits and one of 97 starts anew.
  bool Continues(const PagePath& path) const {
    return open && path.fill == PathFill::None && path.width == width && path.color == color &&
           points + path.count <= kBatchPoints;
  }
};

void PutHex(std::string& out, Rgb c) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += '#';
  for (const std::uint8_t v : {c.r, c.g, c.b}) {
    out += kDigits[v >> 4];
    out += kDigits[v & 15];
  }
}

void PaintSvg(const Drawing& drawing, const Page& page, std::string& out) {
  out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
      "width=\"";
  out += std::to_string(page.width) + "\" height=\"" + std::to_string(page.height) +
         "\" viewBox=\"0 0 " + std::to_string(page.width) + " " + std::to_string(page.height) +
         "\">\n";
  out += "<title>HPGL plot</title>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  // Round caps and joins are set once for all paths, to match the round ends that DrawPiece gives
  // the PNG.
  out += "<g fill=\"none\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
  Batcher batch;
  WalkPage(drawing, page, [&](const PagePath& path) {
    if (!batch.Continues(path)) {
      if (batch.open) out += "\"/>\n";
      batch.open = true;
      batch.points = 0;
      batch.color = path.color;
      batch.width = path.width;
      if (path.fill != PathFill::None) {
        out += "<path stroke=\"none\" fill=\"";
        PutHex(out, path.color);
        // The quote is left open on purpose: the one before d= below closes whichever attribute
        // was written last.
        if (path.fill == PathFill::EvenOdd) out += "\" fill-rule=\"evenodd";
      } else {
        out += "<path stroke=\"";
        PutHex(out, path.color);
        out += "\" stroke-width=\"";
        PutNumber(out, path.width);
      }
      out += "\" d=\"";
    }
    batch.points += path.count;
    std::size_t ring = 0;
    for (std::size_t i = 0; i < path.count; ++i) {
      // A new ring starts at each index in ring_ends. With one ring end at 4 and 8 points, this
      // writes M and three L, then Z, then M and three L; the final Z follows after the loop.
      const bool starts = i == 0 || (ring < path.ring_count && path.ring_ends[ring] == i);
      if (i > 0 && starts) {
        out += 'Z';
        ++ring;
      }
      out += starts ? 'M' : 'L';
      PutNumber(out, path.points[i].x);
      out += ' ';
      PutNumber(out, path.points[i].y);
    }
    // Gives a dot a tiny length, so that there is a line for the round cap to show on.
    if (IsDot(path)) out += "l0.01 0";
    if (path.fill != PathFill::None) {
      out += 'Z';
      batch.open = true;
      batch.width = -1;  // a filled path never takes strokes after it
    }
  });
  if (batch.open) out += "\"/>\n";
  out += "</g>\n</svg>\n";
}

void PaintPdf(const Drawing& drawing, const Page& page, std::string& out) {
  // PDF's y runs upward; one point per pixel.
  std::string content = "1 1 1 rg 0 0 " + std::to_string(page.width) + " " +
                        std::to_string(page.height) + " re f 1 J 1 j\n";
  Batcher batch;
  const auto colour = [&](Rgb c, const char* op) {
    for (const std::uint8_t v : {c.r, c.g, c.b}) {
      PutNumber(content, v / 255.0);
      content += ' ';
    }
    content += op;
    content += '\n';
  };
  WalkPage(drawing, page, [&](const PagePath& path) {
    if (!batch.Continues(path)) {
      if (batch.open) content += "S\n";
      // A fill is painted at once by its own operator, so only strokes leave something open. This
      // also makes the path after a fill set its colour and width anew.
      batch.open = path.fill == PathFill::None;
      batch.points = 0;
      batch.color = path.color;
      batch.width = path.width;
      if (path.fill != PathFill::None) {
        colour(path.color, "rg");
      } else {
        colour(path.color, "RG");
        PutNumber(content, path.width);
        content += " w\n";
      }
    }
    batch.points += path.count;
    std::size_t ring = 0;
    for (std::size_t i = 0; i < path.count; ++i) {
      const bool starts = i == 0 || (ring < path.ring_count && path.ring_ends[ring] == i);
      if (i > 0 && starts) {
        content += "h ";
        ++ring;
      }
      PutNumber(content, path.points[i].x);
      content += ' ';
      // Turns y over: on a page 100 high, y = 30 is written as 70.
      PutNumber(content, page.height - path.points[i].y);
      content += starts ? " m " : " l ";
    }
    if (IsDot(path)) {
      PutNumber(content, path.points[0].x + 0.01);
      content += ' ';
      PutNumber(content, page.height - path.points[0].y);
      content += " l ";
    }
    if (path.fill == PathFill::None) {
      content += "\n";
    } else {
      content += path.fill == PathFill::EvenOdd ? "h f*\n" : "h f\n";
    }
  });
  if (batch.open) content += "S\n";

  std::vector<std::size_t> offsets;
  out = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
  // Numbers objects by the order of the calls. The references written below, such as 2 0 R and 4 0
  // R, are fixed, so adding or moving an object means changing them too. The offset is taken
  // before the object is written, as the xref table needs its first byte.
  const auto object = [&](const std::string& body) {
    offsets.push_back(out.size());
    out += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(page.width) + " " +
         std::to_string(page.height) + "] /Resources << >> /Contents 4 0 R >>");
  // The page's content is appended in place: it is most of the file.
  offsets.push_back(out.size());
  // The length must be that of the content alone, without the stream and endstream lines around
  // it.
  out += std::to_string(offsets.size()) + " 0 obj\n<< /Length " + std::to_string(content.size()) +
         " >>\nstream\n";
  out += content;
  out += "endstream\nendobj\n";
  object("<< /Producer (Kurvolin) >>");
  const std::size_t xref = out.size();
  // The table has one entry more than there are objects, for the free entry 0: five objects give 0
  // 6.
  out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t offset : offsets) {
    char line[24];
    // Each entry must be exactly 20 bytes, including the space before the line end, because
    // readers find entries by position.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
         " /Root 1 0 R /Info 5 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

}  // namespace

// Empties bytes before painting, so nothing of an earlier picture remains. error is written only
// when the result is false.
bool PaintPlain(const Drawing& drawing, const Page& page, PictureFormat format, std::string& bytes,
                std::string& error) {
  bytes.clear();
  switch (format) {
    case PictureFormat::Png:
      return PaintPng(drawing, page, bytes, error);
    case PictureFormat::Svg:
      PaintSvg(drawing, page, bytes);
      return true;
    case PictureFormat::Pdf:
      PaintPdf(drawing, page, bytes);
      return true;
  }
  // Reached only by a format value outside the three cases above.
  error = "unknown picture format";
  return false;
}

}  // namespace kurvolin
