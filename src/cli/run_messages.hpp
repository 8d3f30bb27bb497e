// The words of a run's lines: why a file failed or was passed over, and what was done.
// Each is the part of a file's line after its name; the run puts the program's name, the
// counter and the file's name in front.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "cli/arguments.hpp"
#include "cli/run_ledger.hpp"
#include "files/file_problem.hpp"
#include "render/picture.hpp"
#include "repair/repair_plot.hpp"
#include "trace/trace_plot.hpp"

namespace kurvolin {

inline constexpr char kReplacesPlot[] = "the picture would replace the plot itself";
inline constexpr char kTraceReplacesPlot[] =
    "the trace would replace the plot itself; nothing was written";

// Why an input that is no ordinary file (a FIFO, a device, /dev/stdin) gets no output
// beside it: a folder such as /dev is no place for one, and the name no plot's.
inline constexpr char kNoPlaceBeside[] =
    "it is no ordinary file (a pipe or a device), so its output has no place beside it: "
    "name one with \"-o FILE\" or \"--output-dir DIR\"; nothing was written";

// What follows a failed write where the earlier file of the name stays as it was.
inline constexpr char kNothingChanged[] = "; nothing was changed";

inline constexpr char kAlreadyRepaired[] = "already repaired, skipped";

// The input's or the output's name in a line; the standard streams by their names.
std::string ShownInput(const std::string& name);
std::string ShownOutput(const std::string& name);

// An input that could not be opened; one whose reading failed after the open.
std::string CannotOpen(FileProblem problem);
std::string ReadBrokeOff(FileProblem problem);

// A plot read as it comes that gives more than `most` bytes.
std::string TooLong(std::size_t most);

// A safe write of `name` that failed: `in_place` where the new file stands all the same
// and only the flush of its folder failed, else `unchanged` follows (kNothingChanged, or
// nothing where the line says otherwise what stays).
std::string WriteFailure(const std::string& name, FileProblem problem, bool in_place,
                         std::string_view unchanged);

// An output that a clash in the ledger keeps from being written: the output or the
// picture (`what`) `output`.
std::string ClashLine(std::string_view what, const std::string& output, const OutputClash& clash);

// A repair that wrote no plot, but for kAlreadyRepaired.
std::string RepairFailure(const RepairSettings& settings, const RepairOutcome& outcome,
                          const std::string& output);

// A picture not drawn, `picture_name` empty for the one that goes to standard output; and
// what a picture drawn passed over, to follow its name (empty when nothing).
std::string NoPicture(const std::string& picture_name, std::string_view why);
std::string SkippedNote(const Picture& picture);

// A plot that gives no trace; the points of a trace its table leaves empty, to follow the
// table's name (empty when none).
std::string TraceRefusal(TraceProblem problem);
std::string OffScreenNote(const TraceResult& traced);

// The counter in front of a file's line in a run of `count` files ("[3/120] "); empty for
// a run of one.
std::string Counter(std::size_t number, std::size_t count);

// The last line of a run of several files.
std::string CountLine(CliCommand command, std::size_t done, std::size_t skipped,
                      std::size_t failed);

}  // namespace kurvolin
