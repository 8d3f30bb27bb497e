// kurvolin-cli without its process: the arguments in, the lines it prints and its exit
// status out, so that tests run it in-process on folders of plots.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "render/picture.hpp"
#include "repair/repair_plot.hpp"

namespace kurvolin {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFileFailed = 1;
inline constexpr int kExitUsage = 2;

// `arguments` without the program's own name. A line for each file done goes to `out`, a
// line for each file that failed or was passed over and any usage error to `err`. The run
// goes on through every file when either stream cannot be written, and then ends with
// kExitFileFailed (and a line on `err` that says so, where `out` failed).
int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// The renderer the program draws its pictures with. Tests put in one of their own; null
// restores RenderPicture. Returns the one before.
using PictureRenderer = Picture (*)(std::string_view plot, const PictureOptions& options);
PictureRenderer SetPictureRenderer(PictureRenderer renderer);

// The repair the program runs on each plot into the output named for it, likewise: null
// restores RepairPlotInto.
using PlotRepairer = RepairOutcome (*)(const std::string& name, const std::string& output,
                                       const RepairSettings& settings);
PlotRepairer SetPlotRepairer(PlotRepairer repairer);

// The text of --help.
std::string HelpText();

}  // namespace kurvolin
