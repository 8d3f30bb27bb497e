// Reads an HPGL or HP-GL/2 plot into a drawing, the way a pen plotter would have drawn it.
//
// Commands that change nothing on paper (OP, OI, VS, ...) are read and ignored; anything
// else unknown is passed over and counted, and so are device-control escapes, which are read
// to their end. No input is an error: junk, numbers out of any range and a label that never
// ends give a drawing of what could be read. Points and characters are recorded up to a
// budget of about the input's own size (plus a fixed allowance), a character counted with
// the points of its strokes, so that no plot, however built, makes the drawing much larger
// than the file.
//
// The reader's pieces stand in render/hpgl/: the scanner, the command table and its
// groups, and the drawing builder.
#pragma once

#include <string_view>

#include "render/drawing.hpp"

namespace kurvolin {

// Coordinates are clamped to this many plotter units either way, far beyond any plotter.
inline constexpr double kCoordinateLimit = 1e12;

// The sheet the plotter holds, which sets P1 and P2 until the plot gives IP. Fitted: the
// smallest that holds every coordinate the plot draws, as a plotter emulator answers OP:
// a plot within an A4 sheet keeps an A4 plotter's P1 and P2, a larger one takes the whole
// of a US B or an A3 sheet.
enum class PlotterPage { Fitted, A4, A3, A, B };

// "a4", "a3", "a" or "b", as the command line names them; false for any other name, with
// `page` left alone.
bool PlotterPageNamed(std::string_view name, PlotterPage* page);

Drawing ReadHpgl(std::string_view plot, PlotterPage page = PlotterPage::Fitted);

}  // namespace kurvolin
