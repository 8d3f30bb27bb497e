// For tests and benchmarks: screen plots written as the analysers write them, with the
// trace points each one draws, so that a test can compute what the trace must read.
#pragma once

#include <string>
#include <vector>

namespace kurvolin {

enum class ScaleLabel {
  OneLabel,  // "LOG 10 dB/"
  Stacked,   // "LOG" over "10" over "dB/", as the HP 8590 family prints it
  Alone,     // "10 dB/"
};

struct ScreenLayout {
  // The frame in plotter units, and the rows its inner lines make (0: none drawn).
  int left = 1315;
  int bottom = 1025;
  int right = 14466;
  int top = 10343;
  int divisions = 8;
  // The four sides as separate lines, the bottom one in two pieces, as the HP 856xE
  // draws them; else one closed line.
  bool frame_as_segments = false;

  // The annotations' words and values as printed. `glued`: the value written onto its
  // unit ("-10.0dBm", "10dB/"), as the HP 856xE prints them.
  std::string reference_word = "REF";
  std::string reference = "-30.0";
  std::string unit = "dBm";
  std::string scale = "10";
  ScaleLabel scale_label = ScaleLabel::Stacked;
  bool glued = false;
  bool center_span = false;
  std::string first_axis = "85.00 MHz";    // START's or CENTER's value
  std::string second_axis = "105.00 MHz";  // STOP's or SPAN's
  std::string marker_level = "-56.48";     // printed beside "MKR"; empty: no marker
  std::string marker_frequency = "88.50 MHz";
  int marker_point = 70;      // the trace point the marker's diamond is drawn at
  int marker_y = -1;          // that point's place, where not the trace's pattern
  bool slashed_zeros = true;  // every zero of every label as the HP 8590 family writes it
  // Letters sized relative to the sheet (SR), each grid row's move made twice, and the
  // screen's other texts (softkey notes, the time and date), as a capture through a GPIB
  // plotter emulator shows them.
  bool capture_style = false;

  // The trace: `points` sweep points, drawn by `traces` pens (2, 3, ...) one after the
  // other, each split over `commands` PA commands.
  int points = 401;
  int traces = 1;
  int commands = 1;
  bool line_breaks = false;     // CR LF between the trace's commands and inside their lists
  bool pen_lifted = false;      // each command after the first after PU, a move and PD
  bool back_to_corner = false;  // a line from the last point back to the frame's corner
  bool points_above = false;    // every 50th point drawn above the frame
  bool stations = false;        // a noise floor with a few carriers, as a band looks; else a
                                // pattern that reaches the frame's top and bottom
};

struct PointXY {
  int x = 0;
  int y = 0;
};

struct ScreenPlot {
  std::string text;
  // What each pen draws, in drawing order, the points above the frame included.
  std::vector<std::vector<PointXY>> traces;
};

ScreenPlot MakeScreenPlot(const ScreenLayout& layout);

}  // namespace kurvolin
