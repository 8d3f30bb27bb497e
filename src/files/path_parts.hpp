// Splitting a full file name into its folder and its file, by the rules of the system the
// program runs on: on POSIX only "/" separates and a backslash is a letter of a name; on
// Windows "\" and "/" both separate, and "C:" alone is the current folder of a drive.
#pragma once

#include <string>
#include <string_view>

namespace kurvolin {

// The folder part with its trailing separator (or a Windows drive alone, "C:"), or empty.
// Folder part and file part together give the name again. Defined beside the system's
// other file calls.
std::string PathPart(std::string_view name);

// The part after the folder part, to the end of the name.
std::string FilePart(std::string_view name);

}  // namespace kurvolin
