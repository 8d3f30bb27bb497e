// The pieces of the plot's text that the overlay and the correction both rely on.
#pragma once

#include <string_view>

#include "text/text_ops.hpp"

namespace kurvolin {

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
