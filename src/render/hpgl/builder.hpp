// The drawing as a plotter's commands build it, in the plot's frame: strokes that go on
// while each line starts where the last one ended, areas filled or hatched, runs of placed
// characters, all cut at IW's window and turned onto the sheet as they are recorded. Here
// too the budgets: points and characters are kept up to about the input's own size, and
// the shapes' steps are counted, so that no plot makes the drawing or the reading much
// larger than the file. Knows nothing of HPGL's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/drawing.hpp"
#include "render/hpgl/scanner.hpp"
#include "render/hpgl/sheets.hpp"

namespace kurvolin::hpgl {

// What a drawing may take beyond the input's own size, for plots that draw much from few
// bytes (circles, dash patterns stay unexpanded) and for small inputs.
inline constexpr std::size_t kBudgetAllowance = std::size_t{32} << 20;
// The steps that shapes take whether or not they keep what they find (an arc's points, a
// polygon's edges walked for its outline or its hatching): a fixed allowance and more for
// each byte, so that a few bytes repeated cannot walk a large polygon or a long arc again
// and again once the drawing's budget is spent and nothing more is kept.
inline constexpr std::int64_t kWorkAllowance = std::int64_t{1} << 24;
inline constexpr std::int64_t kWorkPerByte = 4;

// The pen that lines are drawn with; number 0 draws nothing and is never recorded.
struct Pen {
  int number = 1;
  std::uint8_t pattern = kSolidLine;
  bool adaptive = false;
  float pattern_length = 0;  // plotter units
  float width_mm = 0;
  std::uint32_t color = kPaletteColor;
};

// IW's window, in the plot's frame.
struct Window {
  bool on = false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct DrawingBuilder {
  Drawing drawing;
  std::size_t budget = 0;      // bytes the drawing may still take
  std::int64_t work_left = 0;  // steps shapes may still take
  Frame frame;
  Window window;
  std::int64_t open = -1;         // index of the stroke that lines starting at its end extend
  double open_x = 0, open_y = 0;  // where that stroke ends, in the plot's frame
};

// A builder with the budgets for an input of `input_bytes` bytes, drawing onto `sheet`.
DrawingBuilder StartDrawing(std::size_t input_bytes, const Sheet& sheet);
// The drawing, its open stroke ended.
Drawing FinishDrawing(DrawingBuilder& b);

// ---- budgets ------------------------------------------------------------------------

// Takes `bytes` of the budget; false, and counted as dropped, when it no longer holds them.
bool Spend(DrawingBuilder& b, std::size_t bytes);
// Whether the budget still holds a stroke of `points` points; when not, the shape is
// dropped whole, before any work on it, so that a spent budget costs no time per command.
bool Affords(DrawingBuilder& b, std::size_t points);
// Whether the shapes may still take `steps` steps, which are then taken; when not, the
// shape is dropped whole and counted, before any of them is taken.
bool Works(DrawingBuilder& b, std::size_t steps);

// ---- strokes ------------------------------------------------------------------------

// A point of the plot's frame as it is recorded: on the sheet, as floats.
inline PlotPoint OnSheet(const DrawingBuilder& b, double x, double y) {
  double u = 0, v = 0;
  ToSheet(b.frame, x, y, u, v);
  return {static_cast<float>(Clamp(u)), static_cast<float>(Clamp(v))};
}
bool InWindow(const DrawingBuilder& b, double x, double y);

// A stroke in the pen that starts at the drawing's next point, holding none yet.
Stroke NewStroke(const DrawingBuilder& b, const Pen& pen);

// Ends the open stroke; one of a single point is taken back.
void CloseStroke(DrawingBuilder& b);
// A line with the pen, cut at the window, going on with the open stroke when it starts at
// its end (whatever pen that stroke was begun with).
void DrawLine(DrawingBuilder& b, const Pen& pen, double x0, double y0, double x1, double y1);
// A closed outline of n points (the last repeating the first) as a stroke of its own.
void DrawOutline(DrawingBuilder& b, const Pen& pen, const double* xs, const double* ys,
                 std::size_t n);

// ---- areas --------------------------------------------------------------------------

// Ends a ring at `size` in a list of rings' ends, unless nothing was added since the last.
void CloseRing(std::vector<std::uint32_t>& ends, std::size_t size);

struct Area {
  std::vector<double> xs, ys;
  std::vector<std::uint32_t> ends;  // past each ring

  void Add(double x, double y) {
    xs.push_back(x);
    ys.push_back(y);
  }
  void EndRing() { CloseRing(ends, xs.size()); }
};

// FT's fill: types 3 and 4 hatch (4 crosswise too) at `spacing` plotter units and `angle`
// degrees; every other type is solid.
struct Fill {
  int type = 1;
  double spacing = 0;
  double angle = 0;
};

// Fills the area by the even-odd or the non-zero rule: a solid fill is kept as one filled
// stroke of rings, a hatching turned into lines.
void FillArea(DrawingBuilder& b, const Pen& pen, const Fill& fill, Area area, bool even_odd);

// ---- characters ---------------------------------------------------------------------

inline constexpr unsigned char kNoBreakSpace = 0xa0;  // a blank in every set

// The character cell of a label, in the plot's frame.
struct Cell {
  double w, h;    // body width and capital height, plotter units
  double dx, dy;  // along the baseline
  double ux, uy;  // up
  double advance, line;
};

// A character is stored in a few bytes but drawn as the strokes of its glyph, which a
// vector picture holds as text like any other: it spends the budget as those strokes would.
std::size_t CharacterCost(unsigned char code);

// A run of characters in the cell, drawn after every stroke so far.
LabelRun NewRun(const DrawingBuilder& b, const Pen& pen, const Cell& cell, double slant);
// A character at (x, y), the left end of its baseline in the plot's frame; a blank is
// not kept, a code without a glyph becomes kMissingCode's box and is counted as skipped.
void PushChar(DrawingBuilder& b, double x, double y, unsigned char code);
// The run's characters onto the sheet, those the window cuts as the strokes of what is
// left of them; kept if anything is left of it, a symbol joining the symbol run before it
// when nothing came between.
void FinishRun(DrawingBuilder& b, const Pen& pen, LabelRun run, const Cell& cell, double slant,
               bool symbol);

}  // namespace kurvolin::hpgl
