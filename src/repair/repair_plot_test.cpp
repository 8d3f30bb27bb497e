#include "repair/repair_plot.hpp"

#include <sys/stat.h>
#include <sys/types.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "repair/output_name.hpp"
#include "testing/faulty_os_files.hpp"
#include "testing/file_helpers.hpp"
#include "testing/platform_skips.hpp"
#include "testing/plot_fixtures.hpp"
#include "testing/repair_test_helpers.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

namespace fs = std::filesystem;

// --- Whole runs over the fixtures -----------------------------------------------------

class RepairFixtureTest : public ::testing::TestWithParam<RepairFixture> {};

TEST_P(RepairFixtureTest, WritesExpectedBytesBesideInput) {
  const RepairFixture& f = GetParam();
  TempFolder folder;
  WriteWholeFile(folder / "trace.plt", f.input);
  ASSERT_EQ(RepairPlotAt(folder / "trace.plt", f.settings).status, RepairStatus::Written);
  EXPECT_EQ(ReadWholeFile(folder / "trace_neu.plt"), f.expected);
  EXPECT_EQ(ReadWholeFile(folder / "trace.plt"), f.input);
  EXPECT_EQ(Entries(folder.Name()), (std::set<std::string>{"trace.plt", "trace_neu.plt"}));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RepairFixtureTest, ::testing::ValuesIn(RepairFixtures()),
                         [](const ::testing::TestParamInfo<RepairFixture>& info) {
                           return info.param.name;
                         });
INSTANTIATE_TEST_SUITE_P(MarkersKept, RepairFixtureTest, ::testing::ValuesIn(MarkersKeptFixtures()),
                         [](const ::testing::TestParamInfo<RepairFixture>& info) {
                           return info.param.name;
                         });

// --- A capture in a larger frame ------------------------------------------------------

// The grid lines that the capture draws itself.
const std::vector<long> kCaptureGridX = {2630, 3945, 5260, 6575, 7890, 9205, 10521, 11836, 13151};
const std::vector<long> kCaptureGridY = {2190, 3354, 4519, 5684, 6848, 8013, 9178};

bool WithinOneUnitOfOne(long value, const std::vector<long>& lines) {
  return std::any_of(lines.begin(), lines.end(),
                     [value](long line) { return value - line >= -1 && value - line <= 1; });
}

// Repaired with 10 dB, a capture whose plotter reports a larger drawing area carries its
// levels beside its rightmost grid line and all nineteen strokes on its own grid lines.
TEST(RepairPlotTest, CaptureInLargerFrameGetsOverlayOnItsGrid) {
  const RepairFixture& f = Fixture("LargeFrameCorrected");
  // The premise: the capture draws these lines, upwards or downwards, left or right.
  auto draws = [&f](const std::string& from, const std::string& to) {
    return f.input.find("PA" + from + ";PD;PA" + to + ";") != std::string::npos ||
           f.input.find("PA" + to + ";PD;PA" + from + ";") != std::string::npos;
  };
  for (long x : kCaptureGridX) {
    const std::string at = std::to_string(x);
    ASSERT_TRUE(draws(at + ",1025", at + ",10343")) << "no grid line at x = " << x;
  }
  for (long y : kCaptureGridY) {
    const std::string at = std::to_string(y);
    ASSERT_TRUE(draws("1315," + at, "14466," + at)) << "no grid line at y = " << y;
  }
  TempFolder folder;
  WriteWholeFile(folder / "trace.plt", f.input);
  ASSERT_EQ(RepairPlotAt(folder / "trace.plt", CorrectedBy("10")).status, RepairStatus::Written);
  const std::string output = ReadWholeFile(folder / "trace_neu.plt");

  EXPECT_NE(output.find("\x03PA13151,10100;LB-20dBm\x03PU;\r"), std::string::npos);
  EXPECT_NE(output.find("\rPA13151,5431;LB-60dBm\x03PU;\r"), std::string::npos);
  EXPECT_NE(output.find("\rPA13151,794; LB-100dBm\x03PU;\r"), std::string::npos);
  EXPECT_EQ(kCaptureGridX.back(), 13151);

  const auto first = output.find("SP1;LT;;PU;PA1315,2190;");
  ASSERT_NE(first, std::string::npos);
  std::istringstream strokes(output.substr(first + std::string("SP1;LT;;PU;").size()));
  int count = 0;
  std::string stroke;
  while (count < 19 && std::getline(strokes, stroke, '\r')) {
    long x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_EQ(std::sscanf(stroke.c_str(), "PA%ld,%ld;PD;PA%ld,%ld;PU;", &x0, &y0, &x1, &y1), 4)
        << stroke;
    if (x0 == x1) {
      EXPECT_TRUE(WithinOneUnitOfOne(x0, kCaptureGridX)) << stroke;
    } else {
      EXPECT_EQ(y0, y1) << stroke;
      EXPECT_TRUE(WithinOneUnitOfOne(y0, kCaptureGridY)) << stroke;
    }
    ++count;
  }
  EXPECT_EQ(count, 19);
}

// --- Line ends and encodings ----------------------------------------------------------

// Runs a repair of `input` without correction and returns the output without the overlay
// (the plots here print the annotations and nothing else near them, so the level labels
// read -20, -60 and -100).
std::string RepairedBody(const std::string& input) {
  TempFolder folder;
  WriteWholeFile(folder / "trace.plt", input);
  EXPECT_EQ(RepairPlotAt(folder / "trace.plt", Uncorrected()).status, RepairStatus::Written);
  const std::string output = ReadWholeFile(folder / "trace_neu.plt");
  const std::string overlay = AnnotatedOverlay();
  if (output.size() < overlay.size() ||
      output.compare(output.size() - overlay.size(), overlay.size(), overlay) != 0) {
    ADD_FAILURE() << "output does not end in the overlay";
    return output;
  }
  return output.substr(0, output.size() - overlay.size());
}

struct BytesCase {
  const char* name;
  std::string input;
  std::string body;
};

void PrintTo(const BytesCase& c, std::ostream* os) { *os << c.name; }

class InputBytesTest : public ::testing::TestWithParam<BytesCase> {};

TEST_P(InputBytesTest, ReachesPlotAsCrLfLines) {
  EXPECT_EQ(RepairedBody(GetParam().input), GetParam().body);
}

// The opening command with the annotations behind it.
const std::string kIn = "IN;" + std::string(kAnnotations);
const std::string kLines = kIn + "\r\nSP1;PA10,10;PD;PA20,20;PU;\r\nPA30,30;LBa\x03\r\n";

INSTANTIATE_TEST_SUITE_P(
    LineEnds, InputBytesTest,
    ::testing::Values(
        BytesCase{"CrLf", kIn + "\r\nSP1;PA10,10;PD;PA20,20;PU;\r\nPA30,30;LBa\x03\r\n", kLines},
        BytesCase{"Lf", kIn + "\nSP1;PA10,10;PD;PA20,20;PU;\nPA30,30;LBa\x03\n", kLines},
        BytesCase{"Cr", kIn + "\rSP1;PA10,10;PD;PA20,20;PU;\rPA30,30;LBa\x03\r", kLines},
        BytesCase{"Mixed", kIn + "\r\nSP1;PA10,10;PD;PA20,20;PU;\nPA30,30;LBa\x03\r", kLines},
        BytesCase{"LastLineOpen", kIn + "\nSP1;PA10,10;PD;PA20,20;PU;\r\nPA30,30;LBa\x03", kLines},
        BytesCase{"LfInsideLabel", kIn + "PA30,30;LBa\nb\x03\r\n",
                  kIn + "PA30,30;LBa\r\nb\x03\r\n"},
        BytesCase{"LfCr", kIn + "\n\rPU;\r\n", kIn + "\r\n\r\nPU;\r\n"},
        BytesCase{"NulEndsLine", kIn + std::string("PU;\0SP1;\r\n", 10), kIn + "PU;\r\nSP1;\r\n"},
        BytesCase{"EmptyLinesBehindCommand", kIn + "\r\n\r\n", kIn + "\r\n\r\n"}),
    [](const ::testing::TestParamInfo<BytesCase>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Encodings, InputBytesTest,
    ::testing::Values(
        // UTF-8 is decoded to Latin-1: C3 A4 is one E4, and a character beyond Latin-1 is
        // one "?".
        BytesCase{"Utf8", "\xEF\xBB\xBF" + kIn + "\r\nPA30,30;LB\xC3\xA4 \xE2\x82\xAC\x03\r\n",
                  kIn + "\r\nPA30,30;LB\xE4 ?\x03\r\n"},
        BytesCase{"Utf16", "\xFF\xFE" + Utf16(kIn + "\r\nPA30,30;LB\xE4\x03\r\n"),
                  kIn + "\r\nPA30,30;LB\xE4\x03\r\n"},
        // A lone last byte behind a CR LF is a line of its own.
        BytesCase{"Utf16LoneByteBehindCrLf", "\xFF\xFE" + Utf16(kIn + "\r\n") + "Z",
                  kIn + "\r\n\r\n"},
        BytesCase{"Utf16LoneByteBehindCr", "\xFF\xFE" + Utf16(kIn + "\r") + "Z", kIn + "\r\n"},
        // These marks are only skipped.
        BytesCase{"Utf16BigEndianMark", "\xFE\xFF" + kIn + "\r\nPU;\r\n", kIn + "\r\nPU;\r\n"},
        BytesCase{"Utf32Mark", std::string("\xFF\xFE\0\0", 4) + kIn + "\r\nPU;\r\n",
                  kIn + "\r\nPU;\r\n"},
        BytesCase{"Utf32BigEndianMark", std::string("\0\0\xFE\xFF", 4) + kIn + "\r\nPU;\r\n",
                  kIn + "\r\nPU;\r\n"},
        BytesCase{"MarkAndCommand", "\xEF\xBB\xBF" + kIn, kIn + "\r\n"}),
    [](const ::testing::TestParamInfo<BytesCase>& info) { return std::string(info.param.name); });

// The slashed zeros are replaced before anything searches the plot, every one of them:
// the annotations, too, are read only once they are whole.
TEST(RepairPlotTest, ReplacesEverySlashedZero) {
  EXPECT_EQ(RepairedBody(WithSlashedZeros("PA1270,6650;LBREF -2@.@ dBm\x03PU;"
                                          "PA4300,6650;LBLOG 1@ dB/\x03PU;"
                                          "PA0,0;LBSTART 85.@@ MHz\x03PU;LB@\x03PU;\r\n")),
            std::string(kAnnotations) + "PA0,0;LBSTART 85.00 MHz\x03PU;LB0\x03PU;\r\n");
  // Parts of the sequence stay as they are.
  EXPECT_EQ(RepairedBody(std::string(kAnnotations) + "LB1\x03LB0\x08/\x03;LB2\x03\r\n"),
            std::string(kAnnotations) + "LB1\x03LB0\x08/\x03;LB2\x03\r\n");
}

// --- Names ------------------------------------------------------------------------------

// The whole run writes where the output-name rule says: an upper-case ending is a plot's
// ending too, and a name without one keeps every letter.
TEST(RepairPlotTest, NamesOutputAfterInput) {
  TempFolder folder;
  WriteWholeFile(folder / "TRACE.PLT", kIn + "\r\n");
  WriteWholeFile(folder / "halt", kIn + "\r\n");
  EXPECT_EQ(RepairPlotAt(folder / "TRACE.PLT", Uncorrected()).status, RepairStatus::Written);
  EXPECT_EQ(RepairPlotAt(folder / "halt", Uncorrected()).status, RepairStatus::Written);
  EXPECT_EQ(Entries(folder.Name()),
            (std::set<std::string>{"TRACE.PLT", "TRACE_neu.plt", "halt", "halt_neu.plt"}));
}

// Makes `folder` the process's current folder for the life of a scope.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::string& folder) : previous_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~CurrentFolder() { fs::current_path(previous_); }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  fs::path previous_;
};

TEST(RepairPlotTest, NoInputWritesNothing) {
  TempFolder folder;
  {
    // An output named from the empty name would be "_neu.plt" in the current folder.
    CurrentFolder here(folder.Name());
    const RepairOutcome unnamed = RepairPlotAt("", CorrectedBy("10"));
    EXPECT_EQ(unnamed.status, RepairStatus::NoInput);
    EXPECT_EQ(unnamed.output, "");
  }
  EXPECT_EQ(Entries(folder.Name()), std::set<std::string>{});
  fs::create_directory(folder / "trace.plt");
  const RepairOutcome missing = RepairPlotAt(folder / "missing.plt", CorrectedBy("10"));
  EXPECT_EQ(missing.status, RepairStatus::NoInput);
  EXPECT_EQ(missing.problem, FileProblem::Missing);
  EXPECT_EQ(missing.output, folder / "missing_neu.plt");
  const RepairOutcome inside = RepairPlotAt(folder / "trace.plt", CorrectedBy("10"));
  EXPECT_EQ(inside.status, RepairStatus::NoInput);
  EXPECT_EQ(inside.problem, FileProblem::Folder);
  EXPECT_EQ(RepairPlotAt(folder.Name() + "/", CorrectedBy("10")).status, RepairStatus::NoInput);
  EXPECT_EQ(Entries(folder.Name()), (std::set<std::string>{"trace.plt"}));
}

// --- Replacing the output ---------------------------------------------------------------

const std::string kInput = "IN;PA0,7000;LBREF -20.0 dBm\x03PU;LBLOG 5 dB/\x03PU;\r\n";
const std::string kOutput = kInput + ExpectedOverlay("-20", "-40", "-60");

class ReplaceOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteWholeFile(input_, kInput); }

  RepairOutcome Repair() { return RepairPlotAt(input_, Uncorrected()); }

  // After a refused or failed run: the input and the earlier output as they were, and no
  // temporary file left behind.
  void ExpectUnchanged(const std::string& earlier) {
    EXPECT_EQ(ReadWholeFile(input_), kInput);
    EXPECT_EQ(ReadWholeFile(output_), earlier);
    EXPECT_EQ(Entries(folder_.Name()), (std::set<std::string>{"trace.plt", "trace_neu.plt"}));
  }

  TempFolder folder_;
  const std::string input_ = folder_ / "trace.plt";
  const std::string output_ = folder_ / "trace_neu.plt";
};

// The move that puts the output in place ignores the mode of the file it replaces, and
// root may write anywhere; the refusal has to come from the mode itself.
TEST_F(ReplaceOutputTest, RefusesReadOnlyOutput) {
  WriteWholeFile(output_, "kept");
  fs::permissions(output_, fs::perms(0444), fs::perm_options::replace);
  const RepairOutcome outcome = Repair();
  EXPECT_EQ(outcome.status, RepairStatus::CouldNotCreate);
  EXPECT_EQ(outcome.problem, FileProblem::ReadOnly);
  ExpectUnchanged("kept");
  EXPECT_EQ(ModeOf(output_), 0444u);
}

TEST_F(ReplaceOutputTest, RefusesFolderOfOutputName) {
  fs::create_directory(output_);
  WriteWholeFile(output_ + "/inside", "kept");
  const RepairOutcome outcome = Repair();
  EXPECT_EQ(outcome.status, RepairStatus::CouldNotCreate);
  EXPECT_EQ(outcome.problem, FileProblem::Folder);
  EXPECT_TRUE(fs::is_directory(output_));
  EXPECT_EQ(ReadWholeFile(output_ + "/inside"), "kept");
  EXPECT_EQ(ReadWholeFile(input_), kInput);
}

// A link under the output's name is replaced and never written through.
TEST_F(ReplaceOutputTest, ReplacesSymbolicLinkNotItsTarget) {
  KURVOLIN_SKIP_UNLESS_POSIX("symbolic links, which a Windows user without privilege cannot make");
  WriteWholeFile(folder_ / "other.plt", "other");
  fs::create_symlink(folder_ / "other.plt", output_);
  ASSERT_EQ(Repair().status, RepairStatus::Written);
  EXPECT_FALSE(fs::is_symlink(output_));
  EXPECT_EQ(ReadWholeFile(folder_ / "other.plt"), "other");
}

TEST_F(ReplaceOutputTest, ReadsReadOnlyInput) {
  fs::permissions(input_, fs::perms(0444), fs::perm_options::replace);
  ASSERT_EQ(Repair().status, RepairStatus::Written);
  EXPECT_EQ(ReadWholeFile(output_), kOutput);
  EXPECT_EQ(ModeOf(input_), 0444u);
}

// A disk that takes fewer bytes than offered is no failure.
TEST_F(ReplaceOutputTest, ShortWritesStillWriteEverything) {
  FaultyOsFiles faulty;
  faulty.LimitWrites(100);
  ScopedOsFiles scope(faulty);
  ASSERT_EQ(Repair().status, RepairStatus::Written);
  EXPECT_EQ(ReadWholeFile(output_), kOutput);
}

// Each failure while the output is made leaves everything as it was, also for root.
struct FailureCase {
  const char* name;
  OsCall call;
  int from;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class OutputFailureTest : public ReplaceOutputTest,
                          public ::testing::WithParamInterface<FailureCase> {};

TEST_P(OutputFailureTest, LeavesEarlierOutputUnchanged) {
  if (GetParam().call == OsCall::Link) {
    KURVOLIN_SKIP_UNLESS_POSIX("only a file made without a name is linked");
  }
  WriteWholeFile(output_, "earlier");
  {
    FaultyOsFiles faulty;
    faulty.FailFrom(GetParam().call, GetParam().from);
    // Without an unnamed file a named one is made instead; then both must fail.
    if (GetParam().call == OsCall::Create) faulty.FailFrom(OsCall::Unnamed, 1);
    ScopedOsFiles scope(faulty);
    const RepairOutcome outcome = Repair();
    EXPECT_EQ(outcome.status, RepairStatus::CouldNotCreate);
    EXPECT_EQ(outcome.problem, FileProblem::Other);
  }
  ExpectUnchanged("earlier");
}

INSTANTIATE_TEST_SUITE_P(
    Failures, OutputFailureTest,
    ::testing::Values(
        FailureCase{"Create", OsCall::Create, 1}, FailureCase{"Write", OsCall::Write, 1},
        FailureCase{"Sync", OsCall::Sync, 1}, FailureCase{"Rename", OsCall::Rename, 1},
        FailureCase{"Status", OsCall::Status, 1}, FailureCase{"Access", OsCall::Access, 1},
        FailureCase{"Random", OsCall::Random, 1}, FailureCase{"Link", OsCall::Link, 1},
        FailureCase{"SetPermissions", OsCall::SetPermissions, 1}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// --- Never the input ---------------------------------------------------------------------

// Two names of one file: the output's name leads to the input, so the output would take the
// place of the plot it was made from (or of its second name). Refused with nothing changed,
// however the two names are linked.
struct SameFileCase {
  const char* name;
  bool needs_symbolic_links;
  // Makes `input` and `output` two names of one plot, `plot`.
  std::function<void(const TempFolder&, const std::string& input, const std::string& output,
                     const std::string& plot)>
      link;
};

void PrintTo(const SameFileCase& c, std::ostream* os) { *os << c.name; }

class SameFileTest : public ::testing::TestWithParam<SameFileCase> {};

TEST_P(SameFileTest, RefusesToReplaceTheInput) {
  const SameFileCase& c = GetParam();
  if (c.needs_symbolic_links) {
    KURVOLIN_SKIP_UNLESS_POSIX(
        "symbolic links, which a Windows user without privilege cannot make");
  }
  TempFolder folder;
  const std::string input = folder / "orig.plt";
  const std::string output = folder / "orig_neu.plt";
  const std::string& plot = Fixture("CaptureCorrected").input;
  c.link(folder, input, output, plot);
  // The premise: both names lead to the plot, and it is one to repair.
  ASSERT_EQ(ReadWholeFile(input), plot);
  ASSERT_EQ(ReadWholeFile(output), plot);
  const std::set<std::string> before = Entries(folder.Name());
  for (const RepairSettings& settings : {Uncorrected(), CorrectedBy("10")}) {
    EXPECT_EQ(RepairPlotAt(input, settings).status, RepairStatus::OutputIsInput);
    EXPECT_EQ(ReadWholeFile(input), plot);
    EXPECT_EQ(ReadWholeFile(output), plot);
    EXPECT_EQ(Entries(folder.Name()), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Links, SameFileTest,
                         ::testing::Values(
                             // The plot under the output's name, the input a link to it.
                             SameFileCase{"InputLinksToOutput", true,
                                          [](const TempFolder&, const std::string& input,
                                             const std::string& output, const std::string& plot) {
                                            WriteWholeFile(output, plot);
                                            fs::create_symlink("orig_neu.plt", input);
                                          }},
                             SameFileCase{"OutputLinksToInput", true,
                                          [](const TempFolder&, const std::string& input,
                                             const std::string& output, const std::string& plot) {
                                            WriteWholeFile(input, plot);
                                            fs::create_symlink("orig.plt", output);
                                          }},
                             // Both names links, to one plot elsewhere.
                             SameFileCase{"BothLinksToOnePlot", true,
                                          [](const TempFolder& folder, const std::string& input,
                                             const std::string& output, const std::string& plot) {
                                            fs::create_directory(folder / "real");
                                            WriteWholeFile(folder / "real/orig_neu.plt", plot);
                                            fs::create_symlink("real/orig_neu.plt", input);
                                            fs::create_symlink("real/orig_neu.plt", output);
                                          }},
                             SameFileCase{"HardLink", false,
                                          [](const TempFolder&, const std::string& input,
                                             const std::string& output, const std::string& plot) {
                                            WriteWholeFile(input, plot);
                                            fs::create_hard_link(input, output);
                                          }}),
                         [](const ::testing::TestParamInfo<SameFileCase>& info) {
                           return std::string(info.param.name);
                         });

// The output is compared with the file that was read, whenever its name comes to lead
// there: a link to the input put under the output's name while the plot is read, or while
// the output is written, is found all the same. (A hard link would change the input's
// stamp, which the reading itself finds.)
TEST(SameFileRaceTest, OutputLinkedToInputDuringTheRunIsRefused) {
  KURVOLIN_SKIP_UNLESS_POSIX("symbolic links, which a Windows user without privilege cannot make");
  for (OsCall call : {OsCall::Read, OsCall::Write}) {
    SCOPED_TRACE(call == OsCall::Read ? "linked while reading" : "linked while writing");
    TempFolder folder;
    const std::string input = folder / "orig.plt";
    // Long enough that the output is written before it is committed, not in the commit.
    const std::string plot =
        Fixture("CaptureCorrected").input + Repeated("PA1270,1100;PD;PA1342,1133;PU;\r\n", 200);
    WriteWholeFile(input, plot);
    ActingOsFiles racing(call,
                         [&folder] { fs::create_symlink("orig.plt", folder / "orig_neu.plt"); });
    {
      ScopedOsFiles scope(racing);
      EXPECT_EQ(RepairPlotAt(input, CorrectedBy("10")).status, RepairStatus::OutputIsInput);
    }
    ASSERT_TRUE(racing.Acted());
    EXPECT_EQ(ReadWholeFile(input), plot);
    EXPECT_TRUE(fs::is_symlink(folder / "orig_neu.plt"));
    EXPECT_EQ(Entries(folder.Name()), (std::set<std::string>{"orig.plt", "orig_neu.plt"}));
  }
}

// A second name that is a copy, not a link, is an ordinary earlier output.
TEST(SameFileRaceTest, CopyUnderOutputNameIsReplaced) {
  TempFolder folder;
  const RepairFixture& f = Fixture("CaptureCorrected");
  WriteWholeFile(folder / "orig.plt", f.input);
  WriteWholeFile(folder / "orig_neu.plt", f.input);
  ASSERT_EQ(RepairPlotAt(folder / "orig.plt", f.settings).status, RepairStatus::Written);
  EXPECT_EQ(ReadWholeFile(folder / "orig_neu.plt"), f.expected);
  EXPECT_EQ(ReadWholeFile(folder / "orig.plt"), f.input);
}

// --- Files refused ---------------------------------------------------------------------

class RefusedFixtureTest : public ::testing::TestWithParam<RefusedFixture> {};

// Nothing is written, and an earlier file under the output's name stays as it was.
TEST_P(RefusedFixtureTest, WritesNothing) {
  const RefusedFixture& f = GetParam();
  TempFolder folder;
  const std::string input = folder / f.file_name;
  WriteWholeFile(input, f.input);
  WriteWholeFile(folder / OutputNameFor(f.file_name), "earlier output");
  const std::set<std::string> before = Entries(folder.Name());
  ASSERT_EQ(before.size(), 2u);
  const RepairOutcome outcome = RepairPlotAt(input, f.settings);
  EXPECT_EQ(outcome.status, f.outcome);
  // A refusal is no failure of a file call.
  EXPECT_EQ(outcome.problem, FileProblem::None);
  EXPECT_EQ(Entries(folder.Name()), before);
  EXPECT_EQ(ReadWholeFile(input), f.input);
  EXPECT_EQ(ReadWholeFile(folder / OutputNameFor(f.file_name)), "earlier output");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RefusedFixtureTest, ::testing::ValuesIn(RefusedFixtures()),
                         [](const ::testing::TestParamInfo<RefusedFixture>& info) {
                           return info.param.name;
                         });

// What makes an earlier output is what it holds, not its name: a raw capture that a user
// named like an output is repaired as usual, and a repaired one under any name is not.
TEST(RepairPlotTest, EarlierOutputIsKnownByItsContentNotItsName) {
  TempFolder folder;
  const RepairFixture& f = Fixture("CaptureCorrected");
  WriteWholeFile(folder / "trace_neu.plt", f.input);
  ASSERT_EQ(RepairPlotAt(folder / "trace_neu.plt", f.settings).status, RepairStatus::Written);
  EXPECT_EQ(ReadWholeFile(folder / "trace_neu_neu.plt"), f.expected);
  // Its output in turn is refused, as is a copy of it under a name of the user's.
  EXPECT_EQ(RepairPlotAt(folder / "trace_neu_neu.plt", f.settings).status,
            RepairStatus::AlreadyRepaired);
  WriteWholeFile(folder / "messung.PLT", f.expected);
  EXPECT_EQ(RepairPlotAt(folder / "messung.PLT", Uncorrected()).status,
            RepairStatus::AlreadyRepaired);
  EXPECT_EQ(Entries(folder.Name()),
            (std::set<std::string>{"messung.PLT", "trace_neu.plt", "trace_neu_neu.plt"}));
}

// The refusals come in a fixed order: a bad attenuation before the file is read, then a
// file that is no plot, then an earlier output, then a plot without readable levels, then
// an output that is the input.
TEST(RepairPlotTest, RefusalsComeInTheirOrder) {
  KURVOLIN_SKIP_UNLESS_POSIX("symbolic links, which a Windows user without privilege cannot make");
  TempFolder folder;
  const std::string repaired = Fixture("CaptureCorrected").expected;
  // An earlier output under the output's name, the input a link to it.
  WriteWholeFile(folder / "orig_neu.plt", repaired);
  fs::create_symlink("orig_neu.plt", folder / "orig.plt");
  EXPECT_EQ(RepairPlotAt(folder / "orig.plt", CorrectedBy("abc")).status,
            RepairStatus::BadAttenuation);
  EXPECT_EQ(RepairPlotAt(folder / "orig.plt", CorrectedBy("10")).status,
            RepairStatus::AlreadyRepaired);
  // An earlier output of a drawing, whose levels cannot be read, with the labels an earlier
  // release invented for it: a repair all the same, skipped as one rather than failed.
  WriteWholeFile(folder / "orig_neu.plt",
                 "IN;SP1;PA1000,1000;PD;PA3000,3000;PU;\r\n" + ExpectedOverlay("0", "0", "0"));
  EXPECT_EQ(RepairPlotAt(folder / "orig.plt", Uncorrected()).status, RepairStatus::AlreadyRepaired);
  WriteWholeFile(folder / "orig_neu.plt", "just words\r\n");
  EXPECT_EQ(RepairPlotAt(folder / "orig.plt", CorrectedBy("10")).status, RepairStatus::NotAPlot);
  EXPECT_EQ(RepairPlotAt(folder / "orig.plt", CorrectedBy("1000")).status,
            RepairStatus::AttenuationTooLarge);
  WriteWholeFile(folder / "orig_neu.plt", "IN;LBREF -20.0 dBm\x03PU;\r\n");
  EXPECT_EQ(RepairPlotAt(folder / "orig.plt", CorrectedBy("10")).status, RepairStatus::NoScale);
  WriteWholeFile(folder / "orig_neu.plt", "IN;LBLOG 10 dB/\x03PU;\r\n");
  EXPECT_EQ(RepairPlotAt(folder / "orig.plt", CorrectedBy("10")).status,
            RepairStatus::NoReferenceLevel);
  WriteWholeFile(folder / "orig_neu.plt", Fixture("CaptureCorrected").input);
  EXPECT_EQ(RepairPlotAt(folder / "orig.plt", CorrectedBy("10")).status,
            RepairStatus::OutputIsInput);
  // A missing input is told before a text that is no plot can be.
  EXPECT_EQ(RepairPlotAt(folder / "missing.plt", CorrectedBy("10")).status, RepairStatus::NoInput);
  EXPECT_EQ(RepairPlotAt(folder / "missing.plt", CorrectedBy("1000")).status,
            RepairStatus::AttenuationTooLarge);
  EXPECT_EQ(RepairPlotAt(folder / "missing.plt", CorrectedBy("10 dB")).status,
            RepairStatus::BadAttenuation);
}

// --- Reading ----------------------------------------------------------------------------

TEST_F(ReplaceOutputTest, ReadFailingMidInputWritesNothing) {
  // Long enough for several reads of 4096 bytes.
  std::string long_input;
  while (long_input.size() < 5 * 4096) long_input += "PA1270,1100;PD;PA1342,1133;PU;\r\n";
  WriteWholeFile(input_, long_input);
  WriteWholeFile(output_, "earlier");
  {
    ReadsInPieces faulty(4096);
    faulty.FailNth(OsCall::Read, 3);
    ScopedOsFiles scope(faulty);
    const RepairOutcome outcome = Repair();
    EXPECT_EQ(faulty.Calls(OsCall::Read), 3);
    EXPECT_EQ(outcome.status, RepairStatus::InputReadFailed);
    EXPECT_EQ(outcome.problem, FileProblem::Other);
    EXPECT_EQ(faulty.Calls(OsCall::Create), 0);
    EXPECT_EQ(faulty.Calls(OsCall::Unnamed), 0);
  }
  EXPECT_EQ(ReadWholeFile(input_), long_input);
  EXPECT_EQ(ReadWholeFile(output_), "earlier");
  EXPECT_EQ(Entries(folder_.Name()), (std::set<std::string>{"trace.plt", "trace_neu.plt"}));
}

TEST_F(ReplaceOutputTest, ReadFailingAtFirstReadWritesNothing) {
  FaultyOsFiles faulty;
  faulty.FailFrom(OsCall::Read, 1);
  ScopedOsFiles scope(faulty);
  const RepairOutcome outcome = Repair();
  EXPECT_EQ(outcome.status, RepairStatus::InputReadFailed);
  EXPECT_EQ(outcome.problem, FileProblem::Other);
  EXPECT_EQ(Entries(folder_.Name()), (std::set<std::string>{"trace.plt"}));
}

}  // namespace
}  // namespace kurvolin
