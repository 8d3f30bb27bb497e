// A repair killed at random moments: the output is always the earlier one or the complete
// new one, and the next completed run leaves no temporary file behind.
//
// KURVOLIN_CRASH_KILLS sets the number of kills (40 by default; 400 make a thorough run),
// KURVOLIN_CRASH_SEED the seed of the moments, which a failure names for its rerun.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/replace_file.hpp"
#include "repair/repair_plot.hpp"
#include "testing/faulty_os_files.hpp"
#include "testing/file_helpers.hpp"
#include "testing/plot_fixtures.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t kPlotSize = 20u << 20;
const std::string kEarlier = "earlier output\r\n";

std::uint64_t FromEnvironment(const char* name, std::uint64_t otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : otherwise;
}

std::string LargePlot() {
  std::string plot = "IN;PA1270,6650;LBREF -20.0 dBm\x03PU;PA4300,6650;LBLOG 10 dB/\x03PU;\r\n";
  plot.reserve(kPlotSize + 64);
  while (plot.size() < kPlotSize) plot += "PA1270,1100;PD;PA1342,1133;PU;\r\n";
  return plot;
}

// Starts a repair of `input` in a process of its own; with `named` it is made to write a
// named temporary, as on a file system without unnamed files.
pid_t StartRepair(const std::string& input, bool named) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  FaultyOsFiles os;
  if (named) os.FailFrom(OsCall::Unnamed, 1);
  ScopedOsFiles scope(os);
  const RepairOutcome outcome = RepairPlotAt(input, CorrectedBy("10"));
  ::_exit(outcome.status == RepairStatus::Written ? 0 : 1);
}

// True when the child ended by itself with success.
bool Finished(pid_t child) {
  int status = 0;
  if (::waitpid(child, &status, 0) != child) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::vector<std::string> Temporaries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    std::uint64_t process = 0;
    if (IsTemporaryFileName(name, &process)) names.push_back(name);
  }
  return names;
}

// How many temporaries stand in the folder that are not among `before`.
std::size_t NewTemporaries(const std::string& folder, const std::vector<std::string>& before) {
  std::size_t count = 0;
  for (const std::string& name : Temporaries(folder)) {
    if (std::find(before.begin(), before.end(), name) == before.end()) ++count;
  }
  return count;
}

TEST(CrashTest, AKilledRepairLeavesTheEarlierOutputOrTheWholeNewOne) {
  const std::uint64_t kills = FromEnvironment("KURVOLIN_CRASH_KILLS", 40);
  const std::uint64_t seed = FromEnvironment("KURVOLIN_CRASH_SEED", std::random_device{}());
  SCOPED_TRACE(std::to_string(kills) +
               " kills; rerun with KURVOLIN_CRASH_SEED=" + std::to_string(seed));
  std::mt19937_64 random(seed);

  TempFolder folder;
  const std::string input = folder / "trace.plt";
  const std::string output = folder / "trace_neu.plt";
  const std::string plot = LargePlot();
  WriteWholeFile(input, plot);

  // The output a completed run gives, and how long a run takes.
  std::string expected;
  Clock::duration run_time{};
  {
    TempFolder scratch;
    WriteWholeFile(scratch / "trace.plt", plot);
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(Finished(StartRepair(scratch / "trace.plt", false)));
    run_time = Clock::now() - start;
    expected = ReadWholeFile(scratch / "trace_neu.plt");
  }
  ASSERT_GT(expected.size(), plot.size());
  const std::string run_ms =
      std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(run_time).count());

  WriteWholeFile(output, kEarlier);
  std::uint64_t killed = 0;
  std::uint64_t new_outputs = 0;
  std::uint64_t left_temporary = 0;
  // A little beyond a whole run, so that some runs complete and later kills meet a new
  // output to keep; the moments spread over reading, repairing, writing and renaming alike.
  std::uniform_int_distribution<std::int64_t> moment(
      0, std::chrono::duration_cast<std::chrono::microseconds>(run_time).count() * 6 / 5);
  // Every fourth kill waits for the named temporary file to appear and then hits the
  // writing itself, which is short beside the reading of so large a plot.
  std::uniform_int_distribution<std::int64_t> while_writing(0, 20000);
  for (std::uint64_t kill = 0; kill < kills; ++kill) {
    const bool named = kill % 2 == 1;
    const bool late = kill % 4 == 3;
    const std::vector<std::string> before = Temporaries(folder.Name());
    const pid_t child = StartRepair(input, named);
    ASSERT_GT(child, 0);
    if (late) {
      const Clock::time_point give_up = Clock::now() + 2 * run_time;
      // Files of earlier kills stand until this run clears them away: only a new one counts.
      while (NewTemporaries(folder.Name(), before) == 0 && Clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      std::this_thread::sleep_for(std::chrono::microseconds(while_writing(random)));
    } else {
      std::this_thread::sleep_for(std::chrono::microseconds(moment(random)));
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status)) {
      ++killed;
    } else {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "kill " << kill;
    }
    // Left until the next run clears it away; the run itself may have cleared earlier ones.
    left_temporary += NewTemporaries(folder.Name(), before);
    const std::string now = ReadWholeFile(output);
    if (now == expected) {
      ++new_outputs;
      // Each kill meets an earlier output that differs from the new one.
      WriteWholeFile(output, kEarlier);
    } else {
      ASSERT_EQ(now, kEarlier) << "kill " << kill << ": neither the earlier nor the new output";
    }
  }
  // The premise: the kills did fall inside runs, and some while a temporary file stood.
  const std::string tally = std::to_string(killed) + " runs killed, " +
                            std::to_string(left_temporary) + " kills left a temporary file, " +
                            std::to_string(new_outputs) +
                            " runs left the new output; one run takes " + run_ms + " ms";
  EXPECT_GT(killed, 0u) << tally;
  if (kills >= 4) {
    EXPECT_GT(left_temporary, 0u) << tally;
  }
  EXPECT_EQ(ReadWholeFile(input), plot);

  ASSERT_TRUE(Finished(StartRepair(input, false)));
  EXPECT_EQ(ReadWholeFile(output), expected);
  EXPECT_TRUE(Temporaries(folder.Name()).empty());
  EXPECT_EQ(Entries(folder.Name()), (std::set<std::string>{"trace.plt", "trace_neu.plt"}));
}

}  // namespace
}  // namespace kurvolin
