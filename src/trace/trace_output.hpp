// A traced plot as text for spreadsheets and scripts. The bytes are the same on every
// system and under every locale: "\n" line ends, no byte-order mark, "." decimals. Both
// are made of a result that TracePlot gave without a problem; a refused plot has nothing
// to write.
#pragma once

#include <string>

#include "trace/trace_plot.hpp"

namespace kurvolin {

// RFC 4180: the header "frequency_Hz,level_dBm" (the level's unit as printed), then one
// row per trace point in frequency order, the frequency in whole Hz, the level with two
// decimals. Several traces give one level column each, "level_dBm_1", "level_dBm_2", in
// the order the plot draws them; a row where a trace has no point leaves its field empty,
// as does a point drawn on the frame's top or bottom line, whose level lies beyond it.
std::string TraceCsv(const TraceResult& result);

// The same points and what was read: start, stop, reference level, unit, scale,
// divisions, attenuation, frequency rule, marker and the settings' annotations; a point on
// the frame's top or bottom line has the level null, and "points_off_screen" counts them.
std::string TraceJson(const TraceResult& result);

// `value` rounded to `decimals` decimals (0 to 9), "-" only in front of a value that is
// not zero once rounded; never in exponent notation.
std::string FixedNumber(double value, int decimals);

}  // namespace kurvolin
