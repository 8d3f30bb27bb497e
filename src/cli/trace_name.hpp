// The name under which a plot's trace is written, and the formats trace writes.
#pragma once

#include <string>
#include <string_view>

#include "cli/arguments.hpp"

namespace kurvolin {

// "csv" or "json": the format's name on the command line and its file ending alike.
std::string_view TraceExtension(TraceFormat format);

// The format named `name` (in lower case), if any.
bool TraceFormatNamed(std::string_view name, TraceFormat* format);

// The plot's folder and stem, as its picture takes them (OutputStemFor), and the format's
// ending: trace.plt becomes trace.csv, TRACE.PLT TRACE.csv, notes.txt notes.txt.csv.
std::string TraceNameFor(std::string_view plot_name, TraceFormat format);

}  // namespace kurvolin
