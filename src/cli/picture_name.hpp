// The name under which a plot's picture is written beside it.
#pragma once

#include <string>
#include <string_view>

#include "render/picture.hpp"

namespace kurvolin {

// The plot's name with the ending of its file part ("." and what follows the last one)
// replaced by the picture's: trace.plt becomes trace.png. A file part without an ending,
// or whose only "." leads it, gets the picture's ending added.
std::string PictureNameFor(std::string_view plot_name, PictureFormat format);

}  // namespace kurvolin
