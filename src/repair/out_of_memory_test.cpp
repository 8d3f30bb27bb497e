// Memory that runs out in the middle of a repair, and exceptions from below it.
//
// The program's allocator fails where the test says (testing/failing_allocator.hpp). Only
// allocations of at least kLarge bytes count: the plot's own text and its copies, which
// are what a large plot makes too large, and not the small names and buffers around it.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <new>
#include <set>
#include <stdexcept>
#include <string>

#include "repair/repair_plot.hpp"
#include "testing/failing_allocator.hpp"
#include "testing/faulty_os_files.hpp"
#include "testing/file_helpers.hpp"
#include "testing/plot_fixtures.hpp"
#include "testing/repair_test_helpers.hpp"
#include "testing/temp_folder.hpp"

namespace {

constexpr std::size_t kLarge = 64 * 1024;

// One thread allocates while the rule is set; nothing else runs during a repair.
long large_allocations = 0;
long fail_at = 0;  // 0: none
bool fail_later_too = false;

bool LargeAllocationFails(std::size_t size) {
  if (size < kLarge) return false;
  ++large_allocations;
  return fail_at != 0 &&
         (large_allocations == fail_at || (fail_later_too && large_allocations > fail_at));
}

}  // namespace

namespace kurvolin {
namespace {

namespace fs = std::filesystem;

// The calls of another OsFiles, with the files that stand open after them: whatever a run
// opens or creates, it closes again, however it ends.
class OpenFiles : public FaultyOsFiles {
 public:
  explicit OpenFiles(OsFiles& real = PlatformOsFiles()) : FaultyOsFiles(real) {}
  FileProblem OpenForReading(const std::string& name, OsHandle* handle) override {
    return Opened(FaultyOsFiles::OpenForReading(name, handle), handle);
  }
  FileProblem OpenFolder(const std::string& folder, OsFolder* opened) override {
    return Opened(FaultyOsFiles::OpenFolder(folder, opened), &opened->handle);
  }
  FileProblem CreateNewIn(const OsFolder& folder, const std::string& leaf,
                          OsHandle* handle) override {
    return Opened(FaultyOsFiles::CreateNewIn(folder, leaf, handle), handle);
  }
  FileProblem CreateUnnamedIn(const OsFolder& folder, OsHandle* handle) override {
    return Opened(FaultyOsFiles::CreateUnnamedIn(folder, handle), handle);
  }
  FileProblem Close(OsHandle handle) override {
    open_.erase(handle);
    return FaultyOsFiles::Close(handle);
  }
  const std::set<OsHandle>& OpenHandles() const { return open_; }

 private:
  FileProblem Opened(FileProblem problem, const OsHandle* handle) {
    if (problem == FileProblem::None) open_.insert(*handle);
    return problem;
  }
  std::set<OsHandle> open_;
};

// The large allocations of one repair, counted, with the chosen ones made to fail.
RepairOutcome RepairFailing(OsFiles& files, const std::string& input,
                            const RepairSettings& settings, long at, bool later_too,
                            long* counted = nullptr) {
  ScopedOsFiles scope(files);
  large_allocations = 0;
  fail_at = at;
  fail_later_too = later_too;
  SetAllocationRule(&LargeAllocationFails);
  const RepairOutcome outcome = RepairPlotAt(input, settings);
  SetAllocationRule(nullptr);
  if (counted != nullptr) *counted = large_allocations;
  return outcome;
}

// A capture with a long trace and a long label at its end, some hundred KiB: several
// times kLarge. With CR LF line ends the text fits the size taken from the file; with LF
// alone, each of which becomes CR LF, it outgrows that size as its lines are ended.
std::string LongPlot(const std::string& line_end) {
  std::string plot = Fixture("CaptureCorrected").input;
  plot += Repeated("PA1270,1100;PD;PA1342,1133,1414,1098;PU;" + line_end, 5000);
  plot += "PA1270,700;LB" + std::string(100000, 'A') + "\x03PU;";
  return plot;
}

class OutOfMemoryTest : public ::testing::Test {
 protected:
  void Prepare(const std::string& text) {
    plot_ = text;
    WriteWholeFile(input_, plot_);
    WriteWholeFile(output_, "earlier output");
  }

  // Nothing written, the earlier output as it was, and both files closed.
  void ExpectNothingWritten(const OpenFiles& files) {
    EXPECT_EQ(ReadWholeFile(input_), plot_);
    EXPECT_EQ(ReadWholeFile(output_), "earlier output");
    EXPECT_EQ(Entries(folder_.Name()), (std::set<std::string>{"trace.plt", "trace_neu.plt"}));
    EXPECT_TRUE(files.OpenHandles().empty()) << files.OpenHandles().size() << " files left open";
  }

  const RepairSettings settings_ = CorrectedBy("10");
  TempFolder folder_;
  const std::string input_ = folder_ / "trace.plt";
  const std::string output_ = folder_ / "trace_neu.plt";
  std::string plot_;
};

// Memory that runs short at any of the plot's large allocations, once or for good: the run
// says so and writes nothing.
TEST_F(OutOfMemoryTest, EveryLargeAllocationThatFailsIsReported) {
  for (const char* line_end : {"\r\n", "\n"}) {
    SCOPED_TRACE(std::string(line_end) == "\n" ? "LF line ends" : "CR LF line ends");
    Prepare(LongPlot(line_end));
    long clean = 0;
    OpenFiles files;
    ASSERT_EQ(RepairFailing(files, input_, settings_, 0, false, &clean).status,
              RepairStatus::Written);
    const std::string expected = ReadWholeFile(output_);
    // The premise: the plot is large enough to count, and LF line ends make the text grow.
    ASSERT_GE(clean, std::string(line_end) == "\n" ? 2 : 1);
    ASSERT_GT(expected.size(), plot_.size());
    for (bool later_too : {true, false}) {
      for (long at = 1; at <= clean; ++at) {
        SCOPED_TRACE(std::string(later_too ? "from " : "only ") + "large allocation " +
                     std::to_string(at) + " of " + std::to_string(clean));
        WriteWholeFile(output_, "earlier output");
        const RepairOutcome outcome = RepairFailing(files, input_, settings_, at, later_too);
        EXPECT_EQ(outcome.status, RepairStatus::OutOfMemory);
        EXPECT_EQ(outcome.problem, FileProblem::None);
        ExpectNothingWritten(files);
      }
    }
    // Memory enough again, the same run succeeds.
    EXPECT_EQ(RepairFailing(files, input_, settings_, 0, false).status, RepairStatus::Written);
    EXPECT_EQ(ReadWholeFile(output_), expected);
  }
}

// An exception from the file calls themselves ends the run as its failure, with both files
// closed and the temporary output gone: memory as OutOfMemory, anything else as an
// output that could not be made.
TEST_F(OutOfMemoryTest, ExceptionsFromBelowEndTheRunOnly) {
  Prepare(LongPlot("\r\n"));
  struct Case {
    const char* name;
    OsCall call;
    bool memory;
    RepairStatus outcome;
    FileProblem problem;
  };
  const Case cases[] = {
      {"memory while reading", OsCall::Read, true, RepairStatus::OutOfMemory, FileProblem::None},
      {"memory while writing", OsCall::Write, true, RepairStatus::OutOfMemory, FileProblem::None},
      {"another while reading", OsCall::Read, false, RepairStatus::CouldNotCreate,
       FileProblem::Other},
      {"another while writing", OsCall::Write, false, RepairStatus::CouldNotCreate,
       FileProblem::Other},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActingOsFiles throwing(c.call, [memory = c.memory] {
      if (memory) throw std::bad_alloc();
      throw std::runtime_error("a failure no file call reports this way");
    });
    OpenFiles files(throwing);
    RepairOutcome outcome;
    {
      ScopedOsFiles scope(files);
      outcome = RepairPlotAt(input_, settings_);
    }
    ASSERT_TRUE(throwing.Acted());
    EXPECT_EQ(outcome.status, c.outcome);
    EXPECT_EQ(outcome.problem, c.problem);
    ExpectNothingWritten(files);
  }
}

}  // namespace
}  // namespace kurvolin
