// The plotter as the commands see it: the plot being read, the drawing being built, and
// the plotter's state, one part for each group of commands that sets it. Positions are in
// the plot's own frame, which RO turns against the sheet (the builder's frame, as IW's
// window is the builder's); what is recorded is turned back onto the sheet.
#pragma once

#include <cstdint>
#include <vector>

#include "render/hpgl/builder.hpp"
#include "render/hpgl/scanner.hpp"

namespace kurvolin::hpgl {

inline constexpr double kUnitsPerCm = 10 * kUnitsPerMm;
inline constexpr double kDefaultCharWidthCm = 0.19, kDefaultCharHeightCm = 0.27;
inline constexpr double kDefaultPatternPercent = 4;
inline constexpr double kDefaultPenWidthMm = 0.1;
inline constexpr double kDefaultTickPercent = 0.5;

// Configuration and status (IN, DF, IP, SC, RO): P1 and P2 and the user units.
struct Configuration {
  double p1x = 0, p1y = 0, p2x = 0, p2y = 0;
  bool p1p2_given = false;  // by IP with numbers, since IN
  // SC's numbers as given, and the plotter units they come to.
  int sc_type = -1;  // -1 off; 0 anisotropic, 1 isotropic, 2 point factor
  double sc[4] = {0, 1, 0, 1};
  double sc_left = 50, sc_bottom = 50;
  double ax = 0, sx = 1, ay = 0, sy = 1;  // plotter = a + user * s
  // P1-P2's diagonal, which line patterns and hatching are measured by.
  double diagonal = 0;
};

// Vectors (PA, PR, PU, PD, ..., and the ticks of TL, XT and YT).
struct Vectors {
  double x = 0, y = 0;        // pen position, plotter units
  double cr_x = 0, cr_y = 0;  // where a label's CR returns to
  bool pen_down = false;
  bool relative = false;
  double tick_plus = kDefaultTickPercent, tick_minus = kDefaultTickPercent;
};

struct PolygonPoint {
  double x = 0, y = 0;
  bool drawn = false;  // the edge that ends here was made with the pen down
};

// Polygons (PM, EP, FP; CI and AA/AR add to them).
struct Polygons {
  bool mode = false;
  bool ring_pending = false;  // the next move starts a ring (after PM1 or a circle)
  std::vector<PolygonPoint> points;
  std::vector<std::uint32_t> rings;  // end of each closed ring in `points`
  // The pen as PM0 found it, where PM2 puts it back.
  double x = 0, y = 0;
  double cr_x = 0, cr_y = 0;
  bool pen_down = false;
};

// Lines and fills (SP, LT, PW, PC, FT).
struct LinesAndFills {
  int pen = 0;
  std::uint8_t pattern = kSolidLine;
  bool adaptive = false;
  double pattern_percent = kDefaultPatternPercent;
  double pattern_mm = 0;  // LT's length given in millimetres when above 0
  float pen_width[256] = {};
  std::uint32_t pen_color[256] = {};
  int fill_type = 1;
  double hatch_spacing = 0;  // plotter units; 0 for 1 % of the P1-P2 diagonal
  double hatch_angle = 0;    // degrees
};

// Characters and labels (LB, SI, SR, DI, DR, SL, ES, LO, DT, CS, CA, SS, SA, SM).
struct Labels {
  bool size_relative = false;
  double size_w = kDefaultCharWidthCm, size_h = kDefaultCharHeightCm;
  bool dir_relative = false;
  double run = 1, rise = 0;
  double slant = 0;
  double extra_space = 0, extra_line = 0;
  int origin = 1;
  unsigned char terminator = kEtx;
  bool terminator_printed = false;
  int standard_set = 0, alternate_set = 0;
  bool alternate = false;
  unsigned char symbol = 0;  // SM's character, 0 when off
};

struct Plotter {
  Scanner scan;
  DrawingBuilder out;
  Configuration config;
  Vectors vectors;
  Polygons polygons;
  LinesAndFills lines;
  Labels labels;
};

// ---- what the groups ask of one another ----------------------------------------------

// The plotter as it starts, and as IN leaves it (configuration.cpp).
void ResetPlotter(Plotter& p);
// User units to plotter units, and relative user units to plotter units.
inline double UserX(const Plotter& p, double x) { return Clamp(p.config.ax + x * p.config.sx); }
inline double UserY(const Plotter& p, double y) { return Clamp(p.config.ay + y * p.config.sy); }
inline double ScaleX(const Plotter& p) { return p.config.sx; }
inline double ScaleY(const Plotter& p) { return p.config.sy; }

// The pen lines are drawn with now, and FT's fill (lines_fills.cpp).
Pen CurrentPen(const Plotter& p);
Fill CurrentFill(const Plotter& p);

// Moves the pen to (x, y), drawing when it is down; in polygon mode the move goes into the
// polygon instead (vectors.cpp).
void MoveTo(Plotter& p, double x, double y);

// SM's symbol on the point the pen just moved to (labels.cpp).
void PlaceSymbol(Plotter& p);

}  // namespace kurvolin::hpgl
