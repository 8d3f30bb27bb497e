// The names under which the outputs of a plot are written.
#pragma once

#include <string>
#include <string_view>

namespace kurvolin {

// The stem every output of a plot is named after: the input's file part with a trailing
// ".plt", ".hpgl", ".hpg" or ".hgl" (in any case) taken off, and any other name whole.
std::string OutputStemFor(std::string_view InputName);

// The file part of the repaired plot for the full input name: the stem, then "_neu.plt".
std::string OutputNameFor(std::string_view InputName);

// The full output name: the input's folder followed by OutputNameFor.
std::string OutputPathFor(std::string_view InputName);

// The full name of another output of the plot (a picture, a table): the input's folder,
// the stem, "." and `extension`, so that every output of one plot stands beside the others
// under one name whatever the plot's ending.
std::string OutputPathWith(std::string_view InputName, std::string_view extension);

}  // namespace kurvolin
