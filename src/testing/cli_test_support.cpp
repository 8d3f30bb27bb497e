/*
 * Runs the command-line program inside the test's own process, by calling RunCli with streams held
 * in memory, and compares its streams, status and files with what the test expects. RunThrough
 * puts the caller's file calls in force around RunCli alone, so its result is gathered after that
 * scope has ended. The full-disk check gives each row a fresh folder and a fresh fault counter,
 * while the privacy check runs its rows one after another over the same plot.
 */
#include "testing/cli_test_support.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/run_cli.hpp"
#include "testing/faulty_os_files.hpp"
#include "testing/file_helpers.hpp"

namespace kurvolin {

std::set<std::string> FilesBelow(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // An empty folder leaves no trace in the set, so a check that makes "out" need not list it.
    if (!entry.is_directory()) {
      // Below ".", an entry "./out/a.plt" becomes "out/a.plt", with forward slashes on every
      // platform.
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
    ScopedOsFiles scope(files);
    run.status = RunCli(arguments, out, err, StandardInput{&in, nullptr, nullptr});
  }
  run.out = out.str();
  run.err = err.str();
  return run;
}

void ExpectFullDiskLeavesTheEarlierOutput(const std::string& plot_name, const std::string& plot,
                                          const std::vector<FullDiskRun>& runs) {
  for (const FullDiskRun& row : runs) {
    const std::string shown = ::testing::PrintToString(row.arguments);
    InFolder folder;
    WriteWholeFile(plot_name, plot);
    std::filesystem::create_directory("out");
    WriteWholeFile(row.earlier, "earlier");
    FaultyOsFiles faulty;
    faulty.FailNth(OsCall::Write, 1, FileProblem::DiskFull);
    const StreamsOfRun run = RunThrough(faulty, row.arguments, plot);
    // Shows that the run got as far as a write; a run refused earlier could fail too and would
    // prove nothing about a full disk.
    EXPECT_GE(faulty.Calls(OsCall::Write), 1) << shown;
    EXPECT_EQ(run.status, kExitFileFailed) << shown;
    EXPECT_EQ(run.out, "") << shown;
    EXPECT_EQ(run.err, "kurvolin-cli: " + row.said + "\n") << shown;
    EXPECT_EQ(ReadWholeFile(row.earlier), "earlier") << shown;
    EXPECT_EQ(FilesBelow("."), (std::set<std::string>{plot_name, row.earlier})) << shown;
  }
}

void ExpectOutputsAsPrivateAsThePlot(const std::string& plot_name, const std::string& plot,
                                     const std::vector<PrivateRun>& runs) {
  InFolder folder;
  WriteWholeFile(plot_name, plot);
  std::filesystem::permissions(
      plot_name, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  std::filesystem::create_directory("out");
  for (const PrivateRun& run : runs) {
    const std::string shown = ::testing::PrintToString(run.arguments);
    std::ostringstream out;
    std::ostringstream err;
    // A run that fails ends the whole function here, so the rows after it are not tried.
    ASSERT_EQ(RunCli(run.arguments, out, err), kExitDone) << shown << ": " << err.str();
    for (const std::string& output : run.outputs) {
      // The mask keeps the bits of group and others: 0640 & 077 leaves 040 and fails, 0600 leaves
      // 0.
      EXPECT_EQ(ModeOf(output) & 077, 0u) << shown << ": " << output;
    }
  }
}

}  // namespace kurvolin
