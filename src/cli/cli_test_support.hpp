// What the command-line program's tests share: a folder of their own to run in, what lies
// in it afterwards, and a run whose file calls go where the test says.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "files/os_file.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {

// Runs in a folder of its own as its current folder, so that names and messages read as a
// user in that folder sees them.
class InFolder {
 public:
  InFolder() : before_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder_.Name());
  }
  ~InFolder() { std::filesystem::current_path(before_); }
  InFolder(const InFolder&) = delete;
  InFolder& operator=(const InFolder&) = delete;

 private:
  TempFolder folder_;
  std::filesystem::path before_;
};

// Every file below `folder`, as "sub/name", folders themselves left out.
std::set<std::string> FilesBelow(const std::string& folder);

struct StreamsOfRun {
  int status = -1;
  std::string out;
  std::string err;
};

// One run of the program with `input` on standard input (a pipe, as far as the program
// can tell) and every file call through `files`.
StreamsOfRun RunThrough(OsFiles& files, const std::vector<std::string>& arguments,
                        const std::string& input);

}  // namespace kurvolin
