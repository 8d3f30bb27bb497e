// Not every capture uses the 8594Q's own plotter units. A plotter, or a program standing in
// for one, that reports a larger drawing area makes the analyser scale its whole screen
// to it, x and y by different factors, and the overlay's fixed coordinates then land in a
// corner across the trace. The layout itself stays the same, so the overlay is moved from
// the analyser's frame onto the one the plot draws, and lies on the plot's own grid lines.
//
// The analyser draws that frame as one pen-down polyline of four corners: "PA" x0 "," y0
// ";PD;PA" and four points, the last one back at the start; it is the first rectangle of
// the plot that large. The plot is never parsed into commands; the frame is found as text
// like everything else, by trying each "PA" in turn. Each try reads a bounded stretch, so
// the search stays linear however long the plot's one line runs.
#include "repair/graticule_frame.hpp"

#include <algorithm>
#include <optional>

#include "text/characters.hpp"
#include "text/numbers.hpp"

namespace kurvolin {

namespace {

constexpr std::string_view kMoveTo = "PA";
constexpr std::string_view kPenDownMoveTo = ";PD;PA";
constexpr std::string_view kSeparator = ",";
constexpr std::string_view kCommandEnd = ";";

// The analyser writes no coordinate longer than this; a longer run is no frame's, and with
// the limit the products of the mapping below stay far within 64 bits.
constexpr std::size_t kMostCoordinateDigits = 6;
// Smaller closed figures, such as a marker's box, are no graticule.
constexpr std::int64_t kShortestSide = 1000;
// The start and the four corners, the last of which closes the rectangle.
constexpr std::size_t kFramePoints = 5;

struct Point {
  std::int64_t x = 0;
  std::int64_t y = 0;

  friend bool operator==(const Point&, const Point&) = default;
};

bool ReadText(std::string_view text, std::size_t& at, std::string_view expected) {
  if (!text.substr(at).starts_with(expected)) return false;
  at += expected.size();
  return true;
}

bool ReadCoordinate(std::string_view text, std::size_t& at, std::int64_t& value) {
  std::size_t digits = 0;
  value = 0;
  for (; at < text.size() && IsAsciiDigit(text[at]); ++at) {
    if (++digits > kMostCoordinateDigits) return false;
    value = value * 10 + (text[at] - '0');
  }
  return digits > 0;
}

bool ReadPoint(std::string_view text, std::size_t& at, Point& point) {
  return ReadCoordinate(text, at, point.x) && ReadText(text, at, kSeparator) &&
         ReadCoordinate(text, at, point.y);
}

bool Horizontal(const Point& a, const Point& b) { return a.y == b.y; }
bool Vertical(const Point& a, const Point& b) { return a.x == b.x; }

// The frame whose text begins right behind the "PA" at `at`, if the text there is one.
std::optional<GraticuleFrame> FrameAt(std::string_view text, std::size_t at) {
  Point p[kFramePoints];
  if (!ReadPoint(text, at, p[0]) || !ReadText(text, at, kPenDownMoveTo) ||
      !ReadPoint(text, at, p[1])) {
    return std::nullopt;
  }
  for (std::size_t i = 2; i < kFramePoints; ++i) {
    if (!ReadText(text, at, kSeparator) || !ReadPoint(text, at, p[i])) return std::nullopt;
  }
  if (!ReadText(text, at, kCommandEnd)) return std::nullopt;

  // Four sides, alternately horizontal and vertical, back to the start: a rectangle
  // whose sides are parallel to the axes, whichever side was drawn first.
  if (p[4] != p[0]) return std::nullopt;
  const bool horizontal_first = Horizontal(p[0], p[1]) && Vertical(p[1], p[2]) &&
                                Horizontal(p[2], p[3]) && Vertical(p[3], p[4]);
  const bool vertical_first = Vertical(p[0], p[1]) && Horizontal(p[1], p[2]) &&
                              Vertical(p[2], p[3]) && Horizontal(p[3], p[4]);
  if (!horizontal_first && !vertical_first) return std::nullopt;

  GraticuleFrame frame{p[0].x, p[0].y, p[0].x, p[0].y};
  for (const Point& corner : p) {
    frame.left = std::min(frame.left, corner.x);
    frame.right = std::max(frame.right, corner.x);
    frame.bottom = std::min(frame.bottom, corner.y);
    frame.top = std::max(frame.top, corner.y);
  }
  if (frame.right - frame.left < kShortestSide || frame.top - frame.bottom < kShortestSide) {
    return std::nullopt;
  }
  return frame;
}

// The largest integer not above a / b, for b > 0; C++ division truncates toward zero,
// which would round the places left of or below the frame the wrong way.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
  const std::int64_t quotient = a / b;
  return a % b < 0 ? quotient - 1 : quotient;
}

// `value`, a place between `from_low` and `from_high`, moved to the same place between
// `to_low` and `to_high`, to the nearest unit with halves rounded upwards:
// to_low + floor((2 (value - from_low) (to_high - to_low) + span) / (2 span)).
std::int64_t Moved(std::int64_t value, std::int64_t from_low, std::int64_t from_high,
                   std::int64_t to_low, std::int64_t to_high) {
  const std::int64_t span = from_high - from_low;
  return to_low + FloorDivide(2 * (value - from_low) * (to_high - to_low) + span, 2 * span);
}

}  // namespace

GraticuleFrame FindGraticuleFrame(std::string_view PlotText) {
  for (std::size_t at = PlotText.find(kMoveTo); at != std::string_view::npos;
       at = PlotText.find(kMoveTo, at + kMoveTo.size())) {
    if (const std::optional<GraticuleFrame> frame = FrameAt(PlotText, at + kMoveTo.size())) {
      return *frame;
    }
  }
  return kAnalyserFrame;
}

std::string PlacedOnFrame(std::string_view piece, const GraticuleFrame& frame) {
  if (frame == kAnalyserFrame) return std::string(piece);
  const GraticuleFrame& from = kAnalyserFrame;
  std::string placed;
  std::size_t copied = 0;
  for (std::size_t at = piece.find(kMoveTo); at != std::string_view::npos;
       at = piece.find(kMoveTo, at + kMoveTo.size())) {
    std::size_t end = at + kMoveTo.size();
    Point point;
    if (!ReadPoint(piece, end, point)) continue;
    placed += piece.substr(copied, at + kMoveTo.size() - copied);
    placed += FormatInteger(Moved(point.x, from.left, from.right, frame.left, frame.right));
    placed += kSeparator;
    placed += FormatInteger(Moved(point.y, from.bottom, from.top, frame.bottom, frame.top));
    copied = end;
  }
  placed += piece.substr(copied);
  return placed;
}

}  // namespace kurvolin
