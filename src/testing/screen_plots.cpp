// The plots follow the shape of real captures: "OP;" in front, a logo outside the frame,
// the frame and the grid, the annotations (every zero a label of its own), the marker's
// diamond, then the trace in a pen of its own behind loose syntax ("SP2LT ;").
#include "testing/screen_plots.hpp"

#include <algorithm>
#include <cstdio>

#include "testing/plot_fixtures.hpp"

namespace kurvolin {

namespace {

std::string Number(int value) { return std::to_string(value); }

// Lifts the pen before the move, so a stroke that ended with the pen down is not dragged on to the
// new place.
std::string At(int x, int y) { return "PU;PA" + Number(x) + "," + Number(y) + ";"; }

// The pen stays down at the far end; whatever follows has to lift it, as At() does first.
std::string Line(int x0, int y0, int x1, int y1) {
  return At(x0, y0) + "PD;PA" + Number(x1) + "," + Number(y1) + ";";
}

// A label as the analyser writes it: "@" stands for a slashed zero until the whole plot
// gets them (WithSlashedZeros).
std::string Label(const ScreenLayout& layout, std::string text) {
  // Only label text is marked here, so the zeros in coordinates stay plain digits.
  if (layout.slashed_zeros) {
    for (char& c : text) {
      if (c == '0') c = '@';
    }
  }
  // The ETX byte is HP-GL's label terminator; without it the plotter would print the commands that
  // follow as text.
  return "LB" + text + "\x03";
}

std::string Glue(const ScreenLayout& layout) { return layout.glued ? "" : " "; }

// The level of trace `t` at point i, as a place between the frame's bottom and top, both
// included: a pattern that reaches each and differs from trace to trace.
int LevelPlace(const ScreenLayout& layout, int t, int i) {
  const int height = layout.top - layout.bottom;
  if (layout.stations) {
    // The noise lies between 12 and 24 per cent. A carrier peaks at 60 - carrier % 23, so 59 at
    // point 70, and loses 9 per point to either side; the larger of the two wins, so its skirts
    // sink into the noise.
    int share = 12 + (i * 37 + t * 11) % 9 + (i * i) % 5;  // per cent of the height
    for (const int carrier : {70, 128, 187, 251, 322, 371}) {
      const int off = i > carrier ? i - carrier : carrier - i;
      if (off < 6) share = std::max(share, 60 - carrier % 23 - 9 * off);
    }
    return layout.bottom + height * share / 100;
  }
  // The step runs from 0 to 96. Adding 48 before dividing by 96 rounds to the nearest unit and
  // still maps 0 to the bottom and 96 to the top exactly.
  const int step = (i * 37 + t * 101 + (i * i) % 13) % 97;
  return layout.bottom + (height * step + 48) / 96;
}

}  // namespace

ScreenPlot MakeScreenPlot(const ScreenLayout& l) {
  const int width = l.right - l.left;
  const int height = l.top - l.bottom;
  const int row = height / 20;  // one text row of the analyser's screen
  const int col = width / 50;
  std::string p = "OP;\r\nPU;SP1;LT;;";
  p += Line(l.left - 5 * col, l.top + 2 * row, l.left - 4 * col, l.top + 3 * row) + "PU;";

  // Letters of the analyser's size: a line feed a little shorter than its text rows.
  char size[64];
  const double cap = row * 0.45;
  // SI takes centimetres, and a centimetre is 400 plotter units. The default frame has rows of 465
  // units, which gives "SI0.314,0.523;".
  std::snprintf(size, sizeof size, "SI%.3f,%.3f;", cap * 0.6 / 400, cap / 400);
  p += "SP1;";
  p += l.capture_style ? "SR1.042,1.953;" : size;
  p += "LT;;";
  if (l.frame_as_segments) {
    const int middle = l.left + width / 2;
    p += Line(l.left, l.bottom, middle, l.bottom) + Line(middle, l.bottom, l.right, l.bottom);
    p += Line(l.right, l.top, l.left, l.top) + Line(l.left, l.bottom, l.left, l.top);
    p += Line(l.right, l.top, l.right, l.bottom) + "PU;";
  } else {
    p += At(l.left, l.bottom) + "PD;PA" + Number(l.right) + "," + Number(l.bottom) + "," +
         Number(l.right) + "," + Number(l.top) + "," + Number(l.left) + "," + Number(l.top) + "," +
         Number(l.left) + "," + Number(l.bottom) + ";";
  }
  p += "LT;;";
  for (int i = 1; i < 10; ++i) {
    // Rounded to the nearest tenth of the width: the first line of the default frame falls at 1315
    // + 13156 / 10 = 2630. Odd lines run up and even ones down.
    const int x = l.left + (width * i + 5) / 10;
    p += i % 2 ? Line(x, l.bottom, x, l.top) : Line(x, l.top, x, l.bottom);
  }
  // With no divisions the body never runs, so nothing is divided by zero.
  for (int i = 1; i < l.divisions; ++i) {
    const int y = l.bottom + (height * i + l.divisions / 2) / l.divisions;
    const int from = i % 2 ? l.left : l.right;
    if (l.capture_style) p += At(from, y);
    p += Line(from, y, i % 2 ? l.right : l.left, y);
  }
  p += "PU;";

  const std::string g = Glue(l);
  const int under = l.bottom - 2 * row - row / 5;
  const int over = l.top + row / 2;
  // With the default frame this is 1315 - 5 * 263 = 0, the sheet's left edge.
  const int text_left = l.left - 5 * col;
  p += At(l.left - col, under) + Label(l, "#RES BW 3.0 kHz");
  p += At(l.left + width * 42 / 100, under) + Label(l, "VBW 3 kHz");
  p += At(l.left + width * 76 / 100, under) + Label(l, "SWP 6.67  sec");
  p += At(l.left + width * 24 / 100, over) + Label(l, "#AT 10" + g + "dB");
  p += At(text_left, over) + Label(l, l.reference_word + " " + l.reference + g + l.unit);
  const int log_y = l.top - 2 * row;
  switch (l.scale_label) {
    case ScaleLabel::OneLabel:
      p += At(text_left, log_y) + Label(l, "LOG " + l.scale + g + "dB/");
      break;
    case ScaleLabel::Stacked:
      // Each leading line feed drops its text below the point it starts from, so the value lands
      // one line under "LOG" and the unit, starting a row lower, under the value.
      p += At(text_left, log_y) + Label(l, "LOG") + At(text_left, log_y) +
           Label(l, "\n" + l.scale) + At(text_left, log_y - row) + Label(l, "\ndB/");
      break;
    case ScaleLabel::Alone:
      p += At(text_left, log_y) + Label(l, l.scale + g + "dB/");
      break;
  }
  p += At(text_left, l.bottom - row) +
       Label(l, (l.center_span ? "CENTER " : "START ") + l.first_axis);
  p += At(l.left + width * 70 / 100, l.bottom - row) +
       Label(l, (l.center_span ? "SPAN " : "STOP ") + l.second_axis);

  if (l.capture_style) {
    p += At(text_left, l.top - row * 4 / 5) + Label(l, "PEAK");
    p += At(text_left, l.bottom + row * 6) + Label(l, "MA SB") + At(text_left, l.bottom + row * 6) +
         Label(l, "\nSC FC");
    p += At(text_left + col, l.bottom + row * 4) + Label(l, "CORR");
    p += At(text_left + 2 * col, l.top + row * 5 / 2) + Label(l, "16:01:08  05 MAY 2024");
  }

  ScreenPlot plot;
  for (int t = 0; t < l.traces; ++t) {
    std::vector<PointXY> points;
    for (int i = 0; i < l.points; ++i) {
      // Rounds to the nearest unit and puts the first point on the left side and the last on the
      // right. It needs at least two points, as the divisor is zero for one.
      const int x = l.left + (2 * width * i + (l.points - 1)) / (2 * (l.points - 1));
      int y = LevelPlace(l, t, i);
      if (l.points_above && i % 50 == 7) y = l.top + row;
      // Comes last, so a given marker place also overrides a point lifted above the frame.
      if (t == 0 && i == l.marker_point && l.marker_y >= 0) y = l.marker_y;
      points.push_back({x, y});
    }
    plot.traces.push_back(std::move(points));
  }

  if (!l.marker_level.empty()) {
    p += At(l.left + width * 76 / 100, over) + Label(l, "  " + l.marker_level + g + l.unit);
    p += At(l.left + width * 74 / 100, over + row) + Label(l, "MKR " + l.marker_frequency);
    // Taken from the finished trace, so the diamond's lowest corner sits on the point as drawn,
    // `marker_y` included. `marker_point` must be a valid index.
    const PointXY m = plot.traces[0][static_cast<std::size_t>(l.marker_point)];
    p += "PU;SP1;LT;;" + At(m.x, m.y) + "PD;PA" + Number(m.x - col / 2) + "," +
         Number(m.y + row * 2 / 5) + "," + Number(m.x) + "," + Number(m.y + row * 4 / 5) + "," +
         Number(m.x + col / 2) + "," + Number(m.y + row * 2 / 5) + "," + Number(m.x) + "," +
         Number(m.y) + ";";
  }

  for (int t = 0; t < l.traces; ++t) {
    const std::vector<PointXY>& points = plot.traces[static_cast<std::size_t>(t)];
    // Pen 1 drew the frame and labels, so traces start at pen 2. The first point is reached with
    // the pen up, which is why the lists below begin at point 1.
    p += "PU;SP" + Number(t + 2) + "LT ;PU;PA" + Number(points[0].x) + "," + Number(points[0].y) +
         ";PD;";
    const int count = static_cast<int>(points.size()) - 1;
    for (int c = 0; c < l.commands; ++c) {
      // Each command starts where the one before ended, so no point is lost or doubled: 400 points
      // over 3 commands start at 1, 134 and 267.
      const int from = 1 + count * c / l.commands;
      const int to = 1 + count * (c + 1) / l.commands;
      if (c > 0 && l.pen_lifted) {
        // Returns to the last point drawn, so lifting the pen leaves no gap in the line.
        const PointXY& last = points[static_cast<std::size_t>(from - 1)];
        p += "PU;PA" + Number(last.x) + "," + Number(last.y) + ";PD;";
      }
      p += "PA";
      for (int i = from; i < to; ++i) {
        const PointXY& q = points[static_cast<std::size_t>(i)];
        if (i > from) p += l.line_breaks && (i - from) % 7 == 3 ? ",\r\n" : ",";
        p += Number(q.x) + "," + Number(q.y);
      }
      p += ";";
      if (l.line_breaks) p += "\r\n";
    }
    // This stroke is drawn but not recorded in `plot.traces`.
    if (l.back_to_corner) p += "PA" + Number(l.left) + "," + Number(l.bottom) + ";";
  }
  p += "PU;SP;\r\n";
  plot.text = WithSlashedZeros(p);
  return plot;
}

}  // namespace kurvolin
