/*
 * Calls the program as a function, with strings as its streams, and lists the files it left.
 */
#include "cli/cli_test_support.hpp"

#include <sstream>

#include "cli/run_cli.hpp"
#include "testing/faulty_os_files.hpp"

namespace kurvolin {

std::set<std::string> FilesBelow(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_directory()) {
      // Forward slashes on every system and the set's sorting let one expected list match,
      // whatever order the walk takes.
      names.insert(std::filesystem::relative(entry.path(), folder).generic_string());
    }
  }
  return names;
}

StreamsOfRun RunThrough(OsFiles& files, const std::vector<std::string>& arguments,
                        const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  StreamsOfRun run;
  {
    // The block ends this scope as soon as RunCli returns, before the streams are copied out.
    ScopedOsFiles scope(files);
    run.status = RunCli(arguments, out, err, StandardInput{&in, nullptr, nullptr});
  }
  run.out = out.str();
  run.err = err.str();
  return run;
}

}  // namespace kurvolin
