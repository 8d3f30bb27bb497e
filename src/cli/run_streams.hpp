// What a run reads and writes besides files of its own name: standard input, plots that
// are no ordinary file read as they come, and the outputs sent to standard output.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "cli/arguments.hpp"
#include "cli/run_cli.hpp"
#include "files/read_file.hpp"

namespace kurvolin {

// What a run has besides its request: standard input, and where its output goes when it
// goes to standard output.
struct RunStreams {
  const StandardInput* standard_input = nullptr;
  std::ostream* out = nullptr;
  bool bytes_set = false;   // use_bytes called
  bool out_failed = false;  // an output sent there did not arrive, and its file said why
};

// A plot read whole: its bytes, and what is known of the file behind it.
struct InputPlot {
  std::string bytes;
  FileFacts facts;
  bool known = false;  // facts tell of a file
  const FileFacts* Source() const { return known ? &facts : nullptr; }
};

// Reads the plot `name` that cannot be read twice, as it comes: standard input, or a file
// that is no ordinary file (a pipe, a device), which has no place for an output beside it.
// Empty when done, else why not.
std::string ReadStreamedInput(const CliRequest& request, RunStreams& streams,
                              const std::string& name, InputPlot& plot);

// Reads the plot `name` whole for a command that makes its output in memory: a file
// straight, what is no ordinary file as ReadStreamedInput reads it. Empty when done.
std::string ReadWholeInput(const CliRequest& request, RunStreams& streams, const std::string& name,
                           InputPlot& plot);

// Writes a whole output to standard output, once it is complete. Empty when done.
std::string WriteToStandardOutput(RunStreams& streams, std::string_view bytes);

}  // namespace kurvolin
