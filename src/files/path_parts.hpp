// Splitting a full file name at its last "\" or "/".
#pragma once

#include <string>
#include <string_view>

namespace kurvolin {

// The folder part with its trailing separator, or empty.
std::string PathPart(std::string_view name);

// The part after the last separator, to the end of the name.
std::string FilePart(std::string_view name);

}  // namespace kurvolin
