// A repair's output against its input: as private as the input, never made from an input
// that changed while it was read, named after the whole name and written beside the plot
// that was read. The file layer's tests hold every case of the read and of the modes; the
// two here show that the repair hands its input to both.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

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

// The smallest screen the repair writes: one that prints its reference level and scale.
const std::string kScreen = "IN;" + std::string(kAnnotations) + "\r\n";

class SafeWriteTest : public ::testing::Test {
 protected:
  void SetUp() override { umask_ = ::umask(022); }
  void TearDown() override { ::umask(umask_); }

  TempFolder folder_;
  const std::string input_ = folder_ / "trace.plt";
  const std::string output_ = folder_ / "trace_neu.plt";
  mode_t umask_ = 0;
};

// The input's permissions are the model of its output's: a private plot keeps its repair
// private, over an earlier output that granted more.
TEST_F(SafeWriteTest, TheOutputIsAsPrivateAsItsInput) {
  WriteWholeFile(input_, kScreen);
  ASSERT_EQ(::chmod(input_.c_str(), 0600), 0);
  WriteWholeFile(output_, kEarlier);
  ASSERT_EQ(::chmod(output_.c_str(), 0664), 0);
  ASSERT_EQ(RepairPlotAt(input_, Uncorrected()).status, RepairStatus::Written);
  EXPECT_EQ(ModeOf(output_), 0600u);
  EXPECT_NE(ReadWholeFile(output_), kEarlier);
}

// An input of several buffers' length, with an annotation the repair edits.
std::string LongInput() {
  std::string text = kScreen;
  while (text.size() < 3 * 4096 + 100) text += "PA1270,1100;PD;PA1342,1133;PU;\r\n";
  text.resize(3 * 4096 + 100);
  return text;
}

// An input that changes in the middle of its read is a read that failed for that reason,
// and the earlier output stays.
TEST_F(SafeWriteTest, AnInputThatChangesWhileReadIsAFailedRead) {
  const std::string input = LongInput();
  WriteWholeFile(input_, input);
  WriteWholeFile(output_, kEarlier);
  ChangingFile os(2, [&] {
    std::ofstream out(input_, std::ios::binary | std::ios::app);
    out << std::string(5000, 'x');
  });
  RepairOutcome outcome;
  {
    ScopedOsFiles scope(os);
    outcome = RepairPlotAt(input_, CorrectedBy("10"));
  }
  ASSERT_GE(os.reads, 2);
  EXPECT_EQ(outcome.status, RepairStatus::InputReadFailed);
  EXPECT_EQ(outcome.problem, FileProblem::Changed);
  EXPECT_EQ(ReadWholeFile(output_), kEarlier);
  EXPECT_EQ(Entries(folder_.Name()), (std::set<std::string>{"trace.plt", "trace_neu.plt"}));
  // The premise: left alone, the same input is read in five reads and written.
  WriteWholeFile(input_, input);
  ChangingFile unchanged(0, nullptr);
  {
    ScopedOsFiles scope(unchanged);
    EXPECT_EQ(RepairPlotAt(input_, CorrectedBy("10")).status, RepairStatus::Written);
  }
  EXPECT_EQ(unchanged.reads, 5);
  EXPECT_NE(ReadWholeFile(output_), kEarlier);
}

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
  ASSERT_TRUE(turning.Acted());
  EXPECT_EQ(outcome.status, RepairStatus::Written);
  EXPECT_EQ(fs::read_symlink(folder / "cur"), "B") << "the premise: the link was turned";
  EXPECT_TRUE(ReadWholeFile(folder / "A/x_neu.plt").starts_with(kScreen));
  EXPECT_EQ(ReadWholeFile(folder / "B/x_neu.plt"), kEarlier);
  EXPECT_EQ(Entries(folder / "A"), (std::set<std::string>{"x.plt", "x_neu.plt"}));
  EXPECT_EQ(Entries(folder / "B"), (std::set<std::string>{"x.plt", "x_neu.plt"}));
}

}  // namespace
}  // namespace kurvolin
