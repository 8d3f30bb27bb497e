#include "render/page.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "render/stroke_font.hpp"

namespace kurvolin {
namespace {

constexpr double kMarginShare = 0.02;  // of the page's width, on every side
// Painters stroke a path as one outline, which for a trace of a million points costs far
// more than its pieces do: long paths are handed on in pieces that share their ends.
constexpr std::size_t kMaxPathPoints = 256;
constexpr double kNegligible = 0.2;  // pixels
// Below this many pixels a dash pattern would only grey the line: it is drawn solid.
constexpr double kShortestPattern = 3;

// LT's patterns in percent of one repeat: dash, gap, dash, gap, ...; a dash of 0 is a dot.
struct Pattern {
  int count;
  double pieces[8];
};
constexpr Pattern kPatterns[kLastPattern] = {
    {2, {0, 100}},                        // 1: dots
    {2, {50, 50}},                        // 2
    {2, {70, 30}},                        // 3
    {4, {80, 10, 0, 10}},                 // 4: dash and dot
    {4, {70, 10, 10, 10}},                // 5
    {6, {50, 10, 10, 10, 10, 10}},        // 6
    {6, {70, 10, 0, 10, 0, 10}},          // 7: dash and two dots
    {8, {50, 10, 0, 10, 10, 10, 0, 10}},  // 8
};

struct Extent {
  double min_x = std::numeric_limits<double>::infinity();
  double min_y = std::numeric_limits<double>::infinity();
  double max_x = -std::numeric_limits<double>::infinity();
  double max_y = -std::numeric_limits<double>::infinity();

  void Add(double x, double y) {
    min_x = std::min(min_x, x);
    min_y = std::min(min_y, y);
    max_x = std::max(max_x, x);
    max_y = std::max(max_y, y);
  }
  bool Empty() const { return !(min_x <= max_x); }
};

// The corners of a character's body and, a little beyond, of its strokes.
void AddCharacter(Extent& extent, const LabelRun& run, const PlacedChar& c) {
  const double ux = -run.dir_y, uy = run.dir_x;
  for (const double along : {0.0, static_cast<double>(run.width)}) {
    for (const double up : {-0.3 * run.height, 1.2 * run.height}) {
      extent.Add(c.x + run.dir_x * along + ux * up, c.y + run.dir_y * along + uy * up);
    }
  }
}

PagePoint ToPage(const Page& page, double x, double y) {
  return {page.offset_x + (x - page.min_x) * page.scale,
          page.height - (page.offset_y + (y - page.min_y) * page.scale)};
}

// The pen as wide as PW asks, but at least a pixel, so that every line shows; and no wider
// than the page's larger side, which a pen of that width covers from any point on it
// already: a plot of a few units zoomed onto the page would otherwise ask for pens of
// millions of pixels.
double LineWidth(const Page& page, float width_mm) {
  const double widest = std::max(page.width, page.height);
  const double width = width_mm * kUnitsPerMm * page.scale;
  return width >= 1 ? std::min(width, widest) : 1.0;
}

// Cuts a polyline into the dashes of its pattern, which runs on across the corners.
struct Dasher {
  const Pattern& pattern;
  double length;
  bool adaptive;
  double nominal;  // the pattern's length before an adaptive line fits it
  PagePath path;
  const PathSink& sink;
  std::vector<PagePoint> dash;
  int piece = 0;
  double left = 0;
  bool on = true;

  void Start(PagePoint p) {
    piece = 0;
    on = true;
    left = pattern.pieces[0] / 100 * length;
    dash.assign(1, p);
  }
  void Emit() {
    if (dash.size() >= 2) {
      path.points = dash.data();
      path.count = dash.size();
      sink(path);
    }
    dash.clear();
  }
  void LineTo(PagePoint a, PagePoint b) {
    // Not hypot: the C libraries of the two builds round it differently.
    const double d = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    if (adaptive) {
      // Each line holds a whole number of patterns, begun afresh at its start.
      Finish();
      length = d / std::max(1.0, std::round(d / nominal));
      Start(a);
    }
    double t = 0;
    while (d - t > left) {
      t += left;
      const PagePoint q{a.x + (b.x - a.x) * t / d, a.y + (b.y - a.y) * t / d};
      if (on) {
        dash.push_back(q);
        Emit();
      } else {
        dash.assign(1, q);
      }
      piece = (piece + 1) % pattern.count;
      on = piece % 2 == 0;
      left = pattern.pieces[piece] / 100 * length;
    }
    left -= d - t;
    if (on) dash.push_back(b);
  }
  void Finish() {
    if (on) Emit();
    dash.clear();
  }
};

// A filled area is handed on whole, its rings with it.
void EmitFill(const Drawing& drawing, const Stroke& stroke, const Page& page,
              std::vector<PagePoint>& line, const PathSink& sink) {
  if (stroke.count < 3) return;
  PagePath path;
  path.color = ColorOf(page, stroke.pen, stroke.color);
  path.width = LineWidth(page, stroke.width_mm);
  path.fill = stroke.fill == ShapeFill::EvenOdd ? PathFill::EvenOdd : PathFill::NonZero;
  line.clear();
  for (std::uint32_t i = 0; i < stroke.count; ++i) {
    const PlotPoint& p = drawing.points[stroke.first + i];
    line.push_back(ToPage(page, p.x, p.y));
  }
  path.points = line.data();
  path.count = line.size();
  if (stroke.ring_count > 0) {
    path.ring_ends = drawing.ring_ends.data() + stroke.ring_first;
    path.ring_count = stroke.ring_count;
  }
  sink(path);
}

// Strokes are turned into page points a piece at a time, so that a trace of millions of
// points never stands on the page twice over. A dashed stroke spends the page's dash
// budget by the dashes it makes; once that is spent, patterned strokes are drawn solid and
// counted in `dropped`, so that a few bytes of LT with a tiny pattern cannot ask for
// millions of dashes.
void EmitStroke(const Drawing& drawing, const Stroke& stroke, const Page& page,
                std::vector<PagePoint>& line, std::int64_t& dashes_left, std::int64_t& dropped,
                const PathSink& sink) {
  if (stroke.fill != ShapeFill::None) {
    EmitFill(drawing, stroke, page, line, sink);
    return;
  }
  PagePath path;
  path.color = ColorOf(page, stroke.pen, stroke.color);
  path.width = LineWidth(page, stroke.width_mm);
  const auto point = [&](std::uint32_t i) {
    const PlotPoint& p = drawing.points[stroke.first + i];
    return ToPage(page, p.x, p.y);
  };
  const double length = stroke.pattern_length * page.scale;
  bool solid = stroke.pattern == kSolidLine || stroke.pattern > kLastPattern ||
               (stroke.pattern != 0 && !(length >= kShortestPattern));
  if (!solid) {
    double dashes = 0;
    if (stroke.pattern == 0) {
      dashes = stroke.count;
    } else {
      double along = 0;
      for (std::uint32_t i = 1; i < stroke.count; ++i) {
        const PagePoint a = point(i - 1), b = point(i);
        along += std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
      }
      // An adaptive pattern may shrink to fit each line: at most one more repeat a line.
      const double repeats = along / length + (stroke.adaptive ? stroke.count : 0);
      dashes = repeats * (kPatterns[stroke.pattern - 1].count / 2) + 1;
    }
    if (dashes <= static_cast<double>(dashes_left)) {
      dashes_left -= static_cast<std::int64_t>(dashes);
    } else {
      solid = true;
      ++dropped;
    }
  }
  if (solid) {
    // Points closer than a fraction of a pixel to the last one kept change no pixel; a
    // trace of millions of points across a page of a thousand columns keeps few of them.
    line.clear();
    PagePoint kept = point(0);
    line.push_back(kept);
    for (std::uint32_t i = 1; i < stroke.count; ++i) {
      const PagePoint p = point(i);
      const bool last = i + 1 == stroke.count;
      if (!last && std::fabs(p.x - kept.x) < kNegligible && std::fabs(p.y - kept.y) < kNegligible)
        continue;
      line.push_back(p);
      kept = p;
      if (line.size() == kMaxPathPoints || last) {
        path.points = line.data();
        path.count = line.size();
        sink(path);
        line.assign(1, p);
      }
    }
  } else if (stroke.pattern == 0) {
    for (std::uint32_t i = 0; i < stroke.count; ++i) {
      const PagePoint dot[2] = {point(i), point(i)};
      path.points = dot;
      path.count = 2;
      sink(path);
    }
  } else {
    Dasher dasher{kPatterns[stroke.pattern - 1], length, stroke.adaptive, length, path, sink, {}};
    PagePoint previous = point(0);
    dasher.Start(previous);
    for (std::uint32_t i = 1; i < stroke.count; ++i) {
      const PagePoint next = point(i);
      dasher.LineTo(previous, next);
      previous = next;
    }
    dasher.Finish();
  }
}

void EmitCharacter(const LabelRun& run, unsigned char code, PagePoint origin, const Page& page,
                   PagePath path, std::vector<PagePoint>& line, const PathSink& sink) {
  const Glyph* glyph = GlyphOf(code);
  if (glyph == nullptr) return;
  // A float over an int: the scales in the single precision the run holds its cell in.
  const double sx = run.width / kFontBodyWidth, sy = run.height / kFontCapHeight;
  const double ux = -run.dir_y, uy = run.dir_x;
  const auto flush = [&] {
    if (line.size() >= 2) {
      path.points = line.data();
      path.count = line.size();
      sink(path);
    }
    line.clear();
  };
  line.clear();
  for (const GlyphPoint& g : glyph->points) {
    if (g.pen_up) flush();
    double along = 0, up = 0;
    PlaceGlyphPoint(*glyph, g, sx, sy, run.width, run.slant, along, up);
    // The page's y runs downward.
    line.push_back({origin.x + (run.dir_x * along + ux * up) * page.scale,
                    origin.y - (run.dir_y * along + uy * up) * page.scale});
  }
  flush();
}

// The cells a stroke's outline crosses: both sides of its `length` pixels, and a round cap
// or join at each of its `points` points and its two ends, about twice the pen's width
// each; a pen wider than the page (`reach`, its width and height) costs no more than one
// that wide. Characters drawn stroke by stroke and paths are counted by this one rule.
double StrokeOutlineCells(double length, double points, double pen, double reach) {
  pen = std::min(pen, reach);
  return 2 * length + (points + 2) * (2 * pen + 4);
}

// What a character costs the cell budget: nothing for one that the raster painters stamp
// from their cache, which costs a few pixels' work whatever its strokes; about its
// outline for a larger one, which is drawn stroke by stroke.
double CharacterCells(const LabelRun& run, unsigned char code, const Page& page) {
  const Glyph* glyph = GlyphOf(code);
  if (glyph == nullptr) return 0;
  const double sx = std::fabs(static_cast<double>(run.width)) / kFontBodyWidth * page.scale;
  const double sy = std::fabs(static_cast<double>(run.height)) / kFontCapHeight * page.scale;
  const double slant = std::min(std::fabs(static_cast<double>(run.slant)), 1e6);
  // A character's strokes reach about the cell's size from its origin.
  if (2 * (sx * kFontBodyWidth + sy * kFontCapHeight * (1 + slant)) <= kLargestCharacterCell)
    return 0;
  double length = 0;
  for (std::size_t i = 1; i < glyph->points.size(); ++i) {
    const GlyphPoint a = glyph->points[i - 1], b = glyph->points[i];
    if (b.pen_up) continue;
    length += std::abs(b.x - a.x) * sx + std::abs(b.y - a.y) * sy * (1 + slant);
  }
  length = std::min(length, 4.0 * (page.width + page.height) * glyph->points.size());
  return StrokeOutlineCells(length, static_cast<double>(glyph->points.size()),
                            LineWidth(page, run.width_mm),
                            static_cast<double>(page.width + page.height));
}

PagePath LabelPath(const LabelRun& run, const Page& page) {
  PagePath path;
  path.color = ColorOf(page, run.pen, run.color);
  path.width = LineWidth(page, run.width_mm);
  return path;
}

}  // namespace

Rgb PaletteColor(int pen) {
  static constexpr Rgb kPalette[] = {
      {0, 0, 0},        // 1 black
      {204, 0, 0},      // 2 red
      {0, 140, 0},      // 3 green
      {0, 0, 204},      // 4 blue
      {190, 0, 190},    // 5 magenta
      {0, 150, 170},    // 6 cyan
      {230, 120, 0},    // 7 orange
      {110, 110, 110},  // 8 grey
  };
  if (pen < 1) pen = 1;
  return kPalette[(pen - 1) % 8];
}

Rgb ColorOf(int pen, std::uint32_t color) {
  if (color == kPaletteColor) return PaletteColor(pen);
  return {static_cast<std::uint8_t>(color >> 16), static_cast<std::uint8_t>(color >> 8),
          static_cast<std::uint8_t>(color)};
}

void SetColours(Page& page, const PictureOptions& options) {
  const bool black = options.background == PictureBackground::Black;
  page.background = black ? Rgb{0, 0, 0} : Rgb{255, 255, 255};
  page.palette.clear();
  int most = 8;
  for (const PenSetting& setting : options.pens) most = std::max(most, setting.pen);
  for (int pen = 1; pen <= most; ++pen) page.palette.push_back(PaletteColor(pen));
  if (black) page.palette[0] = {255, 255, 255};
  for (const PenSetting& setting : options.pens) {
    if (setting.pen >= 1 && setting.pen <= most) page.palette[setting.pen - 1] = setting.color;
  }
}

Rgb PaletteColor(const Page& page, int pen) {
  if (page.palette.empty()) return PaletteColor(pen);
  if (pen < 1) pen = 1;
  return page.palette[static_cast<std::size_t>(pen - 1) % page.palette.size()];
}

Rgb ColorOf(const Page& page, int pen, std::uint32_t color) {
  return color == kPaletteColor ? PaletteColor(page, pen) : ColorOf(pen, color);
}

void SetBudget(Page& page, std::size_t plot_bytes) {
  page.dash_budget =
      kDashAllowance + kDashesPerByte * static_cast<std::int64_t>(std::min<std::size_t>(
                                            plot_bytes, std::size_t{1} << 40));
  page.cell_budget = kCellAllowance + kCellsPerByte * static_cast<double>(plot_bytes);
}

Page FitPage(const Drawing& drawing, int width, bool labels) {
  Page page;
  page.labels = labels;
  page.width = std::clamp(width, kLeastPictureWidth, kMostPictureWidth);
  Extent extent;
  for (const Stroke& stroke : drawing.strokes) {
    for (std::uint32_t i = 0; i < stroke.count; ++i) {
      const PlotPoint& p = drawing.points[stroke.first + i];
      extent.Add(p.x, p.y);
    }
  }
  if (labels) {
    for (const LabelRun& run : drawing.labels) {
      for (std::uint32_t i = 0; i < run.count; ++i)
        AddCharacter(extent, run, drawing.chars[run.first + i]);
    }
  }
  const double margin = kMarginShare * page.width;
  const double usable_w = page.width - 2 * margin;
  if (extent.Empty()) {
    page.height = page.width * 3 / 4;
    return page;
  }
  const double w = extent.max_x - extent.min_x, h = extent.max_y - extent.min_y;
  // A plot that is only a line or a point still gets a page of some height.
  const double wanted = w > 0 ? usable_w * h / w + 2 * margin : page.width * 0.75;
  // Never so low that the margins leave no room.
  const double lowest =
      std::max<double>(kLeastPictureWidth, std::ceil(2 * margin) + kLeastPictureWidth);
  page.height = static_cast<int>(
      std::clamp(std::round(wanted), lowest,
                 static_cast<double>(std::min(4 * page.width, kMostPictureWidth))));
  const double usable_h = page.height - 2 * margin;
  double scale = std::numeric_limits<double>::infinity();
  if (w > 0) scale = usable_w / w;
  if (h > 0) scale = std::min(scale, usable_h / h);
  if (!std::isfinite(scale)) scale = 1;
  page.scale = scale;
  page.min_x = extent.min_x;
  page.min_y = extent.min_y;
  page.offset_x = (page.width - w * scale) / 2;
  page.offset_y = (page.height - h * scale) / 2;
  return page;
}

bool PathReaches(const PagePath& path, double width, double top, double bottom) {
  if (path.count == 0) return false;
  double x0 = path.points[0].x, x1 = x0, y0 = path.points[0].y, y1 = y0;
  for (std::size_t i = 0; i < path.count; ++i) {
    const PagePoint p = path.points[i];
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  const double reach = (path.fill == PathFill::None ? path.width / 2 : 0) + kClipSlack;
  return x1 >= -reach && x0 <= width + reach && y1 >= top - reach && y0 <= bottom + reach &&
         std::isfinite(path.width);
}

double OutlineCost(const PagePath& path, double width, double height) {
  const auto held = [&](PagePoint p) {
    return PagePoint{std::clamp(p.x, -kClipSlack, width + kClipSlack),
                     std::clamp(p.y, -kClipSlack, height + kClipSlack)};
  };
  double length = 0;
  PagePoint previous = held(path.points[0]);
  for (std::size_t i = 1; i < path.count; ++i) {
    const PagePoint p = held(path.points[i]);
    length += std::fabs(p.x - previous.x) + std::fabs(p.y - previous.y);
    previous = p;
  }
  const double points = static_cast<double>(path.count);
  if (path.fill != PathFill::None) return length + points;
  return StrokeOutlineCells(length, points, path.width, width + height);
}

std::int64_t WalkPage(const Drawing& drawing, const Page& page, const PathSink& sink,
                      const CharacterSink& characters) {
  std::vector<PagePoint> line;
  std::int64_t dashes_left = page.dash_budget, dropped = 0;
  double cells_left = page.cell_budget;
  const double width = page.width, height = page.height;
  const PathSink paths = [&](const PagePath& path) {
    if (!PathReaches(path, width, 0, height)) return;
    const double cost = OutlineCost(path, width, height);
    if (!(cost <= cells_left)) {
      dropped += static_cast<std::int64_t>(path.count);
      return;
    }
    cells_left -= cost;
    sink(path);
  };
  std::size_t next_label = 0;
  const auto labels_before = [&](std::size_t stroke) {
    for (;
         next_label < drawing.labels.size() && drawing.labels[next_label].strokes_before <= stroke;
         ++next_label) {
      if (!page.labels) continue;
      const LabelRun& run = drawing.labels[next_label];
      for (std::uint32_t i = 0; i < run.count; ++i) {
        const PlacedChar& c = drawing.chars[run.first + i];
        const double cost = CharacterCells(run, c.code, page);
        if (cost > 0) {
          if (!(cost <= cells_left)) {
            ++dropped;
            continue;
          }
          cells_left -= cost;
        }
        characters({&run, c.code, ToPage(page, c.x, c.y)});
      }
    }
  };
  for (std::size_t i = 0; i < drawing.strokes.size(); ++i) {
    labels_before(i);
    EmitStroke(drawing, drawing.strokes[i], page, line, dashes_left, dropped, paths);
  }
  labels_before(drawing.strokes.size());
  return dropped;
}

void WalkCharacter(const LabelRun& run, unsigned char code, PagePoint origin, const Page& page,
                   const PathSink& sink) {
  std::vector<PagePoint> line;
  EmitCharacter(run, code, origin, page, LabelPath(run, page), line, sink);
}

CharacterCell CellOfCharacter(const LabelRun& run, unsigned char code, const Page& page) {
  CharacterCell cell;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0, width = 1;
  WalkCharacter(run, code, {0, 0}, page, [&](const PagePath& path) {
    cell.points.emplace_back(path.points, path.points + path.count);
    cell.paths.push_back(path);
    width = path.width;
    for (std::size_t i = 0; i < path.count; ++i) {
      x0 = std::min(x0, path.points[i].x);
      y0 = std::min(y0, path.points[i].y);
      x1 = std::max(x1, path.points[i].x);
      y1 = std::max(y1, path.points[i].y);
    }
  });
  for (std::size_t i = 0; i < cell.paths.size(); ++i) cell.paths[i].points = cell.points[i].data();
  if (x1 - x0 > kLargestCharacterCell || y1 - y0 > kLargestCharacterCell) return cell;
  // Room for half the pen and the antialiased fringe on every side.
  const int pad = static_cast<int>(std::ceil(width / 2)) + 2;
  cell.base_x = pad - static_cast<int>(std::floor(x0));
  cell.base_y = pad - static_cast<int>(std::floor(y0));
  cell.width = cell.base_x + static_cast<int>(std::ceil(x1)) + pad + 1;
  cell.height = cell.base_y + static_cast<int>(std::ceil(y1)) + pad + 1;
  cell.kept = true;
  return cell;
}

std::int64_t WalkPage(const Drawing& drawing, const Page& page, const PathSink& sink) {
  std::vector<PagePoint> line;
  return WalkPage(drawing, page, sink, [&](const PageCharacter& c) {
    EmitCharacter(*c.run, c.code, c.origin, page, LabelPath(*c.run, page), line, sink);
  });
}

}  // namespace kurvolin
