// PNG files from rows of pixels: 8-bit RGB, no interlace, zlib at its fastest level.
//
// Plot pictures are mostly white, which the fastest level compresses nearly as well as the
// best does, in a fraction of the time; general-purpose image writers spend most of a
// picture's time here.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kurvolin {

// `row(y)` gives the y-th row as `width` pixels of 0xAARRGGBB (alpha ignored), top first.
// False when zlib fails (out of memory).
bool EncodePng(int width, int height, const std::function<const std::uint32_t*(int)>& row,
               std::string& png);

}  // namespace kurvolin
