// Every call that a repair makes to the file system, made to fail in turn.
//
// Whatever fails, the input stays as it was, no temporary or truncated file is left in the
// folder, and an earlier output survives byte for byte with its permissions (where files
// have POSIX modes; Windows' read-only flag has tests of its own), unless the failure came
// after the move, when the whole new output stands. The repair says Written only when the
// output stands complete and flushed, and otherwise names the failure, so that the window
// shows its message, with the cause that the failing call gave.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "files/replace_file.hpp"
#include "repair/repair_plot.hpp"
#include "testing/faulty_os_files.hpp"
#include "testing/file_helpers.hpp"
#include "testing/os_file_by_name.hpp"
#include "testing/platform_skips.hpp"
#include "testing/plot_fixtures.hpp"
#include "testing/repair_test_helpers.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

namespace fs = std::filesystem;

constexpr OsCall kAllCalls[] = {
    OsCall::Open,        OsCall::Read,           OsCall::Stamp,        OsCall::Close,
    OsCall::Folder,      OsCall::Status,         OsCall::Access,       OsCall::Create,
    OsCall::Unnamed,     OsCall::Link,           OsCall::RemoveUnheld, OsCall::Write,
    OsCall::Sync,        OsCall::SetPermissions, OsCall::SetGroup,     OsCall::Rename,
    OsCall::Remove,      OsCall::SyncFolder,     OsCall::List,         OsCall::Random,
    OsCall::ProcessRuns,
};

const char* CallName(OsCall call) {
  switch (call) {
    case OsCall::Open:
      return "Open";
    case OsCall::Read:
      return "Read";
    case OsCall::Folder:
      return "Folder";
    case OsCall::Stamp:
      return "Stamp";
    case OsCall::Close:
      return "Close";
    case OsCall::Status:
      return "Status";
    case OsCall::Access:
      return "Access";
    case OsCall::Create:
      return "Create";
    case OsCall::Unnamed:
      return "Unnamed";
    case OsCall::Link:
      return "Link";
    case OsCall::RemoveUnheld:
      return "RemoveUnheld";
    case OsCall::Write:
      return "Write";
    case OsCall::Sync:
      return "Sync";
    case OsCall::SetPermissions:
      return "SetPermissions";
    case OsCall::SetGroup:
      return "SetGroup";
    case OsCall::Rename:
      return "Rename";
    case OsCall::Remove:
      return "Remove";
    case OsCall::SyncFolder:
      return "SyncFolder";
    case OsCall::List:
      return "List";
    case OsCall::Random:
      return "Random";
    case OsCall::ProcessRuns:
      return "ProcessRuns";
  }
  return "?";
}

// The cause each call fails with, as a system might give it there: together they are
// every cause that the window and the command line tell apart, bar those that the tests
// below and beside this one meet on real files (a folder, a device, a missing input, a
// file changed while it was read). List and ProcessRuns give none.
FileProblem CauseOf(OsCall call) {
  switch (call) {
    case OsCall::Open:
      return FileProblem::AccessDenied;
    case OsCall::Folder:
      return FileProblem::BadName;  // as Windows refuses a name with a double quote
    case OsCall::Status:
      return FileProblem::NameTooLong;
    case OsCall::Access:
      return FileProblem::ReadOnly;
    case OsCall::Create:
    case OsCall::Unnamed:
      return FileProblem::ReadOnlyDisk;
    case OsCall::Write:
      return FileProblem::TooLarge;  // the file size limit (ulimit -f) reached
    case OsCall::Link:
    case OsCall::Sync:
      return FileProblem::DiskFull;
    case OsCall::SetPermissions:
    case OsCall::SetGroup:
    case OsCall::RemoveUnheld:
      return FileProblem::AccessDenied;
    case OsCall::Rename:
    case OsCall::Remove:
      return FileProblem::InUse;  // as Windows refuses a file that another program holds
    case OsCall::Read:
    case OsCall::Stamp:
    case OsCall::Close:
    case OsCall::SyncFolder:
    case OsCall::List:
    case OsCall::Random:
    case OsCall::ProcessRuns:
      break;
  }
  return FileProblem::Other;
}

using CallCounts = std::array<int, kOsCallKinds>;

int& At(CallCounts& counts, OsCall call) { return counts[static_cast<std::size_t>(call)]; }
int At(const CallCounts& counts, OsCall call) { return counts[static_cast<std::size_t>(call)]; }

// --- The sweep ----------------------------------------------------------------------------

// Every run of the sweep corrects with 10 dB, so that the output differs from the input in
// more than the overlay.
const RepairSettings kSettings{true, true, "10"};

const std::string kReferenceIn =
    "IN;PA1270,6650;LBREF -20.0 dBm\x03PU;PA4300,6650;LBLOG 10 dB/\x03PU;";
const std::string kReferenceOut =
    "IN;PA1270,6650;LBREF -10.0 dBm\x03PU;PA4300,6650;LBLOG 10 dB/\x03PU;";
const std::string kTrace = "PA1270,1100;PD;PA1342,1133;PU;";

std::string Corrected(const std::string& body) {
  return body + ExpectedOverlay("-10", "-50", "-90") + std::string(kExpectedNote);
}

struct Scenario {
  std::string name;
  std::string input;
  std::string expected;
  bool earlier_output;
  // Whether the output is written into an unnamed file, or the system is made to refuse
  // one (as FAT and Windows do) and a named temporary takes its place.
  bool unnamed;
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

std::vector<Scenario> Scenarios() {
  // A short plot whose lines end in CR LF, which the reader leaves as they are; a long one
  // whose LF line ends it turns into CR LF in place; one of 16-bit units, decoded into a
  // text of its own.
  const std::string small_in = kReferenceIn + "\r\n" + kTrace + "\r\n";
  const std::string small_out = Corrected(kReferenceOut + "\r\n" + kTrace + "\r\n");
  const std::string long_in = kReferenceIn + "\n" + Repeated(kTrace + "\n", 200);
  const std::string long_out = Corrected(kReferenceOut + "\r\n" + Repeated(kTrace + "\r\n", 200));
  const std::string utf16_in =
      "\xFF\xFE" + Utf16(kReferenceIn + "\r\nPA30,30;LB\xE4\x03PU;\r\n" + kTrace + "\r\n");
  const std::string utf16_out =
      Corrected(kReferenceOut + "\r\nPA30,30;LB\xE4\x03PU;\r\n" + kTrace + "\r\n");
  struct Plot {
    const char* name;
    const std::string& in;
    const std::string& out;
  };
  const Plot plots[] = {
      {"Small", small_in, small_out}, {"Long", long_in, long_out}, {"Utf16", utf16_in, utf16_out}};
  std::vector<Scenario> scenarios;
  for (bool unnamed : {true, false}) {
    for (bool earlier : {false, true}) {
      for (const Plot& plot : plots) {
        scenarios.push_back(
            {std::string(plot.name) + (earlier ? "OverEarlier" : "") + (unnamed ? "" : "Named"),
             plot.in, plot.out, earlier, unnamed});
      }
    }
  }
  return scenarios;
}

const std::string kEarlier = "earlier output, which must survive every failed run\r\n";
constexpr unsigned kEarlierMode = 0640;
constexpr unsigned kInputMode = 0644;
constexpr mode_t kUmask = 022;

// What a run must give when any call of `call` fails, or that one and every later one.
//
// Some failures cost nothing, since every byte of the output is already certain when they
// happen, and telling the user that the file could not be made would be false:
// - a close: the input's, which was read to its end and found unchanged, and the
//   output's, which comes once it is flushed and under its final name;
// - an unnamed file refused: a named temporary takes its place;
// - the input's group refused to the new file, which then grants its group nothing;
// - the look for files that earlier runs left behind (the folder's identity included),
//   which only keeps the folder tidy.
// A failed open is an input that cannot be opened; a stamp of the input that cannot be
// taken leaves the input unproven, as a failed read does, while one of the output's name
// finds it leading nowhere, as a missing output does, and one of the new output itself,
// held under its name, only leaves it unnamed to a caller that keeps account of it. Every
// other failure, while reading or while writing, is one the user must be told of, with the
// cause the call gave; that includes the flush of the folder after the move, without which
// the new output, though it stands under its name now, may be gone after a power cut.
struct Stamps {
  // Which calls of Stamp look at the output's name, which at its folder, and which at the
  // new output.
  std::vector<int> of_output;
  std::vector<int> of_folder;
  std::vector<int> of_new_output;
  bool Free(int nth) const {
    for (const std::vector<int>* free : {&of_output, &of_folder, &of_new_output}) {
      if (std::find(free->begin(), free->end(), nth) != free->end()) return true;
    }
    return false;
  }
};

struct Expected {
  RepairStatus status;
  FileProblem problem;
  // The new output stands under its name, as a failure after the move leaves it.
  bool output_moved = status == RepairStatus::Written;
};

Expected OutcomeOfFailing(OsCall call, int nth, const Stamps& stamps) {
  switch (call) {
    case OsCall::Open:
      return {RepairStatus::NoInput, CauseOf(call)};
    case OsCall::Stamp:
      if (stamps.Free(nth)) return {RepairStatus::Written, FileProblem::None};
      return {RepairStatus::InputReadFailed, CauseOf(call)};
    case OsCall::Read:
      return {RepairStatus::InputReadFailed, CauseOf(call)};
    case OsCall::SyncFolder:
      return {RepairStatus::CouldNotCreate, CauseOf(call), true};
    case OsCall::Close:
    case OsCall::Unnamed:
    case OsCall::List:
    case OsCall::RemoveUnheld:
    case OsCall::ProcessRuns:
    case OsCall::SetGroup:
      return {RepairStatus::Written, FileProblem::None};
    default:
      return {RepairStatus::CouldNotCreate, CauseOf(call)};
  }
}

// When the nth call and every later one fail, the first of them that costs the output
// decides.
Expected OutcomeOfFailingFrom(OsCall call, int nth, const CallCounts& clean, const Stamps& stamps) {
  for (int m = nth; m <= At(clean, call); ++m) {
    const Expected outcome = OutcomeOfFailing(call, m, stamps);
    if (outcome.status != RepairStatus::Written) return outcome;
  }
  return {RepairStatus::Written, FileProblem::None};
}

// The platform's calls, except that an unnamed file is refused where the scenario asks,
// as a file system without them would.
class SweepOsFiles : public FaultyOsFiles {
 public:
  explicit SweepOsFiles(bool unnamed) : unnamed_(unnamed) {}
  FileProblem CreateUnnamedIn(const OsFolder& folder, OsHandle* handle) override {
    if (!unnamed_) {
      const FileProblem fault = Fails(OsCall::Unnamed);
      return fault != FileProblem::None ? fault : FileProblem::Other;
    }
    const FileProblem problem = FaultyOsFiles::CreateUnnamedIn(folder, handle);
    if (problem == FileProblem::None) new_output_ = *handle;
    return problem;
  }
  FileProblem CreateNewIn(const OsFolder& folder, const std::string& leaf,
                          OsHandle* handle) override {
    const FileProblem problem = FaultyOsFiles::CreateNewIn(folder, leaf, handle);
    if (problem == FileProblem::None) new_output_ = *handle;
    return problem;
  }
  FileProblem NameStampIn(const OsFolder& folder, const std::string& leaf,
                          OsFileStamp* stamp) override {
    const FileProblem problem = FaultyOsFiles::NameStampIn(folder, leaf, stamp);
    if (leaf == "trace_neu.plt") stamps_.of_output.push_back(Calls(OsCall::Stamp));
    return problem;
  }
  FileProblem OpenFolder(const std::string& folder, OsFolder* opened) override {
    const FileProblem problem = FaultyOsFiles::OpenFolder(folder, opened);
    if (problem == FileProblem::None) folder_ = opened->handle;
    return problem;
  }
  FileProblem Stamp(OsHandle handle, OsFileStamp* stamp) override {
    const FileProblem problem = FaultyOsFiles::Stamp(handle, stamp);
    if (handle == folder_) stamps_.of_folder.push_back(Calls(OsCall::Stamp));
    if (handle == new_output_) stamps_.of_new_output.push_back(Calls(OsCall::Stamp));
    return problem;
  }
  const Stamps& SeenStamps() const { return stamps_; }

 private:
  bool unnamed_;
  Stamps stamps_;
  OsHandle folder_ = kNoOsHandle;
  OsHandle new_output_ = kNoOsHandle;
};

class FaultSweepTest : public ::testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override { umask_ = ::umask(kUmask); }
  void TearDown() override { ::umask(umask_); }

  // A folder with the input and, where the scenario has one, the earlier output.
  void Prepare(const TempFolder& folder) const {
    WriteWholeFile(folder / "trace.plt", GetParam().input);
    fs::permissions(folder / "trace.plt", fs::perms(kInputMode), fs::perm_options::replace);
    if (GetParam().earlier_output) {
      WriteWholeFile(folder / "trace_neu.plt", kEarlier);
      fs::permissions(folder / "trace_neu.plt", fs::perms(kEarlierMode), fs::perm_options::replace);
    }
  }

  // Each run is one of its own, which looks for leftovers in a folder the first time.
  static RepairOutcome Run(const TempFolder& folder, OsFiles& faulty) {
    ForgetCleanedFoldersForTesting();
    ScopedOsFiles scope(faulty);
    return RepairPlotAt(folder / "trace.plt", kSettings);
  }

  // The folder after a run: the input as it was, and either the complete output or the
  // earlier one (or none) exactly as it was; nothing else. A complete output over an earlier
  // one has its permissions, less the group's where the earlier group was refused to it.
  void ExpectNothingLost(const TempFolder& folder, bool moved, bool group_refused = false) const {
    const Scenario& s = GetParam();
    EXPECT_EQ(ReadWholeFile(folder / "trace.plt"), s.input);
    if (HasPosixModes()) {
      EXPECT_EQ(ModeOf(folder / "trace.plt"), kInputMode);
    }
    const bool output_expected = moved || s.earlier_output;
    const std::set<std::string> names = output_expected
                                            ? std::set<std::string>{"trace.plt", "trace_neu.plt"}
                                            : std::set<std::string>{"trace.plt"};
    EXPECT_EQ(Entries(folder.Name()), names);
    if (!output_expected) return;
    if (moved) {
      EXPECT_EQ(ReadWholeFile(folder / "trace_neu.plt"), s.expected);
      if (HasPosixModes()) {
        const unsigned earlier_mode = group_refused ? kEarlierMode & ~0070u : kEarlierMode;
        const unsigned new_mode = group_refused ? 0604u : 0644u;
        EXPECT_EQ(ModeOf(folder / "trace_neu.plt"), s.earlier_output ? earlier_mode : new_mode);
      }
    } else {
      EXPECT_EQ(ReadWholeFile(folder / "trace_neu.plt"), kEarlier);
      if (HasPosixModes()) {
        EXPECT_EQ(ModeOf(folder / "trace_neu.plt"), kEarlierMode);
      }
    }
  }

  mode_t umask_ = 0;
};

TEST_P(FaultSweepTest, EveryFailingCallLosesNothing) {
  const Scenario& s = GetParam();

  // A run without faults tells how many calls of each kind a repair makes.
  CallCounts clean{};
  Stamps stamps;
  {
    TempFolder folder;
    Prepare(folder);
    SweepOsFiles counting(s.unnamed);
    const RepairOutcome outcome = Run(folder, counting);
    ASSERT_EQ(outcome.status, RepairStatus::Written);
    EXPECT_EQ(outcome.problem, FileProblem::None);
    EXPECT_EQ(outcome.output, folder / "trace_neu.plt");
    ExpectNothingLost(folder, true);
    for (OsCall call : kAllCalls) At(clean, call) = counting.Calls(call);
    stamps = counting.SeenStamps();
  }
  // Shown with any failure below: the calls a run makes are what the sweep walks through.
  std::string counts = "calls of a clean run:";
  for (OsCall call : kAllCalls) {
    counts += std::string(" ") + CallName(call) + " " + std::to_string(At(clean, call));
  }
  SCOPED_TRACE(counts);

  // What the expected outcomes above rely on.
  if (s.unnamed && At(clean, OsCall::Link) == 0) {
    GTEST_SKIP() << "this file system makes no unnamed files; the named scenarios cover it";
  }
  // Each kind of call the sweep below makes fail must be made; how often is the writer's
  // business. Only where the outcomes depend on it is a count pinned: the two closes (the
  // input's and the output's, neither of which costs the output), which calls the scenario
  // rules out, and that a clean run removes nothing.
  for (OsCall call : {OsCall::Open, OsCall::Folder, OsCall::Status, OsCall::Unnamed, OsCall::Random,
                      OsCall::List, OsCall::Stamp, OsCall::SetPermissions, OsCall::Write,
                      OsCall::Read, OsCall::Sync, OsCall::Rename, OsCall::SyncFolder}) {
    EXPECT_GE(At(clean, call), 1) << CallName(call) << " is never made";
  }
  EXPECT_EQ(At(clean, OsCall::Access) > 0, s.earlier_output);
  // The output takes the input's group, where files have one, whatever stood before it.
  EXPECT_EQ(At(clean, OsCall::SetGroup) > 0, HasPosixModes());
  EXPECT_EQ(At(clean, OsCall::Create) > 0, !s.unnamed);
  EXPECT_EQ(At(clean, OsCall::Link) > 0, s.unnamed);
  // The input's close comes first, then the temporary's, then its folder's.
  EXPECT_EQ(At(clean, OsCall::Close), 3);
  // The output's folder is opened once, and every step of the write goes through it.
  EXPECT_EQ(At(clean, OsCall::Folder), 1);
  // Only a failure removes anything; the cases below make Remove fail. No earlier run left
  // anything to clear away.
  EXPECT_EQ(At(clean, OsCall::Remove), 0);
  EXPECT_EQ(At(clean, OsCall::RemoveUnheld), 0);
  EXPECT_EQ(At(clean, OsCall::ProcessRuns), 0);
  // The output's name is looked at before the output is made and again before it takes
  // the name, its folder once for the leftovers; all these looks are among the stamps
  // swept. Who the new output is goes unasked, as this caller keeps no account of it.
  EXPECT_EQ(stamps.of_output.size(), 2u);
  EXPECT_EQ(stamps.of_folder.size(), 1u);
  EXPECT_EQ(stamps.of_new_output.size(), 0u);
  ASSERT_FALSE(HasFailure());

  for (OsCall call : kAllCalls) {
    for (bool from : {false, true}) {
      for (int nth = 1; nth <= At(clean, call); ++nth) {
        SCOPED_TRACE(std::string(from ? "every " : "only ") + CallName(call) + " from call " +
                     std::to_string(nth) + " of " + std::to_string(At(clean, call)) + " fails");
        TempFolder folder;
        Prepare(folder);
        SweepOsFiles faulty(s.unnamed);
        if (from) {
          faulty.FailFrom(call, nth, CauseOf(call));
        } else {
          faulty.FailNth(call, nth, CauseOf(call));
        }
        const RepairOutcome outcome = Run(folder, faulty);
        // The premise: the run came as far as the call chosen to fail, as the clean run did;
        // a run that never made it tested nothing.
        EXPECT_GE(faulty.Calls(call), nth) << "the failing call was never made";
        const Expected expected = from ? OutcomeOfFailingFrom(call, nth, clean, stamps)
                                       : OutcomeOfFailing(call, nth, stamps);
        EXPECT_EQ(outcome.status, expected.status);
        EXPECT_EQ(outcome.problem, expected.problem);
        // A failure says whether the new output stands under its name all the same.
        EXPECT_EQ(outcome.output_moved,
                  expected.status != RepairStatus::Written && expected.output_moved);
        ExpectNothingLost(folder, expected.output_moved, call == OsCall::SetGroup);
      }
    }
  }
}

// When the temporary file cannot be removed after a failure either, the system leaves no
// choice but to keep it; the run still fails, and the input and the earlier output still
// stand untouched. An unnamed file has nothing to remove until it got its name.
TEST_P(FaultSweepTest, AFailedRemovalAfterAFailureStillFails) {
  const Scenario& s = GetParam();
  if (s.unnamed) {
    TempFolder probe;
    OsHandle handle = kNoOsHandle;
    if (CreateUnnamed(PlatformOsFiles(), probe / "probe", &handle) != FileProblem::None) {
      GTEST_SKIP() << "this file system makes no unnamed files; the named scenarios cover it";
    }
    PlatformOsFiles().Close(handle);
  }
  struct Fault {
    OsCall call;
    int nth;
    bool named;  // the temporary file has a name by then
  };
  const Fault faults[] = {
      {OsCall::Write, 1, !s.unnamed}, {OsCall::SetPermissions, 1, !s.unnamed},
      {OsCall::Sync, 1, !s.unnamed},  {OsCall::Link, 1, false},
      {OsCall::Rename, 1, true},
  };
  for (const Fault& fault : faults) {
    if (fault.call == OsCall::Link && !s.unnamed) continue;
    SCOPED_TRACE(std::string(CallName(fault.call)) + " " + std::to_string(fault.nth) +
                 " fails, and so does the removal");
    TempFolder folder;
    Prepare(folder);
    SweepOsFiles faulty(s.unnamed);
    faulty.FailNth(fault.call, fault.nth, CauseOf(fault.call));
    faulty.FailFrom(OsCall::Remove, 1, CauseOf(OsCall::Remove));
    const RepairOutcome outcome = Run(folder, faulty);
    EXPECT_EQ(outcome.status, RepairStatus::CouldNotCreate);
    EXPECT_EQ(outcome.problem, CauseOf(fault.call));
    EXPECT_EQ(faulty.Calls(OsCall::Remove), fault.named ? 1 : 0);
    EXPECT_EQ(ReadWholeFile(folder / "trace.plt"), s.input);
    const std::set<std::string> left = Entries(folder.Name());
    std::vector<std::string> expected = {"trace.plt"};
    if (s.earlier_output) {
      expected.push_back("trace_neu.plt");
      EXPECT_EQ(ReadWholeFile(folder / "trace_neu.plt"), kEarlier);
      if (HasPosixModes()) {
        EXPECT_EQ(ModeOf(folder / "trace_neu.plt"), kEarlierMode);
      }
    }
    std::vector<std::string> others;
    for (const std::string& name : left) {
      if (std::find(expected.begin(), expected.end(), name) == expected.end()) {
        others.push_back(name);
      }
    }
    if (!fault.named) {
      EXPECT_TRUE(others.empty());
      continue;
    }
    // The one file left over is hidden, so that it does not clutter the user's folder, and
    // the next run clears it away once this process has gone.
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0][0], '.') << others[0];
  }
}

INSTANTIATE_TEST_SUITE_P(Plots, FaultSweepTest, ::testing::ValuesIn(Scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                           return info.param.name;
                         });

// --- Inputs that cannot be opened --------------------------------------------------------

// Should a repair ever open a FIFO and wait for a writer, this one comes along, writes a
// line and goes: the test then fails on a written output instead of hanging.
class FifoWriter {
 public:
  explicit FifoWriter(std::string name) : name_(std::move(name)), thread_([this] { Run(); }) {}
  ~FifoWriter() {
    stop_ = true;
    thread_.join();
  }
  FifoWriter(const FifoWriter&) = delete;
  FifoWriter& operator=(const FifoWriter&) = delete;

 private:
  void Run() {
    while (!stop_) {
      // Without a reader this open fails at once (ENXIO), so nothing blocks here.
      const int fd = ::open(name_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        static constexpr char kLine[] = "IN;\r\n";
        if (::write(fd, kLine, sizeof kLine - 1) < 0) {
          // The reader went away meanwhile; it saw the writer either way.
        }
        ::close(fd);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  std::string name_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

struct UnopenableCase {
  const char* name;
  // Makes the input under `name`; false with a reason when this system cannot.
  std::function<bool(const TempFolder& folder, const std::string& name, std::string* why)> make;
  bool fifo;  // the name leads to a FIFO
  FileProblem problem;
};

void PrintTo(const UnopenableCase& c, std::ostream* os) { *os << c.name; }

class UnopenableInputTest : public ::testing::TestWithParam<UnopenableCase> {};

TEST_P(UnopenableInputTest, EndsTheRunWithoutWritingAndSaysWhy) {
  const UnopenableCase& c = GetParam();
  TempFolder folder;
  const std::string input = folder / "trace.plt";
  std::string why;
  if (!c.make(folder, input, &why)) GTEST_SKIP() << why;
  // An earlier output shows that nothing touches the output's name either.
  WriteWholeFile(folder / "trace_neu.plt", kEarlier);
  fs::permissions(folder / "trace_neu.plt", fs::perms(kEarlierMode), fs::perm_options::replace);
  const std::set<std::string> before = Entries(folder.Name());

  // A writer that goes away would otherwise stop the test process.
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  FaultyOsFiles counting;
  RepairOutcome outcome;
  {
    std::unique_ptr<FifoWriter> writer;
    if (c.fifo) writer = std::make_unique<FifoWriter>(input);
    ScopedOsFiles scope(counting);
    outcome = RepairPlotAt(input, CorrectedBy("10"));
  }
  ::sigaction(SIGPIPE, &previous, nullptr);

  EXPECT_EQ(outcome.status, RepairStatus::NoInput);
  EXPECT_EQ(outcome.problem, c.problem);
  EXPECT_EQ(counting.Calls(OsCall::Read), 0);
  EXPECT_EQ(counting.Calls(OsCall::Status), 0);
  EXPECT_EQ(counting.Calls(OsCall::Create), 0);
  EXPECT_EQ(counting.Calls(OsCall::Unnamed), 0);
  EXPECT_EQ(counting.Calls(OsCall::Write), 0);
  EXPECT_EQ(counting.Calls(OsCall::Rename), 0);
  EXPECT_EQ(counting.Calls(OsCall::Remove), 0);
  EXPECT_EQ(Entries(folder.Name()), before);
  EXPECT_EQ(ReadWholeFile(folder / "trace_neu.plt"), kEarlier);
  if (HasPosixModes()) {
    EXPECT_EQ(ModeOf(folder / "trace_neu.plt"), kEarlierMode);
  }
}

bool MakeFifo(const std::string& name, std::string* why) {
  if (::mkfifo(name.c_str(), 0644) == 0) return true;
  *why = std::string("mkfifo: ") + std::strerror(errno);
  return false;
}

std::string UnopenableName(const ::testing::TestParamInfo<UnopenableCase>& info) {
  return std::string(info.param.name);
}

// What any system may hand over: nothing under the name, or a folder.
INSTANTIATE_TEST_SUITE_P(
    Inputs, UnopenableInputTest,
    ::testing::Values(
        UnopenableCase{"Missing",
                       [](const TempFolder&, const std::string&, std::string*) { return true; },
                       false, FileProblem::Missing},
        // The dialog returned the name, and the file went before the repair could read it.
        UnopenableCase{"RemovedAfterDialog",
                       [](const TempFolder&, const std::string& name, std::string*) {
                         WriteWholeFile(name, "IN;\r\n");
                         return fs::remove(name);
                       },
                       false, FileProblem::Missing},
        UnopenableCase{"Folder",
                       [](const TempFolder&, const std::string& name, std::string*) {
                         return fs::create_directory(name);
                       },
                       false, FileProblem::Folder}),
    UnopenableName);

// FIFOs, devices and symbolic links, which a Windows user cannot make.
INSTANTIATE_TEST_SUITE_P(
    SpecialFiles, UnopenableInputTest,
    ::testing::Values(
        UnopenableCase{"Fifo",
                       [](const TempFolder&, const std::string& name, std::string* why) {
                         return MakeFifo(name, why);
                       },
                       true, FileProblem::NotRegular},
        UnopenableCase{"LinkToFifo",
                       [](const TempFolder& folder, const std::string& name, std::string* why) {
                         if (!MakeFifo(folder / "fifo", why)) return false;
                         fs::create_symlink("fifo", name);
                         return true;
                       },
                       true, FileProblem::NotRegular},
        UnopenableCase{"DanglingLink",
                       [](const TempFolder&, const std::string& name, std::string* why) {
                         if (!IsPosixSystem()) {
                           *why = "a Windows user without privilege makes no symbolic links";
                           return false;
                         }
                         fs::create_symlink("nowhere.plt", name);
                         return true;
                       },
                       false, FileProblem::Missing},
        // Reads as an endless empty file; a real device might act on being opened.
        UnopenableCase{"CharacterDevice",
                       [](const TempFolder&, const std::string& name, std::string* why) {
                         if (!RunsAsRoot()) {
                           *why = "making a device needs root; this row is skipped";
                           return false;
                         }
                         if (::mknod(name.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0) {
                           return true;
                         }
                         *why = std::string("mknod: ") + std::strerror(errno) +
                                "; this row is skipped";
                         return false;
                       },
                       false, FileProblem::NotRegular}),
    UnopenableName);

}  // namespace
}  // namespace kurvolin
