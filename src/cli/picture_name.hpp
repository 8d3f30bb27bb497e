// The name under which a plot's picture is written.
#pragma once

#include <string>
#include <string_view>

#include "render/picture.hpp"

namespace kurvolin {

// The plot's folder and stem (OutputStemFor: a plot's ending taken off, any other name
// whole) and the picture's ending: trace.plt becomes trace.png, trace_neu.plt
// trace_neu.png, notes.txt notes.txt.png.
std::string PictureNameFor(std::string_view plot_name, PictureFormat format);

}  // namespace kurvolin
