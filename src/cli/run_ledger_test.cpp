#include "cli/run_ledger.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_test_support.hpp"
#include "files/read_file.hpp"
#include "repair/plot_kind.hpp"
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

std::string KindName(ClashKind kind) {
  switch (kind) {
    case ClashKind::None:
      return "none";
    case ClashKind::WrittenBefore:
      return "written before";
    case ClashKind::NamedInput:
      return "named input";
    case ClashKind::ReplacesInput:
      return "replaces input";
  }
  return "?";
}

// The clash as "kind: input", or "none".
std::string Said(const OutputClash& clash) {
  if (clash.kind == ClashKind::None) return clash.input == nullptr ? "none" : "none, with input";
  return KindName(clash.kind) + ": " + (clash.input != nullptr ? *clash.input : "(no input)");
}

// An output against the inputs of the run alone, before anything was written: in a folder
// holding a.plt, b.plt (a hard link to it as well, link.plt), and an earlier repair
// old_neu.plt.
TEST(RunLedgerTest, AnOutputMayNotBeAnotherInputOfTheRun) {
  struct Case {
    const char* what;
    Names inputs;
    std::string output;
    std::size_t self;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"another input by name", {"a.plt", "b.plt"}, "b.plt", 0, "replaces input: b.plt"},
      {"another input by another spelling",
       {"a.plt", "b.plt"},
       "./b.plt",
       0,
       "replaces input: b.plt"},
      {"another input through a link", {"a.plt", "b.plt"}, "link.plt", 0, "replaces input: b.plt"},
      {"an input later in the run", {"b.plt", "a.plt"}, "a.plt", 0, "replaces input: a.plt"},
      // The repair's own check keeps an output from its own input; past the inputs, the
      // ledger does.
      {"the input itself", {"a.plt"}, "a.plt", 0, "none"},
      {"the input itself, past the inputs", {"a.plt"}, "a.plt", 1, "replaces input: a.plt"},
      {"its own input through a link, past the inputs",
       {"b.plt"},
       "link.plt",
       1,
       "replaces input: b.plt"},
      {"a name of the run with no file yet",
       {"a.plt", "new.plt"},
       "new.plt",
       0,
       "named input: new.plt"},
      {"standard input is no file", {"-", "a.plt"}, "-", 1, "none"},
      {"an input that is an earlier repair", {"a.plt", "old_neu.plt"}, "old_neu.plt", 0, "none"},
      {"a name that is no input", {"a.plt", "b.plt"}, "c.plt", 0, "none"},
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
    EXPECT_EQ(Said(ClashOf(ledger, row.output, row.self)), row.said) << row.what;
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
  EXPECT_EQ(Said(ClashOf(ledger, "out.plt", 1)), "written before: a.plt");
  EXPECT_EQ(Said(ClashOf(ledger, "./out.plt", 1)), "written before: a.plt");
  EXPECT_EQ(Said(ClashOf(ledger, "link.plt", 1)), "written before: a.plt");
  // By name it is the run's own even once gone: the run wrote there.
  std::filesystem::remove("out.plt");
  EXPECT_EQ(Said(ClashOf(ledger, "out.plt", 1)), "written before: a.plt");
  // The link is the output's file no more once the output's name leads elsewhere: the
  // file's number may since be another's.
  WriteWholeFile("out.plt", "another run's");
  EXPECT_EQ(Said(ClashOf(ledger, "link.plt", 1)), "none");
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
  EXPECT_EQ(Said(ClashOf(ledger, "theirs.plt", 1)), "none");
  EXPECT_EQ(Said(ClashOf(ledger, "gone.plt", 1)), "written before: a.plt");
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
  EXPECT_EQ(Said(ClashOf(ledger, "out.plt", 1)), "written before: a.plt");
  EXPECT_EQ(Said(ClashOf(ledger, "link.plt", 1)), "none");
}

}  // namespace
}  // namespace kurvolin
