// For tests: the seam's calls on a folder's files by a whole name, each with the name's
// folder opened for that one call alone. The programs never call them: a replacement holds
// its folder open through all of its calls instead, so that a link on the way turned
// meanwhile cannot send one of them elsewhere. Rename moves within one folder only.
#pragma once

#include <string>
#include <vector>

#include "files/os_file.hpp"

namespace kurvolin {

FileProblem MayWrite(OsFiles& os, const std::string& name);
FileProblem CreateNew(OsFiles& os, const std::string& name, OsHandle* handle);
FileProblem CreateUnnamed(OsFiles& os, const std::string& name, OsHandle* handle);
FileProblem LinkUnnamed(OsFiles& os, OsHandle handle, const std::string& name);
FileProblem RemoveUnheld(OsFiles& os, const std::string& name);
FileProblem Rename(OsFiles& os, const std::string& from, const std::string& to);
FileProblem Remove(OsFiles& os, const std::string& name);
FileProblem SyncFolder(OsFiles& os, const std::string& name);
std::vector<std::string> FolderEntries(OsFiles& os, const std::string& name);

}  // namespace kurvolin
