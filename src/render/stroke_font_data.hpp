// The bytes of the Hershey font file that labels are drawn in, compiled into the program
// from the installed font at build time (cmake/embed-hershey-font.cmake).
#pragma once

#include <cstddef>

namespace kurvolin {

extern const unsigned char kHersheyFontData[];
extern const std::size_t kHersheyFontSize;

}  // namespace kurvolin
