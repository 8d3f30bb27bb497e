// kurvolin-cli without its process: the arguments in, the lines it prints and its exit
// status out, so that tests run it in-process on folders of plots.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/console.hpp"
#include "files/read_file.hpp"
#include "render/picture.hpp"
#include "repair/repair_plot.hpp"

namespace kurvolin {

inline constexpr int kExitDone = 0;
inline constexpr int kExitFileFailed = 1;
inline constexpr int kExitUsage = 2;

// Standard input as the program has it, for "-" among the files: the stream, what is
// known of the file behind it (null: nothing, as for a pipe), and the call that makes the
// standard streams carry bytes unchanged, made before any is read or written.
struct StandardInput {
  std::istream* stream = nullptr;
  const FileFacts* facts = nullptr;
  void (*use_bytes)() = nullptr;
  // Where given, standard input is read by this instead of from `stream`: the program's
  // own stream, whose read errors the C++ stream takes for its end.
  StreamRead (*read)(std::string& bytes, std::size_t most) = nullptr;
};

// `arguments` without the program's own name. A line for each file done goes to `out`, a
// line for each file that failed or was passed over and any usage error to `err`; an
// output asked for on standard output ("-o -") goes to `out`, and the lines then to `err`.
// The run goes on through every file when either stream cannot be written, and then ends
// with kExitFileFailed (and a line on `err` that says so, where `out` failed).
int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           const StandardInput& standard_input = {});

// The most a plot read from a pipe or a device may hold; more is a failure of that file.
inline constexpr std::size_t kLongestStreamedPlot = std::size_t{256} << 20;
// Tests set a smaller bound; 0 restores kLongestStreamedPlot. Returns the one before.
std::size_t SetLongestStreamedPlotForTesting(std::size_t most);

// The renderer the program draws its pictures with. Tests put in one of their own; null
// restores RenderPicture. Returns the one before.
using PictureRenderer = Picture (*)(std::string_view plot, const PictureOptions& options);
PictureRenderer SetPictureRenderer(PictureRenderer renderer);

// The repair the program runs on each plot, with the ends it names for it, likewise: null
// restores RepairPlotWith.
using PlotRepairer = RepairOutcome (*)(const RepairEnds& ends, const RepairSettings& settings);
PlotRepairer SetPlotRepairer(PlotRepairer repairer);

}  // namespace kurvolin
