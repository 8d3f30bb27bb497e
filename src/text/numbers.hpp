// Conversions between number texts and numbers.
//
// The plot and the attenuation field always use "." and no digit grouping, so nothing
// here may depend on the process's locale: Qt sets it from the environment, and a user
// with German settings would otherwise read "10.5" as 10 and write "-10,0" into a plot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kurvolin {

// The integer at the start of `text`: blanks and tabs skipped, one sign, "$" hexadecimal
// or "%" binary, digits accumulated modulo 2^64. 0 when there is none.
std::int64_t ParseInteger(std::string_view text);

// The decimal number at the start of `text` read as a double, then rounded to single
// precision (beyond its range an infinity). 0 when there is none.
float ParseReal(std::string_view text);

// `value` in fixed-point notation with `decimals` decimals (-1 means 10, other negatives
// 0, more than 512 means 512); "+Infinity", "-Infinity", "NaN"; a zero never has a sign.
std::string FormatReal(float value, std::int32_t decimals);

std::string FormatInteger(std::int64_t value);

}  // namespace kurvolin
