// kurvolin-cli without its process: the arguments in, the lines it prints and its exit
// status out, so that tests run it in-process on folders of plots.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "render/picture.hpp"

namespace kurvolin {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFileFailed = 1;
inline constexpr int kExitUsage = 2;

// `arguments` without the program's own name. A line for each file done goes to `out`, a
// line for each file that failed and any usage error to `err`.
int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// The renderer the program draws its pictures with. Tests put in one of their own; null
// restores RenderPicture. Returns the one before.
using PictureRenderer = Picture (*)(std::string_view plot, const PictureOptions& options);
PictureRenderer SetPictureRenderer(PictureRenderer renderer);

// The text of --help.
std::string HelpText();

}  // namespace kurvolin
