// One file's work, for each command, and what the commands share in it: the read of a plot
// once nothing stops its output, and the write of an output made in memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/arguments.hpp"
#include "cli/run_ledger.hpp"
#include "cli/run_streams.hpp"
#include "files/read_file.hpp"
#include "render/picture.hpp"

namespace kurvolin {

// One file's result: a line for `out` when something was written, one for `err` when
// anything failed, and one for `err` that is no failure (a file passed over on purpose).
struct FileResult {
  std::string done;
  std::string failed;
  std::string note;
  std::vector<WrittenOutput> written;  // the outputs this file wrote, in order
};

// Input number `index` of the run, by the command of `request`.
void RepairOne(const CliRequest& request, const RunLedger& ledger, RunStreams& streams,
               std::size_t index, FileResult& result);
void RenderOne(const CliRequest& request, const RunLedger& ledger, RunStreams& streams,
               std::size_t index, FileResult& result);
void TraceOne(const CliRequest& request, const RunLedger& ledger, RunStreams& streams,
              std::size_t index, FileResult& result);

// Why `output`, the output or the picture (`what`) of input number `index`, may not be
// written, as the ledger has it; empty when it may. `index` past the inputs keeps the
// output from its own input too.
std::string Collision(const RunLedger& ledger, std::string_view what, const std::string& output,
                      std::size_t index);

// Reads the plot of input `index` for an output that is made whole in memory and written
// as `output` (empty: to standard output), once nothing stops that output: the plot's own
// name or another spelling of it (`replaces_plot` says so), a file this run wrote or reads,
// or no place beside a plot that is no ordinary file. Empty when the plot is read, else
// why not.
std::string ReadPlotFor(const CliRequest& request, const RunLedger& ledger, RunStreams& streams,
                        std::size_t index, const std::string& output,
                        std::string_view replaces_plot, InputPlot& plot);

// Writes an output made in memory: to standard output where `output` is empty, else
// through the file layer's safe replacement, so that an earlier file of the name stays
// whole until the new one is, never over the file `source` the output is made from
// (`replaces_plot` says so), and no more readable than it, since it shows the plot to
// whoever may read it. An output that stands under its name, even where the last flush
// failed, goes into `written`; `unchanged` follows a write that failed. Empty when done.
std::string WriteOutput(RunStreams& streams, const std::string& output, std::string_view bytes,
                        const FileFacts* source, std::string_view replaces_plot,
                        std::string_view unchanged, std::vector<WrittenOutput>& written);

// Draws `plot` as `request` asks and writes the picture as WriteOutput does; a failure,
// out of memory included, is the picture's alone and leaves what was done before it.
std::string WritePicture(const CliRequest& request, RunStreams& streams, std::string_view plot,
                         const FileFacts* source, const std::string& picture_name, Picture& picture,
                         std::vector<WrittenOutput>& written);

}  // namespace kurvolin
