// What the program says of itself: --help and --version.
#pragma once

#include <string>

namespace kurvolin {

inline constexpr char kProgram[] = "kurvolin-cli";

// The text of --help.
std::string HelpText();

// The text of --version.
std::string VersionText();

}  // namespace kurvolin
