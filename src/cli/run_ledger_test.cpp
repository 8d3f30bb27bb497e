#include "cli/run_ledger.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "files/read_file.hpp"
#include "repair/plot_kind.hpp"
#include "testing/cli_test_support.hpp"
#include "testing/file_helpers.hpp"
#include "testing/plot_fixtures.hpp"

namespace kurvolin {
namespace {

using Names = std::vector<std::string>;

std::string Plot() { return RepairFixtures().front().input; }
std::string EarlierOutput() { return RepairFixtures().front().expected; }

// The output `name` as the safe write tells of it once written: its key taken from the
// file itself.
WrittenOutput Written(const std::string& name) {
  WrittenOutput output{name, {}};
  output.replaced.in_place = true;
  output.replaced.identified = IdentityOf(name, &output.replaced.facts);
  EXPECT_TRUE(output.replaced.identified) << name;
  return output;
}

// The clash as its kind and the input it names ("" for none).
struct Clash {
  ClashKind kind = ClashKind::None;
  std::string input;
  friend bool operator==(const Clash&, const Clash&) = default;
  friend void PrintTo(const Clash& clash, std::ostream* os) {
    *os << static_cast<int>(clash.kind) << " " << clash.input;
  }
};

Clash Seen(const OutputClash& clash) {
  return Clash{clash.kind, clash.input != nullptr ? *clash.input : ""};
}

const Clash kNone = {};
Clash WrittenFrom(std::string input) { return {ClashKind::WrittenBefore, std::move(input)}; }
Clash Replaces(std::string input) { return {ClashKind::ReplacesInput, std::move(input)}; }
Clash Named(std::string input) { return {ClashKind::NamedInput, std::move(input)}; }

// An output against the inputs of the run alone, before anything was written: in a folder
// holding a.plt, b.plt (a hard link to it as well, link.plt), and an earlier repair
// old_neu.plt.
TEST(RunLedgerTest, AnOutputMayNotBeAnotherInputOfTheRun) {
  struct Case {
    const char* what;
    Names inputs;
    std::string output;
    std::size_t self;
    Clash clash;
  };
  const std::vector<Case> cases = {
      {"another input by name", {"a.plt", "b.plt"}, "b.plt", 0, Replaces("b.plt")},
      {"another input by another spelling", {"a.plt", "b.plt"}, "./b.plt", 0, Replaces("b.plt")},
      {"another input through a link", {"a.plt", "b.plt"}, "link.plt", 0, Replaces("b.plt")},
      {"an input earlier in the run", {"a.plt", "b.plt"}, "a.plt", 1, Replaces("a.plt")},
      // The repair's own check keeps an output from its own input; past the inputs, the
      // ledger does.
      {"the input itself", {"a.plt"}, "a.plt", 0, kNone},
      {"the input itself, past the inputs", {"a.plt"}, "a.plt", 1, Replaces("a.plt")},
      {"its own input through a link, past the inputs",
       {"b.plt"},
       "link.plt",
       1,
       Replaces("b.plt")},
      {"a name of the run with no file yet", {"a.plt", "new.plt"}, "new.plt", 0, Named("new.plt")},
      {"standard input is no file", {"-", "a.plt"}, "-", 1, kNone},
      {"an input that is an earlier repair", {"a.plt", "old_neu.plt"}, "old_neu.plt", 0, kNone},
      {"a name that is no input", {"a.plt", "b.plt"}, "c.plt", 0, kNone},
  };
  InFolder folder;
  WriteWholeFile("a.plt", Plot());
  WriteWholeFile("b.plt", Plot());
  std::filesystem::create_hard_link("b.plt", "link.plt");
  WriteWholeFile("old_neu.plt", EarlierOutput());
  WriteWholeFile("-", Plot());
  ASSERT_TRUE(IsEarlierOutput(EarlierOutput()));
  ASSERT_FALSE(IsEarlierOutput(Plot()));
  for (const Case& row : cases) {
    const RunLedger ledger = LedgerOf(row.inputs);
    EXPECT_EQ(Seen(ClashOf(ledger, row.output, row.self)), row.clash) << row.what;
  }
}

// What an earlier file of the run wrote is written once: under its name, and under any
// other spelling or link while the name it was written under still leads to it.
TEST(RunLedgerTest, AnOutputMayNotBeOneTheRunWroteBefore) {
  InFolder folder;
  WriteWholeFile("a.plt", Plot());
  WriteWholeFile("b.plt", Plot());
  const Names inputs = {"a.plt", "b.plt"};
  RunLedger ledger = LedgerOf(inputs);
  WriteWholeFile("out.plt", "output");
  NoteWritten(ledger, Written("out.plt"), 0);
  std::filesystem::create_hard_link("out.plt", "link.plt");
  EXPECT_EQ(Seen(ClashOf(ledger, "out.plt", 1)), WrittenFrom("a.plt"));
  EXPECT_EQ(Seen(ClashOf(ledger, "./out.plt", 1)), WrittenFrom("a.plt"));
  EXPECT_EQ(Seen(ClashOf(ledger, "link.plt", 1)), WrittenFrom("a.plt"));
  // By name it is the run's own even once gone: the run wrote there.
  std::filesystem::remove("out.plt");
  EXPECT_EQ(Seen(ClashOf(ledger, "out.plt", 1)), WrittenFrom("a.plt"));
  // The link is the output's file no more once the output's name leads elsewhere: the
  // file's number may since be another's.
  WriteWholeFile("out.plt", "another run's");
  EXPECT_EQ(Seen(ClashOf(ledger, "link.plt", 1)), kNone);
}

// A key the system gave again: the ledger's key for an output names a file that another
// run made after the output was gone. The file is no output of this run.
TEST(RunLedgerTest, AKeyTrustedOnlyWhileItsNameLeadsToIt) {
  InFolder folder;
  WriteWholeFile("a.plt", Plot());
  WriteWholeFile("theirs.plt", "another run's");
  const Names inputs = {"a.plt"};
  RunLedger ledger = LedgerOf(inputs);
  // As if the output gone.plt had been written, had had theirs.plt's number, and was gone.
  WrittenOutput gone = Written("theirs.plt");
  gone.name = "gone.plt";
  NoteWritten(ledger, gone, 0);
  EXPECT_EQ(Seen(ClashOf(ledger, "theirs.plt", 1)), kNone);
  EXPECT_EQ(Seen(ClashOf(ledger, "gone.plt", 1)), WrittenFrom("a.plt"));
}

// An output not identified as it was written (a file system that tells no numbers) is
// known by its name alone.
TEST(RunLedgerTest, AnOutputWithoutKeyIsKnownByItsName) {
  InFolder folder;
  WriteWholeFile("a.plt", Plot());
  WriteWholeFile("out.plt", "output");
  std::filesystem::create_hard_link("out.plt", "link.plt");
  const Names inputs = {"a.plt"};
  RunLedger ledger = LedgerOf(inputs);
  NoteWritten(ledger, WrittenOutput{"out.plt", {}}, 0);
  EXPECT_EQ(Seen(ClashOf(ledger, "out.plt", 1)), WrittenFrom("a.plt"));
  EXPECT_EQ(Seen(ClashOf(ledger, "link.plt", 1)), kNone);
}

// The clash tells of the file under the output's name as it looked, clash or not, so that
// a caller compares it with its plot without looking again; of a missing one, nothing.
TEST(RunLedgerTest, TheClashTellsWhoStandsUnderTheOutputsName) {
  InFolder folder;
  WriteWholeFile("a.plt", Plot());
  WriteWholeFile("b.plt", Plot());
  const Names inputs = {"a.plt", "b.plt"};
  const RunLedger ledger = LedgerOf(inputs);
  FileFacts a;
  ASSERT_TRUE(IdentityOf("a.plt", &a));
  for (const OutputClash& clash : {ClashOf(ledger, "./a.plt", 0), ClashOf(ledger, "a.plt", 1)}) {
    EXPECT_TRUE(clash.exists);
    EXPECT_EQ(clash.key, KeyOf(a));
  }
  EXPECT_EQ(Seen(ClashOf(ledger, "./a.plt", 0)), kNone);
  EXPECT_EQ(Seen(ClashOf(ledger, "a.plt", 1)), Replaces("a.plt"));
  EXPECT_NE(ClashOf(ledger, "b.plt", 0).key, KeyOf(a));
  const OutputClash missing = ClashOf(ledger, "missing.plt", 0);
  EXPECT_FALSE(missing.exists);
  EXPECT_EQ(Seen(missing), kNone);
}
}  // namespace
}  // namespace kurvolin
