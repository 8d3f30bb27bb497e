// The bytes of the Hershey font files that labels are drawn in, compiled into the program
// from the installed fonts at build time (cmake/embed-hershey-font.cmake).
#pragma once

#include <cstddef>

namespace kurvolin {

extern const unsigned char kHersheySimplex[];  // futural.jhf: ASCII
extern const std::size_t kHersheySimplexSize;
extern const unsigned char kHersheyGreek[];  // greeks.jhf: Greek on the Latin letters
extern const std::size_t kHersheyGreekSize;
extern const unsigned char kHersheyMath[];  // mathlow.jhf
extern const std::size_t kHersheyMathSize;
extern const unsigned char kHersheySymbols[];  // symbolic.jhf
extern const std::size_t kHersheySymbolsSize;

}  // namespace kurvolin
