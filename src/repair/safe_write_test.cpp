// A repair's output against its input: as private as the input, and never made from an
// input that changed while it was read.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "repair/repair_plot.hpp"
#include "testing/faulty_os_files.hpp"
#include "testing/file_helpers.hpp"
#include "testing/plot_fixtures.hpp"
#include "testing/repair_test_helpers.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

namespace fs = std::filesystem;

const std::string kEarlier = "earlier output\r\n";

class SafeWriteTest : public ::testing::Test {
 protected:
  void SetUp() override { umask_ = ::umask(022); }
  void TearDown() override { ::umask(umask_); }

  TempFolder folder_;
  const std::string input_ = folder_ / "trace.plt";
  const std::string output_ = folder_ / "trace_neu.plt";
  mode_t umask_ = 0;
};

TEST_F(SafeWriteTest, ANewOutputIsAsPrivateAsItsInput) {
  struct Case {
    unsigned input;
    mode_t mask;
    unsigned output;
  };
  const Case cases[] = {
      {0600, 022, 0600},
      {0644, 022, 0644},
      {0640, 022, 0640},
      {0666, 022, 0644},
      {0644, 077, 0600},
      {0664, 002, 0664},
      // The owner may always write the copy, so that the next run can replace it.
      {0444, 022, 0644},
      {0400, 022, 0600},
      // Only permission bits: no set-user-id or sticky bit reaches the copy.
      {04755, 022, 0755},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::oct << "input " << c.input << ", umask " << c.mask);
    fs::remove(output_);
    WriteWholeFile(input_, "IN;PA0,0;" + std::string(kAnnotations) + "\r\n");
    ASSERT_EQ(::chmod(input_.c_str(), c.input), 0);
    ::umask(c.mask);
    ASSERT_EQ(RepairPlotAt(input_, Uncorrected()).status, RepairStatus::Written);
    EXPECT_EQ(ModeOf(output_), c.output);
    ::chmod(input_.c_str(), 0644);
  }
}

// A plot made private after an earlier repair takes its repair's next output with it, and
// one that grants more than its output does leaves the output as narrow as it was.
TEST_F(SafeWriteTest, AnEarlierOutputKeepsItsModeAsFarAsTheInputGrantsIt) {
  struct Case {
    unsigned input;
    unsigned earlier;
    unsigned output;
  };
  const Case cases[] = {
      {0600, 0664, 0600}, {0640, 0664, 0640}, {0644, 0664, 0644}, {0640, 0604, 0600},
      {0666, 0600, 0600}, {0444, 0644, 0644}, {0400, 0660, 0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << std::oct << "input " << c.input << ", earlier " << c.earlier);
    WriteWholeFile(input_, "IN;" + std::string(kAnnotations) + "\r\n");
    ASSERT_EQ(::chmod(input_.c_str(), c.input), 0);
    WriteWholeFile(output_, kEarlier);
    ASSERT_EQ(::chmod(output_.c_str(), c.earlier), 0);
    ASSERT_EQ(RepairPlotAt(input_, Uncorrected()).status, RepairStatus::Written);
    EXPECT_EQ(ModeOf(output_), c.output);
    EXPECT_NE(ReadWholeFile(output_), kEarlier);
    ::chmod(input_.c_str(), 0644);
  }
}

// An input of several buffers' length, with an annotation the repair edits.
std::string LongInput() {
  std::string text = "IN;PA1270,6650;LBREF -20.0 dBm\x03PU;PA4300,6650;LBLOG 10 dB/\x03PU;\r\n";
  while (text.size() < 3 * 4096 + 100) text += "PA1270,1100;PD;PA1342,1133;PU;\r\n";
  text.resize(3 * 4096 + 100);
  return text;
}

// Changes the input just before its nth read of at most 4096 bytes, as another program
// might meanwhile.
class ChangingInput : public ReadsInPieces {
 public:
  ChangingInput(int nth, std::function<void()> change)
      : ReadsInPieces(4096), nth_(nth), change_(std::move(change)) {}
  FileProblem Read(OsHandle handle, char* bytes, std::size_t size, std::size_t* got) override {
    if (++reads == nth_ && change_) change_();
    return ReadsInPieces::Read(handle, bytes, size, got);
  }
  int reads = 0;

 private:
  int nth_;
  std::function<void()> change_;
};

struct Change {
  const char* what;
  // The input of 12388 bytes is read 4096, 4096, 4096, 100 and 0 bytes.
  int before_read;
  std::function<void(const std::string& input)> change;
};

// A clock that ticks in milliseconds gives writes within one tick the same time; a change
// by hand comes later than that.
void LaterThanATick() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

void Append(const std::string& name, const std::string& bytes) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(fd);
}

TEST_F(SafeWriteTest, AnInputThatChangesWhileReadIsAFailedRead) {
  const std::string input = LongInput();
  const Change changes[] = {
      {"truncated", 1,
       [](const std::string& name) { ASSERT_EQ(::truncate(name.c_str(), 1000), 0); }},
      {"truncated before the last bytes", 4,
       [](const std::string& name) { ASSERT_EQ(::truncate(name.c_str(), 3 * 4096 + 10), 0); }},
      {"grown", 2, [](const std::string& name) { Append(name, std::string(5000, 'x')); }},
      {"grown by a mark at the end", 5, [](const std::string& name) { Append(name, "\xFF\xFE"); }},
      {"grown by one byte before the first read", 1,
       [](const std::string& name) { Append(name, "x"); }},
      {"replaced by a file of the same bytes", 1,
       [](const std::string& name) {
         const std::string copy = name + ".new";
         fs::copy_file(name, copy);
         fs::rename(copy, name);
       }},
      {"rewritten in place at the same length", 2,
       [](const std::string& name) {
         LaterThanATick();
         std::string bytes = ReadWholeFile(name);
         bytes[5] = '#';
         WriteWholeFile(name, bytes);
       }},
      {"rewritten in place with the same bytes", 1,
       [](const std::string& name) {
         LaterThanATick();
         WriteWholeFile(name, ReadWholeFile(name));
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    WriteWholeFile(input_, input);
    WriteWholeFile(output_, kEarlier);
    ChangingInput os(c.before_read, [&] { c.change(input_); });
    RepairOutcome outcome;
    {
      ScopedOsFiles scope(os);
      outcome = RepairPlotAt(input_, CorrectedBy("10"));
    }
    ASSERT_GE(os.reads, c.before_read);
    EXPECT_EQ(outcome.status, RepairStatus::InputReadFailed);
    EXPECT_EQ(outcome.problem, FileProblem::Changed);
    EXPECT_EQ(ReadWholeFile(output_), kEarlier);
    EXPECT_EQ(Entries(folder_.Name()), (std::set<std::string>{"trace.plt", "trace_neu.plt"}));
  }
  // The premise: left alone, the same input is read in five reads and written.
  WriteWholeFile(input_, input);
  ChangingInput os(0, nullptr);
  {
    ScopedOsFiles scope(os);
    EXPECT_EQ(RepairPlotAt(input_, CorrectedBy("10")).status, RepairStatus::Written);
  }
  EXPECT_EQ(os.reads, 5);
  EXPECT_NE(ReadWholeFile(output_), kEarlier);
}

TEST_F(SafeWriteTest, AnInputWithoutEndIsReadOneByteBeyondItsLength) {
  // A regular file that never ends, as some special file systems offer one.
  struct Endless : FaultyOsFiles {
    FileProblem Read(OsHandle, char* bytes, std::size_t size, std::size_t* got) override {
      std::fill(bytes, bytes + size, 'x');
      handed += size;
      *got = size;
      return FileProblem::None;
    }
    std::uint64_t handed = 0;
  } os;
  WriteWholeFile(input_, std::string(10000, 'x'));
  WriteWholeFile(output_, kEarlier);
  {
    ScopedOsFiles scope(os);
    const RepairOutcome outcome = RepairPlotAt(input_, Uncorrected());
    EXPECT_EQ(outcome.status, RepairStatus::InputReadFailed);
    EXPECT_EQ(outcome.problem, FileProblem::Changed);
  }
  // The file yields its length and one byte more, which shows that it did not end.
  EXPECT_EQ(os.handed, 10001u);
  EXPECT_EQ(ReadWholeFile(output_), kEarlier);
}

// The smallest screen the repair writes: one that prints its reference level and scale.
constexpr std::string_view kScreen =
    "IN;PA1270,6650;LBREF -20.0 dBm\x03PU;PA4300,6650;LBLOG 10 dB/\x03PU;\r\n";

// A double quote is a letter of a name here: wherever it stands, the output is the input's
// own name with its ending, in the input's own folder, and no file of a name cut at the
// quote, or of a folder without it, is touched.
TEST(QuotedNameTest, TheOutputIsNamedAfterTheWholeName) {
  struct Case {
    const char* input;   // within the test folder
    const char* output;  // the same
  };
  const Case cases[] = {
      {"trace\"2.plt", "trace\"2_neu.plt"},
      {"\"trace.plt", "\"trace_neu.plt"},
      {"trace.plt\"", "trace.plt\"_neu.plt"},
      {"\"trace.plt\"", "\"trace.plt\"_neu.plt"},
      {"\"", "\"_neu.plt"},
      {"\"sub/x.plt", "\"sub/x_neu.plt"},
      {"sub\"/x.plt", "sub\"/x_neu.plt"},
      {"sub/\"x.plt", "sub/\"x_neu.plt"},
      {"sub/x\".plt", "sub/x\"_neu.plt"},
  };
  // What a name cut at a quote, or stripped of its leading one, would lead to instead.
  const char* const unrelated[] = {"trace_neu.plt", "_neu.plt", "sub/x_neu.plt", "x_neu.plt"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    TempFolder folder;
    for (const char* sub : {"sub", "\"sub", "sub\""}) fs::create_directory(folder / sub);
    for (const char* name : unrelated) WriteWholeFile(folder / name, kEarlier);
    WriteWholeFile(folder / c.input, kScreen);
    const std::set<std::string> before = Entries(folder.Name());
    const RepairOutcome outcome = RepairPlotAt(folder / c.input, Uncorrected());
    EXPECT_EQ(outcome.status, RepairStatus::Written);
    EXPECT_EQ(outcome.output, folder / c.output);
    EXPECT_NE(ReadWholeFile(folder / c.output), kEarlier);
    for (const char* name : unrelated) EXPECT_EQ(ReadWholeFile(folder / name), kEarlier) << name;
    std::set<std::string> expected = before;
    const std::string top = fs::path(c.output).begin()->string();
    expected.insert(top);
    EXPECT_EQ(Entries(folder.Name()), expected);
  }
}

// A plot reached through a folder link that another program turns to another folder while
// the repair writes: the output goes whole beside the plot that was read, and the other
// folder's file of the output's name stays as it was.
TEST(FolderLinkTest, ALinkTurnedWhileTheOutputIsWrittenLeavesTheOtherFolderAlone) {
  TempFolder folder;
  ASSERT_TRUE(fs::create_directory(folder / "A"));
  ASSERT_TRUE(fs::create_directory(folder / "B"));
  WriteWholeFile(folder / "A/x.plt", kScreen);
  WriteWholeFile(folder / "B/x.plt", kScreen);
  WriteWholeFile(folder / "B/x_neu.plt", kEarlier);
  fs::create_directory_symlink("A", folder / "cur");
  ActingOsFiles turning(OsCall::Write, [&] {
    fs::create_directory_symlink("B", folder / "cur.new");
    fs::rename(folder / "cur.new", folder / "cur");
  });
  RepairOutcome outcome;
  {
    ScopedOsFiles scope(turning);
    outcome = RepairPlotAt(folder / "cur/x.plt", Uncorrected());
  }
  ASSERT_TRUE(turning.acted());
  EXPECT_EQ(outcome.status, RepairStatus::Written);
  EXPECT_EQ(fs::read_symlink(folder / "cur"), "B") << "the premise: the link was turned";
  EXPECT_TRUE(ReadWholeFile(folder / "A/x_neu.plt").starts_with(kScreen));
  EXPECT_EQ(ReadWholeFile(folder / "B/x_neu.plt"), kEarlier);
  EXPECT_EQ(Entries(folder / "A"), (std::set<std::string>{"x.plt", "x_neu.plt"}));
  EXPECT_EQ(Entries(folder / "B"), (std::set<std::string>{"x.plt", "x_neu.plt"}));
}

}  // namespace
}  // namespace kurvolin
