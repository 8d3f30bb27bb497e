// The name under which a repaired plot is written.
#pragma once

#include <string>
#include <string_view>

namespace kurvolin {

// The file part of the output for the full input name: the input's file part without its
// trailing runs of "t", "l", "p" and "." (in that order, case-sensitive), then "_neu.plt".
std::string OutputNameFor(std::string_view InputName);

// The full output name: the input's folder followed by OutputNameFor.
std::string OutputPathFor(std::string_view InputName);

}  // namespace kurvolin
