// The pieces of the plot's text that the overlay and the correction both rely on.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "text/text_ops.hpp"

namespace kurvolin {

// The analyser writes each zero digit as a label of its own with a "/" struck over it:
// it ends the running label, prints "0", steps back one cell, prints "/", and opens a new
// label behind two empty commands. A plain zero inside one label reads better, and only
// then do texts such as "REF -20.0 dBm" stand in one piece for the searches that follow.
inline constexpr std::string_view kSlashedZero = "\x03LB0\x08/\x03;;LB";
inline constexpr std::string_view kPlainZero = "0";

inline std::string WithPlainZeros(std::string text) {
  return ReplaceText(std::move(text), kSlashedZero, kPlainZero);
}

// A label runs from "LB" to the ETX that ends it.
inline constexpr std::string_view kLabelStart = "LB";
inline constexpr std::string_view kLabelEnd = "\x03";

// The reference annotation, "REF -20.0 dBm": the value stands four characters behind the
// start of "REF", as the scale's does behind "LOG", and runs up to its unit.
inline constexpr std::string_view kReferenceWord = "REF";
inline constexpr std::string_view kReferenceUnit = "dBm";
inline constexpr TextPos kAnnotationValueOffset = 4;

// The dedication that the overlay adds, with the "LB" of its label: no analyser prints it,
// so a plot that holds it is one the repair wrote.
inline constexpr std::string_view kDedicationMark = "LBGlimmerstube von Zelk und Morv";

}  // namespace kurvolin
