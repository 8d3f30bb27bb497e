/*
 * Brings plots that may come from a pipe, a device or standard input into memory, and sends
 * finished outputs to standard output. ReadWholeInput tries an ordinary file read first and hands
 * over to ReadStreamedInput, which picks standard input or the streamed file. The functions that
 * read or write return an empty string on success, else the words for the file's line. Reading and
 * writing share the RunStreams record, so the switch to bytes happens once per run.
 */
#include "cli/run_streams.hpp"

#include <cerrno>
#include <istream>
#include <system_error>

#include "cli/console.hpp"
#include "cli/output_place.hpp"
#include "cli/run_messages.hpp"

namespace kurvolin {

namespace {

std::size_t longest_streamed_plot = kLongestStreamedPlot;

// Needs standard_input set even when only output is written, since the one hook is reached through
// it.
void UseBytes(RunStreams& streams) {
  if (streams.bytes_set) return;
  streams.bytes_set = true;
  if (streams.standard_input->use_bytes != nullptr) streams.standard_input->use_bytes();
}

// Reads standard input to its end. Empty when done, else why not.
std::string ReadStandardInput(RunStreams& streams, InputPlot& plot) {
  const StandardInput& standard = *streams.standard_input;
  if (standard.read == nullptr && standard.stream == nullptr) {
    return "there is no standard input to read";
  }
  UseBytes(streams);
  if (standard.read != nullptr) {
    const StreamRead read = standard.read(plot.bytes, longest_streamed_plot);
    if (read.too_long) return TooLong(longest_streamed_plot);
    if (!read.opened) return "cannot be opened: it is closed";
    if (read.problem != FileProblem::None) return ReadBrokeOff(read.problem);
  } else {
    std::istream& in = *standard.stream;
    char block[65536];
    // The last, short read sets eof and fail together, yet gcount still counts its bytes, so they
    // are appended before the loop ends.
    while (in) {
      in.read(block, sizeof block);
      const auto got = static_cast<std::size_t>(in.gcount());
      // Tested before appending: with a limit of 100000, a block of 65536 and then 34464 bytes
      // pass, one byte more is refused.
      if (plot.bytes.size() + got > longest_streamed_plot) {
        plot.bytes.clear();
        return TooLong(longest_streamed_plot);
      }
      plot.bytes.append(block, got);
    }
    if (in.bad()) {
      plot.bytes.clear();
      return ReadBrokeOff(FileProblem::Other);
    }
  }
  if (standard.facts != nullptr) {
    plot.facts = *standard.facts;
    plot.known = true;
  }
  return "";
}

// Reads the file `name` that is no ordinary file as it comes. Empty when done.
std::string ReadStreamed(const std::string& name, InputPlot& plot) {
  const StreamRead read = ReadStreamFile(name, plot.bytes, &plot.facts, longest_streamed_plot);
  if (read.too_long) return TooLong(longest_streamed_plot);
  if (read.problem != FileProblem::None) {
    return read.opened ? ReadBrokeOff(read.problem) : CannotOpen(read.problem);
  }
  // Device and file both zero count as no identity, and Source() then gives null.
  plot.known = plot.facts.device != 0 || plot.facts.file != 0;
  return "";
}

}  // namespace

std::size_t SetLongestStreamedPlotForTesting(std::size_t most) {
  const std::size_t before = longest_streamed_plot;
  // Zero restores the built-in limit.
  longest_streamed_plot = most != 0 ? most : kLongestStreamedPlot;
  return before;
}

std::string ReadStreamedInput(const CliRequest& request, RunStreams& streams,
                              const std::string& name, InputPlot& plot) {
  if (name == kStandardStream) return ReadStandardInput(streams, plot);
  // Refused before the file is opened, so nothing is taken from a pipe.
  if (OutputsBesideInputs(request.output)) return kNoPlaceBeside;
  return ReadStreamed(name, plot);
}

std::string ReadWholeInput(const CliRequest& request, RunStreams& streams, const std::string& name,
                           InputPlot& plot) {
  if (name == kStandardStream) return ReadStreamedInput(request, streams, name, plot);
  const FileProblem read = ReadWholeFile(name, plot.bytes, &plot.facts);
  if (read == FileProblem::NotRegular && !plot.facts.opened) {
    return ReadStreamedInput(request, streams, name, plot);
  }
  if (read != FileProblem::None) return plot.facts.opened ? ReadBrokeOff(read) : CannotOpen(read);
  plot.known = true;
  return "";
}

std::string WriteToStandardOutput(RunStreams& streams, std::string_view bytes) {
  UseBytes(streams);
  std::ostream& out = *streams.out;
  // Cleared so that an older error is not reported as the reason for this failure.
  errno = 0;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  if (out.good()) return "";
  streams.out_failed = true;
  const int error = errno;
  std::string why = "standard output could not be written";
  if (error != 0) why += ": " + std::generic_category().message(error);
  return why;
}

}  // namespace kurvolin
