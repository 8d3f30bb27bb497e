// Where an output of a command goes: beside its input as the command names it, into the
// folder of --output-dir under that name, or under the name of -o. The same for every
// command that writes, whatever it writes.
#pragma once

#include <string>
#include <string_view>

#include "cli/arguments.hpp"

namespace kurvolin {

// The name that standard input's outputs are named after, as a file in the current
// folder would be: "stdin_neu.plt", "stdin.png".
inline constexpr std::string_view kStandardInputStem = "stdin";

// The name the outputs of `input` are named after: the input itself, or kStandardInputStem
// for standard input.
std::string NamingInputFor(const std::string& input);

// Whether the outputs stand beside their inputs: neither -o nor --output-dir was given.
bool OutputsBesideInputs(const OutputPlace& place);

// Whether the one output goes to standard output ("-o -").
bool OutputToStandardOutput(const OutputPlace& place);

// The name of the output that the command names `beside` (the input's folder and the
// output's own name, as trace_neu.plt), placed as `place` says: that name itself, the
// folder of --output-dir with the same file part, or the name of -o; empty for standard
// output.
std::string PlacedOutput(const OutputPlace& place, std::string_view beside);

}  // namespace kurvolin
