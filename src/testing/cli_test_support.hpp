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

// A run whose first write fails with a full disk: in a folder of its own that holds the
// plot `plot_name`, a folder "out" and an earlier output `earlier`, with the plot on
// standard input too.
struct FullDiskRun {
  std::vector<std::string> arguments;
  std::string earlier;
  std::string said;  // the file's line on standard error, without the program's name
};

// Each run fails, says its line on standard error alone, and leaves the earlier output as
// it was and no temporary file behind.
void ExpectFullDiskLeavesTheEarlierOutput(const std::string& plot_name, const std::string& plot,
                                          const std::vector<FullDiskRun>& runs);

// Runs over the plot `plot_name`, which only its owner may read and write, in one folder of
// their own that holds a folder "out" too: each run is done, and every output it names is
// as private as the plot.
struct PrivateRun {
  std::vector<std::string> arguments;
  std::vector<std::string> outputs;
};
void ExpectOutputsAsPrivateAsThePlot(const std::string& plot_name, const std::string& plot,
                                     const std::vector<PrivateRun>& runs);

}  // namespace kurvolin
