// Why a file could not be opened or created, for a message that says so in plain words.
// The file calls themselves only report that they failed; these look again, afterwards.
#pragma once

#include <string>

#include "files/os_file.hpp"

namespace kurvolin {

// Why OpenForReading(number, name) gave 0; OsProblem::None when it would succeed now.
OsProblem WhyNotReadable(const std::string& name);

// Why CreateReplacement(number, name) or its commit failed; OsProblem::None when nothing
// stands in the way now (the failure was then in writing, or has passed).
OsProblem WhyNotCreatable(const std::string& name);

// True when the name is a regular file or a link (to whatever it leads).
bool IsExistingFile(const std::string& name);

// True when both names lead to one existing file: the same name spelled otherwise, where
// the file system ignores case or the like, or a link to it.
bool IsSameFile(const std::string& a, const std::string& b);

}  // namespace kurvolin
