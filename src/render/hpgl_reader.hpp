// Reads an HPGL plot into a drawing, the way a pen plotter would have drawn it.
//
// What these analysers and the repair's overlay write is understood in full; commands that
// change nothing on paper (OP, CS, CA, ...) are read and ignored; anything else is passed
// over and counted. No input is an error: junk, numbers out of any range and a label that
// never ends give a drawing of what could be read. Points and characters are recorded up to
// a budget of about the input's own size (plus a fixed allowance), a character counted with
// the points of its strokes, so that no plot, however built, makes the drawing much larger
// than the file.
#pragma once

#include <string_view>

#include "render/drawing.hpp"

namespace kurvolin {

// Coordinates are clamped to this many plotter units either way, far beyond any plotter.
inline constexpr double kCoordinateLimit = 1e12;

Drawing ReadHpgl(std::string_view plot);

}  // namespace kurvolin
