// The rectangle in which the plot draws its graticule, and placing the overlay onto it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kurvolin {

// Left and right are the smallest and largest x, bottom and top the smallest and largest y.
struct GraticuleFrame {
  std::int64_t left = 0;
  std::int64_t bottom = 0;
  std::int64_t right = 0;
  std::int64_t top = 0;

  friend bool operator==(const GraticuleFrame&, const GraticuleFrame&) = default;
};

// The frame of the 8594Q's own plots, in which the overlay's coordinates are written.
inline constexpr GraticuleFrame kAnalyserFrame{1270, 900, 8490, 6547};

// The first frame that `PlotText` draws as one closed pen-down rectangle, or
// kAnalyserFrame when it draws none.
GraticuleFrame FindGraticuleFrame(std::string_view PlotText);

// `piece`, an overlay text written for kAnalyserFrame, with every "PA" x "," y in it moved
// to the same place of `frame`. For kAnalyserFrame the piece comes back as it is.
std::string PlacedOnFrame(std::string_view piece, const GraticuleFrame& frame);

}  // namespace kurvolin
