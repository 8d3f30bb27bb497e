// Telling a plot from a file that only looks like one to the reader: a file without any
// plotter command, and a plot that the repair itself wrote.
#pragma once

#include <string_view>

namespace kurvolin {

// Whether the text as read holds one of the commands every plot of a bench instrument
// uses: "IN", "DF", "SP", "PA", "PR", "PD", "PU" or "LB", upper-case as the instruments
// write them. An empty file holds none; neither does a file of 16- or 32-bit units that
// the reader took for bytes, which stand one to a line.
bool HoldsPlotCommand(std::string_view PlotText);

// Whether the text as read carries the dedication that the overlay adds, as a label of
// its own: the plot is an earlier output, and a second repair would stack a second overlay
// onto it and shift its corrected levels once more.
bool IsEarlierOutput(std::string_view PlotText);

}  // namespace kurvolin
