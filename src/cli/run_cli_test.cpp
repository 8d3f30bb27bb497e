#include "cli/run_cli.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <set>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "cli/arguments.hpp"
#include "cli/help_text.hpp"
#include "cli/joined.hpp"
#include "files/replace_file.hpp"
#include "repair/output_name.hpp"
#include "repair/repair_plot.hpp"
#include "testing/cli_test_support.hpp"
#include "testing/faulty_os_files.hpp"
#include "testing/file_helpers.hpp"
#include "testing/platform_skips.hpp"
#include "testing/plot_fixtures.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

using Args = std::vector<std::string>;

// What every line about a file on standard error begins with.
const std::string kSaid = "kurvolin-cli: ";

struct CliRun {
  int status = -1;
  std::string out;  // without the count line
  std::string err;
  std::string count;  // the count line of a batch, without its line end; empty when none
};

// The lines of `text`, each without its line end.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// The number in "[3/120] ", or 0 for a line without a counter.
std::size_t CounterOf(std::string_view line) {
  if (line.starts_with(kSaid)) line.remove_prefix(kSaid.size());
  if (!line.starts_with("[")) return 0;
  return static_cast<std::size_t>(std::stoul(std::string(line.substr(1))));
}

// The count line a batch must end with, told from its other lines: a file with a line on
// standard error failed, unless that line says it was skipped; every other file was done.
std::string CountLineOf(const CliRun& run, std::string_view done_word) {
  std::map<std::size_t, std::string> state;
  for (const std::string& line : LinesOf(run.out)) state.emplace(CounterOf(line), "done");
  for (const std::string& line : LinesOf(run.err)) {
    const std::size_t counter = CounterOf(line);
    if (counter == 0) continue;
    const bool skipped =
        line.ends_with(", skipped") && line.find("already repaired") != std::string::npos;
    std::string& said = state[counter];
    if (said != "failed") said = skipped ? "skipped" : "failed";
  }
  std::size_t done = 0;
  std::size_t skipped = 0;
  std::size_t failed = 0;
  for (const auto& [counter, said] : state) {
    done += said == "done";
    skipped += said == "skipped";
    failed += said == "failed";
  }
  return "done: " + std::to_string(done) + " " + std::string(done_word) + ", " +
         std::to_string(skipped) + " skipped, " + std::to_string(failed) + " failed";
}

CliRun RunWith(const Args& arguments, const StandardInput& standard_input = {}) {
  std::ostringstream out;
  std::ostringstream err;
  CliRun run;
  run.status = RunCli(arguments, out, err, standard_input);
  run.out = out.str();
  run.err = err.str();
  // The count line stands last; every batch's is held against the lines before it.
  const std::size_t last = run.out.rfind('\n', run.out.size() >= 2 ? run.out.size() - 2 : 0);
  const std::size_t start = last == std::string::npos || run.out.size() < 2 ? 0 : last + 1;
  if (run.out.compare(start, 6, "done: ") == 0) {
    run.count = run.out.substr(start, run.out.size() - start - 1);
    run.out.erase(start);
    const bool render = std::find(arguments.begin(), arguments.end(), "render") != arguments.end();
    EXPECT_EQ(run.count, CountLineOf(run, render ? "rendered" : "repaired"));
  }
  return run;
}

// Follows symbolic links, so a link whose target is gone counts as absent. On a file system that
// ignores case it also answers true for another spelling, which some tests use as a probe.
bool Exists(const std::string& name) { return std::filesystem::exists(name); }

// A small plot of the analyser's shape, with slashed zeros.
std::string SmallPlot() { return RepairFixtures().front().input; }

// What the window's path writes for the plot and the settings: RepairPlotAt itself, on a
// copy in a folder of its own.
std::string WindowOutput(const std::string& plot, const RepairSettings& settings) {
  // The folder is new at each call, so plot_neu.plt can only be the output of this very repair.
  // The check is an EXPECT because an ASSERT cannot stand in a function that returns a value;
  // after a failed repair the test goes on with whatever the read returns.
  TempFolder folder;
  WriteWholeFile(folder / "plot.plt", plot);
  EXPECT_EQ(RepairPlotAt(folder / "plot.plt", settings).status, RepairStatus::Written);
  return ReadWholeFile(folder / "plot_neu.plt");
}

// The settings the command line can give: the levels left alone, or corrected by a number.
struct Settings {
  // The same setting twice: as the arguments for RunCli and as the structure for RepairPlotAt.
  // Both halves of a row must be changed together, or the two paths are compared under different
  // settings.
  Args options;
  RepairSettings settings;
};

// Repairs all fixtures in one call per setting and holds each output against WindowOutput. Where a
// fixture was typed out for the same setting, its expected bytes are checked as well, so an error
// common to both paths shows too.
TEST(RunCliTest, RepairsEveryFixtureAsTheWindowDoes) {
  const auto& fixtures = RepairFixtures();
  const std::vector<Settings> settings = {
      {{}, Uncorrected()},
      {{"--attenuation", "10"}, CorrectedBy("10")},
      {{"--attenuation", "-3.5"}, CorrectedBy("-3.5")},
      {{"--attenuation=10,5"}, CorrectedBy("10,5")},
  };
  // Counts the comparisons with expectations typed by hand over all settings. Without it, a
  // condition below that never came true would drop those checks without a failure.
  int held_against_expected = 0;
  std::vector<std::string> first_outputs;
  for (const Settings& setting : settings) {
    TempFolder folder;
    Args arguments = {"repair"};
    arguments.insert(arguments.end(), setting.options.begin(), setting.options.end());
    std::string expected_out;
    // The counter is one-based: the first of three fixtures is announced as "[1/3] ". This matches
    // the program only with two or more fixtures, since a single file gets no counter.
    for (std::size_t i = 0; i < fixtures.size(); ++i) {
      const std::string name = folder / (fixtures[i].name + ".plt");
      WriteWholeFile(name, fixtures[i].input);
      arguments.push_back(name);
      expected_out += "[";
      expected_out += std::to_string(i + 1) + "/" + std::to_string(fixtures.size()) + "] " + name +
                      " -> " + (folder / OutputNameFor(name)) + "\n";
    }
    // One call for all fixtures, so the settings given once must hold for each file and no file
    // may leave anything behind that alters the next.
    const CliRun run = RunWith(arguments);
    EXPECT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected_out);
    for (const RepairFixture& fixture : fixtures) {
      const std::string output = ReadWholeFile(folder / OutputNameFor(fixture.name + ".plt"));
      EXPECT_EQ(output, WindowOutput(fixture.input, setting.settings))
          << fixture.name << " " << setting.settings.attenuation_text;
      // The address tells the first fixture apart, so exactly one output is stored per setting and
      // first_outputs[i] belongs to settings[i].
      if (&fixture == &fixtures.front()) first_outputs.push_back(output);
      // The attenuation counts only where levels are corrected, so an uncorrected fixture matches
      // whatever text it carries. The text is compared as written: a fixture corrected by "10" is
      // checked in the second round only, not in the one for "10,5".
      if (fixture.settings.correct_levels == setting.settings.correct_levels &&
          (!fixture.settings.correct_levels ||
           fixture.settings.attenuation_text == setting.settings.attenuation_text)) {
        EXPECT_EQ(output, fixture.expected) << fixture.name;
        ++held_against_expected;
      }
    }
  }
  // Both settings met fixtures typed out by hand, and the settings made a difference.
  EXPECT_GE(held_against_expected, 4);
  // An ASSERT, because the next line indexes the vector. Entry 0 is the uncorrected output and
  // entry 1 the one corrected by 10; were they equal, the option would have had no effect and the
  // comparisons above would not show it.
  ASSERT_EQ(first_outputs.size(), settings.size());
  EXPECT_NE(first_outputs[0], first_outputs[1]);
}

// The good plots stand first and fourth among six, so the run has to go on past two failures and
// then meets two more. The failures are of two kinds: inputs that cannot be opened, and outputs
// whose names are taken by something that must stay.
TEST(RunCliTest, AFileThatFailsFailsAloneAndSaysWhy) {
  TempFolder folder;
  const std::string plot = SmallPlot();
  for (const char* name : {"a.plt", "b.plt", "c.plt", "d.plt"}) WriteWholeFile(folder / name, plot);
  std::filesystem::create_directory(folder / "folder.plt");
  std::filesystem::create_directory(folder / "c_neu.plt");
  WriteWholeFile(folder / "d_neu.plt", "earlier");
  // Mode 0444 lets nobody write the file. Putting a new file in its place by a rename would need
  // rights on the folder alone, so the refusal expected below depends on the output's own mode
  // being looked at.
  ASSERT_EQ(::chmod((folder / "d_neu.plt").c_str(), 0444), 0);

  const CliRun run =
      RunWith({"repair", folder / "a.plt", folder / "missing.plt", folder / "folder.plt",
               folder / "b.plt", folder / "c.plt", folder / "d.plt"});
  EXPECT_EQ(run.status, kExitFileFailed);
  EXPECT_EQ(run.out, "[1/6] " + (folder / "a.plt") + " -> " + (folder / "a_neu.plt") + "\n" +
                         "[4/6] " + (folder / "b.plt") + " -> " + (folder / "b_neu.plt") + "\n");
  // Errors keep the numbering of the whole batch, so 2, 3, 5 and 6 here and 1 and 4 on the other
  // stream fit together. For a refused output the line names the input first and then the output.
  EXPECT_EQ(run.err, kSaid + "[2/6] " + (folder / "missing.plt") +
                         ": cannot be opened: no such file\n" + kSaid + "[3/6] " +
                         (folder / "folder.plt") + ": cannot be opened: it is a folder\n" + kSaid +
                         "[5/6] " + (folder / "c.plt") + ": " + (folder / "c_neu.plt") +
                         " cannot be created: it is a folder; nothing was changed\n" + kSaid +
                         "[6/6] " + (folder / "d.plt") + ": " + (folder / "d_neu.plt") +
                         " cannot be created: it is read-only; nothing was changed\n");
  const std::string expected = WindowOutput(plot, Uncorrected());
  EXPECT_EQ(ReadWholeFile(folder / "a_neu.plt"), expected);
  EXPECT_EQ(ReadWholeFile(folder / "b_neu.plt"), expected);
  EXPECT_EQ(ReadWholeFile(folder / "d_neu.plt"), "earlier");
  EXPECT_TRUE(std::filesystem::is_empty(folder / "c_neu.plt"));
  // The complete list of names, so a temporary file left by one of the refused outputs would fail
  // the test as surely as a missing output.
  EXPECT_EQ(Entries(folder.Name()),
            (std::set<std::string>{"a.plt", "a_neu.plt", "b.plt", "b_neu.plt", "c.plt", "c_neu.plt",
                                   "d.plt", "d_neu.plt", "folder.plt"}));
}

// Files are taken in the order given, so the first read of the run belongs to a.plt. The fault is
// used up there, and b.plt is read normally.
TEST(RunCliTest, AReadThatBreaksOffWritesNothingForThatFile) {
  TempFolder folder;
  WriteWholeFile(folder / "a.plt", SmallPlot());
  WriteWholeFile(folder / "b.plt", SmallPlot());
  FaultyOsFiles faulty;
  faulty.FailNth(OsCall::Read, 1);
  // Declared after `faulty`, so it is destroyed before the object it refers to. It must also come
  // after the plots are written, so that only the program's own calls are counted.
  ScopedOsFiles scoped(faulty);
  const CliRun run = RunWith({"repair", folder / "a.plt", folder / "b.plt"});
  EXPECT_EQ(run.status, kExitFileFailed);
  EXPECT_EQ(run.err, kSaid + "[1/2] " + (folder / "a.plt") +
                         ": reading it failed part-way; nothing was written\n");
  EXPECT_EQ(run.out, "[2/2] " + (folder / "b.plt") + " -> " + (folder / "b_neu.plt") + "\n");
  EXPECT_FALSE(Exists(folder / "a_neu.plt"));
  EXPECT_TRUE(Exists(folder / "b_neu.plt"));
}

// One failure in the middle of a thousand files: the counters, the order of the lines and the
// remaining 999 outputs must not shift because of it.
TEST(RunCliTest, AThousandPlotsInOneCall) {
  TempFolder folder;
  constexpr int kPlots = 1000;
  const std::string plot = SmallPlot();
  Args arguments = {"repair", "--attenuation", "10"};
  for (int i = 0; i < kPlots; ++i) {
    std::string number = std::to_string(i);
    // Pads to four digits: "7" has one, so three zeros go in front and give "0007". This holds for
    // numbers below 10000; a fifth digit would make the unsigned difference wrap to a huge count.
    number.insert(0, 4 - number.size(), '0');
    arguments.push_back(folder / ("plot" + number + ".plt"));
    WriteWholeFile(arguments.back(), plot);
  }
  // One of them cannot be read: a folder stands under its name.
  std::filesystem::remove(folder / "plot0500.plt");
  // The plot written in the loop has to be removed first, as a folder cannot be created over a
  // file. Index 500 is the 501st argument, hence "[501/1000]" in the message.
  std::filesystem::create_directory(folder / "plot0500.plt");

  const CliRun run = RunWith(arguments);
  EXPECT_EQ(run.status, kExitFileFailed);
  EXPECT_EQ(run.err, kSaid + "[501/1000] " + (folder / "plot0500.plt") +
                         ": cannot be opened: it is a folder\n");
  std::istringstream lines(run.out);
  std::string line;
  std::string last;
  int count = 0;
  // Counts the lines and keeps the last one. The count shows that no file was reported twice or
  // lost, and the last line shows that the counter reached 1000 although one file failed.
  while (std::getline(lines, line)) {
    ++count;
    last = line;
  }
  EXPECT_EQ(count, kPlots - 1);
  EXPECT_EQ(last,
            "[1000/1000] " + (folder / "plot0999.plt") + " -> " + (folder / "plot0999_neu.plt"));
  const std::string expected = WindowOutput(plot, CorrectedBy("10"));
  // If the repair left this plot as it was, an output that was merely a copy would pass the
  // comparison below.
  ASSERT_NE(expected, plot);
  int written = 0;
  for (int i = 0; i < kPlots; ++i) {
    std::string number = std::to_string(i);
    number.insert(0, 4 - number.size(), '0');
    const std::string output = folder / ("plot" + number + "_neu.plt");
    if (i == 500) {
      EXPECT_FALSE(Exists(output));
      continue;
    }
    // Counted rather than expected one by one, so a fault common to all files is reported once and
    // not 999 times.
    if (ReadWholeFile(output) == expected) ++written;
  }
  EXPECT_EQ(written, kPlots - 1);
}

TEST(RunCliTest, AnAttenuationThatIsNoNumberTouchesNoFile) {
  for (const char* attenuation : {"abc", "", "10dB", ".5", "1e3", "10.5.3"}) {
    TempFolder folder;
    WriteWholeFile(folder / "a.plt", SmallPlot());
    WriteWholeFile(folder / "b.plt", SmallPlot());
    const CliRun run =
        RunWith({"repair", folder / "a.plt", "--attenuation", attenuation, folder / "b.plt"});
    EXPECT_EQ(run.status, kExitUsage) << attenuation;
    EXPECT_EQ(run.out, "") << attenuation;
    EXPECT_EQ(run.err, "kurvolin-cli: the attenuation \"" + std::string(attenuation) +
                           "\" is no number of dB below 1000 (digits, with an optional sign "
                           "and decimal part: 10, -3.5, 10,5)\nTry \"kurvolin-cli --help\".\n");
    EXPECT_EQ(Entries(folder.Name()), (std::set<std::string>{"a.plt", "b.plt"})) << attenuation;
  }
}

TEST(RunCliTest, AnAttenuationOfAThousandOrMoreTouchesNoFile) {
  for (const char* attenuation : {"1000", "-1000", "+1000,5", "999.99999"}) {
    TempFolder folder;
    WriteWholeFile(folder / "a.plt", SmallPlot());
    const CliRun run = RunWith({"repair", "--attenuation", attenuation, folder / "a.plt"});
    EXPECT_EQ(run.status, kExitUsage) << attenuation;
    EXPECT_EQ(run.out, "") << attenuation;
    EXPECT_EQ(run.err, "kurvolin-cli: the attenuation \"" + std::string(attenuation) +
                           "\" must be below 1000 dB\nTry \"kurvolin-cli --help\".\n")
        << attenuation;
    EXPECT_EQ(Entries(folder.Name()), (std::set<std::string>{"a.plt"})) << attenuation;
  }
}

// Neither the line for a file done nor the one for a failure carries "[1/1] " when a single file
// is named. Both streams are tried, since the prefix appears on either in a batch.
TEST(RunCliTest, OneFileGetsNoCounter) {
  TempFolder folder;
  WriteWholeFile(folder / "a.plt", SmallPlot());
  CliRun run = RunWith({"repair", folder / "a.plt"});
  EXPECT_EQ(run.status, kExitDone);
  EXPECT_EQ(run.out, (folder / "a.plt") + " -> " + (folder / "a_neu.plt") + "\n");
  run = RunWith({"repair", folder / "missing.plt"});
  EXPECT_EQ(run.status, kExitFileFailed);
  EXPECT_EQ(run.err, kSaid + (folder / "missing.plt") + ": cannot be opened: no such file\n");
}

TEST(RunCliTest, DroppedPlotsAreRepairedAsWithoutOptions) {
  TempFolder folder;
  const std::string plot = RepairFixtures().front().input;
  WriteWholeFile(folder / "a.plt", plot);
  WriteWholeFile(folder / "-b.plt", plot);
  const CliRun run = RunWith({folder / "a.plt", folder / "-b.plt"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  const std::string expected = WindowOutput(plot, Uncorrected());
  EXPECT_EQ(ReadWholeFile(folder / "a_neu.plt"), expected);
  EXPECT_EQ(ReadWholeFile(folder / "-b_neu.plt"), expected);
  // A first word that is neither command nor file is a plot that cannot be opened, and
  // the others are still repaired; options after the files count, as typed.
  std::filesystem::remove(folder / "a_neu.plt");
  const CliRun mistyped =
      RunWith({folder / "missing.plt", folder / "a.plt", "--attenuation", "10"});
  EXPECT_EQ(mistyped.status, kExitFileFailed);
  EXPECT_EQ(mistyped.err,
            kSaid + "[1/2] " + (folder / "missing.plt") + ": cannot be opened: no such file\n");
  EXPECT_EQ(ReadWholeFile(folder / "a_neu.plt"), WindowOutput(plot, CorrectedBy("10")));
}

// A command without files is a usage error, yet "render --help" also names no file and succeeds:
// the request for help must be noticed before the missing files are, and it goes to standard
// output.
TEST(RunCliTest, UsageErrorsSayWhatIsWrongOnStderr) {
  const CliRun run = RunWith({"repair"});
  EXPECT_EQ(run.status, kExitUsage);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "kurvolin-cli: no files given\nTry \"kurvolin-cli --help\".\n");
  const CliRun help = RunWith({"render", "--help"});
  EXPECT_EQ(help.status, kExitDone);
  EXPECT_EQ(help.out, HelpText());
  EXPECT_EQ(help.err, "");
}

// A renderer that records what it was asked and hands back every byte value, so that a
// picture that passed through the file layer unchanged shows it.
struct RendererCall {
  // The plot is kept as a string of its own because the view handed to a renderer need not stay
  // valid after the call returns.
  int calls = 0;
  std::string plot;
  PictureOptions options;
};
// A global, because PictureRenderer is a plain function pointer and cannot carry an object to
// record into.
RendererCall last_call;
// Tests set this and the next number before a run, and RecordingRenderer copies them into the
// picture it returns. That way the notes in brackets can be tested without a plot that really has
// unreadable commands or exceeds the budget.
std::int64_t skipped_to_report = 0;
std::int64_t dropped_to_report = 0;

// 768 bytes, the values 0 to 255 three times over; i = 300, for example, gives 44. Zero, line feed
// and carriage return are among them, so a write that stops at a zero or translates line ends
// would change the file.
std::string PictureBytes() {
  std::string bytes;
  for (int i = 0; i < 256 * 3; ++i) bytes += static_cast<char>(i & 0xFF);
  return bytes;
}

// Overwrites the plot and the options at each call, so last_call describes the latest drawing,
// while `calls` adds up over all runs since SetUp.
Picture RecordingRenderer(std::string_view plot, const PictureOptions& options) {
  ++last_call.calls;
  last_call.plot = std::string(plot);
  last_call.options = options;
  Picture picture;
  picture.made = true;
  picture.bytes = PictureBytes();
  picture.skipped = skipped_to_report;
  picture.dropped = dropped_to_report;
  return picture;
}

// Leaves `made` at its default and gives only a reason, which the program must quote behind the
// picture's name. It counts its calls but records neither the plot nor the options.
Picture RefusingRenderer(std::string_view, const PictureOptions&) {
  ++last_call.calls;
  Picture picture;
  picture.error = "out of ink";
  return picture;
}

// Gives each test a folder with a.plt in it and fresh recordings. GoogleTest builds a new object
// per test, so folder_ is not shared, but the globals are and have to be reset by hand.
class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    last_call = RendererCall{};
    skipped_to_report = 0;
    dropped_to_report = 0;
    WriteWholeFile(folder_ / "a.plt", SmallPlot());
  }
  void TearDown() override { SetPictureRenderer(nullptr); }
  TempFolder folder_;
};

// The picture must be drawn from the corrected bytes that went to a_neu.plt, not from the input.
// One line reports both files, the plot first and then its picture.
TEST_F(PictureTest, RepairDrawsTheRepairedPlotAsWritten) {
  SetPictureRenderer(RecordingRenderer);
  const CliRun run =
      RunWith({"repair", "--attenuation", "10", "--picture", "svg", folder_ / "a.plt"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(run.out, (folder_ / "a.plt") + " -> " + (folder_ / "a_neu.plt") + ", " +
                         (folder_ / "a_neu.svg") + "\n");
  const std::string repaired = ReadWholeFile(folder_ / "a_neu.plt");
  EXPECT_EQ(repaired, WindowOutput(SmallPlot(), CorrectedBy("10")));
  EXPECT_EQ(last_call.calls, 1);
  EXPECT_EQ(last_call.plot, repaired);
  EXPECT_EQ(last_call.options.format, PictureFormat::Svg);
  // Width and labels were not given on the command line, so these two are the program's defaults.
  EXPECT_EQ(last_call.options.width, 1600);
  EXPECT_TRUE(last_call.options.draw_labels);
  EXPECT_EQ(ReadWholeFile(folder_ / "a_neu.svg"), PictureBytes());
}

// The picture's name comes from the plot's own: a.plt becomes a.pdf, without "_neu". Three
// commands passed over are mentioned behind the names but do not turn the file into a failed one.
TEST_F(PictureTest, RenderDrawsThePlotBesideIt) {
  SetPictureRenderer(RecordingRenderer);
  skipped_to_report = 3;
  CliRun run = RunWith({"render", "--format", "pdf", "--width", "800", folder_ / "a.plt"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(run.out, (folder_ / "a.plt") + " -> " + (folder_ / "a.pdf") +
                         " (3 unreadable commands or characters passed over)\n");
  EXPECT_EQ(last_call.plot, SmallPlot());
  EXPECT_EQ(last_call.options.format, PictureFormat::Pdf);
  EXPECT_EQ(last_call.options.width, 800);
  EXPECT_EQ(ReadWholeFile(folder_ / "a.pdf"), PictureBytes());

  // The second run names no format and no width and must fall back to PNG and 1600 instead of
  // keeping the PDF and 800 of the run before. With nothing passed over, the note in brackets is
  // gone altogether.
  skipped_to_report = 0;
  run = RunWith({"render", folder_ / "a.plt"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(run.out, (folder_ / "a.plt") + " -> " + (folder_ / "a.png") + "\n");
  EXPECT_EQ(last_call.options.format, PictureFormat::Png);
  EXPECT_EQ(last_call.options.width, 1600);
  EXPECT_EQ(Entries(folder_.Name()), (std::set<std::string>{"a.plt", "a.pdf", "a.png"}));
}

// The colours reach the painter from either command; what its budget left out is said.
TEST_F(PictureTest, ColoursReachThePainterAndWhatWasLeftOutIsSaid) {
  SetPictureRenderer(RecordingRenderer);
  dropped_to_report = 1200;
  CliRun run =
      RunWith({"render", "--background", "black", "--pens", "2=#00ff00", folder_ / "a.plt"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(run.out, (folder_ / "a.plt") + " -> " + (folder_ / "a.png") +
                         " (1200 points, characters and dash patterns over the budget left out)\n");
  EXPECT_EQ(last_call.options.background, PictureBackground::Black);
  // Must hold before the pen is indexed. "2=#00ff00" splits into pen 2 and the hexadecimal pairs
  // 00, ff and 00, which are red 0, green 255 and blue 0.
  ASSERT_EQ(last_call.options.pens.size(), 1u);
  EXPECT_EQ(last_call.options.pens[0].pen, 2);
  EXPECT_EQ(last_call.options.pens[0].color, (Rgb{0, 255, 0}));

  // dropped_to_report still holds 1200, so this run has both notes: they share one pair of
  // brackets, the commands passed over first, joined by a comma.
  skipped_to_report = 2;
  run = RunWith({"repair", "--picture", "png", "--background=black", folder_ / "a.plt"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(
      run.out,
      (folder_ / "a.plt") + " -> " + (folder_ / "a_neu.plt") + ", " + (folder_ / "a_neu.png") +
          " (2 unreadable commands or characters passed over, 1200 points, characters and dash "
          "patterns over the budget left out)\n");
  EXPECT_EQ(last_call.options.background, PictureBackground::Black);
  // No pens were given this time; an entry here would be left over from the run before.
  EXPECT_TRUE(last_call.options.pens.empty());
}

// A picture shows the plot, so it is as private as the plot it is drawn from.
TEST_F(PictureTest, APicturesModeIsThatOfItsPlot) {
  SetPictureRenderer(RecordingRenderer);
  ASSERT_EQ(::chmod((folder_ / "a.plt").c_str(), 0600), 0);
  // Some file systems accept the chmod without keeping the mode. There the checks at the end would
  // say nothing about the program, so the test is skipped.
  KURVOLIN_SKIP_UNLESS(ModeOf(folder_ / "a.plt") == 0600u, "no private files here");
  // With this mask a file created with the usual 0666 ends up as 0644. The modes expected below,
  // 0600 and 0640, both differ from that, so they can only stem from the plot.
  const mode_t mask = ::umask(022);
  CliRun run = RunWith({"repair", "--picture", "png", folder_ / "a.plt"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  run = RunWith({"render", "--format", "svg", folder_ / "a.plt"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  // The plot is opened up after its files were made. They must stay at 0600, as the mode is taken
  // when a file is written and does not follow the plot later.
  ASSERT_EQ(::chmod((folder_ / "a.plt").c_str(), 0644), 0);
  WriteWholeFile(folder_ / "b.plt", SmallPlot());
  ASSERT_EQ(::chmod((folder_ / "b.plt").c_str(), 0640), 0);
  run = RunWith({"render", "--format", "pdf", folder_ / "b.plt"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  ::umask(mask);
  EXPECT_EQ(ModeOf(folder_ / "a_neu.plt"), 0600u);
  EXPECT_EQ(ModeOf(folder_ / "a_neu.png"), 0600u);
  EXPECT_EQ(ModeOf(folder_ / "a.svg"), 0600u);
  EXPECT_EQ(ModeOf(folder_ / "b.pdf"), 0640u);
}

TEST_F(PictureTest, APictureNotMadeIsAFailedFileAndLeavesAnEarlierOne) {
  SetPictureRenderer(RefusingRenderer);
  WriteWholeFile(folder_ / "a_neu.png", "earlier");
  WriteWholeFile(folder_ / "a.png", "earlier");
  CliRun run = RunWith({"repair", "--picture", "png", folder_ / "a.plt"});
  EXPECT_EQ(run.status, kExitFileFailed);
  // The repair itself was done, and says so.
  EXPECT_EQ(run.out, (folder_ / "a.plt") + " -> " + (folder_ / "a_neu.plt") + "\n");
  EXPECT_EQ(run.err, kSaid + (folder_ / "a.plt") + ": no picture " + (folder_ / "a_neu.png") +
                         ": out of ink\n");
  EXPECT_EQ(ReadWholeFile(folder_ / "a_neu.png"), "earlier");

  // With render the picture is the whole job, so nothing is announced on standard output when it
  // cannot be made.
  run = RunWith({"render", folder_ / "a.plt"});
  EXPECT_EQ(run.status, kExitFileFailed);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            kSaid + (folder_ / "a.plt") + ": no picture " + (folder_ / "a.png") + ": out of ink\n");
  EXPECT_EQ(ReadWholeFile(folder_ / "a.png"), "earlier");
}

TEST_F(PictureTest, PicturesThatCannotBeWrittenOrWouldReplaceTheirPlot) {
  SetPictureRenderer(RecordingRenderer);
  std::filesystem::create_directory(folder_ / "a.svg");
  WriteWholeFile(folder_ / "b.png", "not a plot");
  const CliRun run =
      RunWith({"render", "--format", "svg", folder_ / "a.plt", folder_ / "missing.plt"});
  EXPECT_EQ(run.status, kExitFileFailed);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, kSaid + "[1/2] " + (folder_ / "a.plt") + ": " + (folder_ / "a.svg") +
                         " cannot be created: it is a folder\n" + kSaid + "[2/2] " +
                         (folder_ / "missing.plt") + ": cannot be opened: no such file\n");
  // A picture drawn again takes a name of its own; -o may still name the plot itself.
  const CliRun again = RunWith({"render", folder_ / "b.png"});
  EXPECT_EQ(again.status, kExitDone) << again.err;
  EXPECT_EQ(ReadWholeFile(folder_ / "b.png.png"), PictureBytes());
  EXPECT_EQ(last_call.calls, 2);
  const CliRun same = RunWith({"render", folder_ / "b.png", "-o", folder_ / "b.png"});
  EXPECT_EQ(same.status, kExitFileFailed);
  EXPECT_EQ(same.err,
            kSaid + (folder_ / "b.png") + ": the picture would replace the plot itself\n");
  EXPECT_EQ(ReadWholeFile(folder_ / "b.png"), "not a plot");
  EXPECT_EQ(last_call.calls, 2);
}

// Where the file system ignores case, "c.PNG" drawn as PNG is "c.png": the same file. A
// spelling through its folder is the same file on every one; either is known before the
// drawing, which would be in vain.
TEST_F(PictureTest, APlotIsNotReplacedByItsPictureUnderAnotherSpelling) {
  SetPictureRenderer(RecordingRenderer);
  WriteWholeFile(folder_ / "c.PNG", "a plot");
  const CliRun dotted = RunWith({"render", folder_ / "c.PNG", "-o", folder_ / "./c.PNG"});
  EXPECT_EQ(dotted.status, kExitFileFailed);
  EXPECT_EQ(dotted.err,
            kSaid + (folder_ / "c.PNG") + ": the picture would replace the plot itself\n");
  EXPECT_EQ(last_call.calls, 0);
  const bool case_ignored = Exists(folder_ / "c.png");
  const CliRun run = RunWith({"render", folder_ / "c.PNG", "-o", folder_ / "c.png"});
  if (case_ignored) {
    EXPECT_EQ(run.status, kExitFileFailed);
    EXPECT_EQ(run.err,
              kSaid + (folder_ / "c.PNG") + ": the picture would replace the plot itself\n");
    EXPECT_EQ(ReadWholeFile(folder_ / "c.PNG"), "a plot");
    EXPECT_EQ(last_call.calls, 0);
  } else {
    EXPECT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(ReadWholeFile(folder_ / "c.PNG"), "a plot");
    EXPECT_EQ(ReadWholeFile(folder_ / "c.png"), PictureBytes());
  }
}

// A renderer that, while it draws, puts a link to the plot under the picture's name, as
// another program might meanwhile: the picture must still not take the plot's place.
std::string link_while_drawing;

// The link's target is relative and is resolved from the folder that holds the link, so it points
// to the a.plt beside it. link_while_drawing must be set before the run, and the name must be
// free, since creating a link over an existing file throws.
Picture LinkingRenderer(std::string_view plot, const PictureOptions& options) {
  std::filesystem::create_symlink("a.plt", link_while_drawing);
  return RecordingRenderer(plot, options);
}

TEST_F(PictureTest, APlotLinkedUnderThePicturesNameWhileDrawnIsKept) {
  KURVOLIN_SKIP_UNLESS_POSIX("symbolic links, which a Windows user without privilege cannot make");
  link_while_drawing = folder_ / "a.png";
  SetPictureRenderer(LinkingRenderer);
  const CliRun run = RunWith({"render", folder_ / "a.plt"});
  // The renderer was called, so the name was still free when the drawing began. The refusal below
  // must therefore come from a second look at the name after the drawing.
  EXPECT_EQ(last_call.calls, 1);
  EXPECT_EQ(run.status, kExitFileFailed);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, kSaid + (folder_ / "a.plt") + ": the picture would replace the plot itself\n");
  EXPECT_EQ(ReadWholeFile(folder_ / "a.plt"), SmallPlot());
  // The link is still a link: the picture neither took its place nor was written through it into
  // the plot.
  EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "a.png"));
  EXPECT_EQ(Entries(folder_.Name()), (std::set<std::string>{"a.plt", "a.png"}));
}

// The renderer built into this program, whatever it can do: its own answer for the same
// plot decides what the program must have done.
TEST_F(PictureTest, TheBuiltInRendererIsUsedUnlessReplaced) {
  const std::string plot = SmallPlot();
  // Draws the same plot directly with default options. The comparison holds only while the
  // program's defaults for render equal those of PictureOptions and the renderer gives the same
  // bytes for the same plot.
  const Picture direct = RenderPicture(plot, PictureOptions{});
  const CliRun run = RunWith({"render", folder_ / "a.plt"});
  // Every build draws pictures, with Qt or with the project's own painters.
  ASSERT_TRUE(direct.made) << direct.error;
  EXPECT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(ReadWholeFile(folder_ / "a.png"), direct.bytes);
}

// Two different plots of the analyser's shape, their repairs, and pictures that show which
// plot they were drawn from.
std::string PlotA() { return RepairFixtures().at(0).input; }
// at() throws if there are fewer than two fixtures, which is clearer than reading past the end.
// The batch tests need this plot to differ from PlotA, or mixed-up files would go unnoticed.
std::string PlotB() { return RepairFixtures().at(1).input; }

// The plot itself is part of the picture's bytes, so comparing a picture file also shows which
// plot it was drawn from and whether that was the repaired one.
Picture EchoRenderer(std::string_view plot, const PictureOptions&) {
  Picture picture;
  picture.made = true;
  picture.bytes = "drawn from " + std::string(plot);
  return picture;
}

// A folder's content by token: "A" and "B" the plots, "A'" and "B'" their repairs, "A'*"
// and "B'*" the pictures of the repairs, "A*" and "B*" those of the plots.
std::string Content(const std::string& token) {
  // Read from left to right: "A'*" picks plot A, repairs it without correcting levels and then
  // draws the result. The repair has to come before the star is looked at, or the picture would be
  // that of the raw plot. A token must not be empty, and one that does not start with A means plot
  // B.
  std::string plot = token.front() == 'A' ? PlotA() : PlotB();
  if (token.find('\'') != std::string::npos) plot = WindowOutput(plot, Uncorrected());
  if (token.back() == '*') return std::string(EchoRenderer(plot, {}).bytes);
  return plot;
}

// The folder holds exactly these files with these contents (in folders below it too).
void ExpectFolder(const std::map<std::string, std::string>& files, const std::string& shown) {
  std::set<std::string> names;
  for (const auto& [name, token] : files) {
    names.insert(name);
    EXPECT_EQ(ReadWholeFile(name), Content(token)) << shown << ": " << name;
  }
  EXPECT_EQ(FilesBelow("."), names) << shown;
}

// One row of a table: the files before, the call, and what must come of it. `after` has to list
// the inputs as well, since the folder is compared as a whole and unchanged inputs are part of the
// expectation.
struct Batch {
  std::map<std::string, std::string> before;  // name and content token
  Args arguments;
  std::string out;
  std::string err;
  int status;
  std::map<std::string, std::string> after;
};

void RunBatches(const std::vector<Batch>& batches) {
  SetPictureRenderer(EchoRenderer);
  for (const Batch& row : batches) {
    const std::string shown = ::testing::PrintToString(row.arguments);
    InFolder folder;
    for (const auto& [name, token] : row.before) {
      const std::filesystem::path folder_part = std::filesystem::path(name).parent_path();
      if (!folder_part.empty()) std::filesystem::create_directories(folder_part);
      WriteWholeFile(name, Content(token));
    }
    // A folder for --output-dir, which the outputs alone would not make.
    std::filesystem::create_directories("out");
    const CliRun run = RunWith(row.arguments);
    EXPECT_EQ(run.status, row.status) << shown;
    EXPECT_EQ(run.out, row.out) << shown;
    EXPECT_EQ(run.err, row.err) << shown;
    ExpectFolder(row.after, shown);
  }
  SetPictureRenderer(nullptr);
}

TEST(RunCliTest, NoOutputIsWrittenTwiceInOneRun) {
  const std::string skipped = " in this run; skipped\n";
  RunBatches({
      {{{"capture.hpg", "A"}, {"capture.hpgl", "B"}},
       {"repair", "capture.hpg", "capture.hpgl"},
       "[1/2] capture.hpg -> capture_neu.plt\n",
       kSaid + "[2/2] capture.hpgl: its output capture_neu.plt was written from capture.hpg" +
           skipped,
       kExitFileFailed,
       {{"capture.hpg", "A"}, {"capture.hpgl", "B"}, {"capture_neu.plt", "A'"}}},
      {{{"capture.hpgl", "A"}, {"capture.plt", "B"}},
       {"repair", "capture.hpgl", "capture.plt"},
       "[1/2] capture.hpgl -> capture_neu.plt\n",
       kSaid + "[2/2] capture.plt: its output capture_neu.plt was written from capture.hpgl" +
           skipped,
       kExitFileFailed,
       {{"capture.hpgl", "A"}, {"capture.plt", "B"}, {"capture_neu.plt", "A'"}}},
      // Into one folder, two plots of one name from two folders.
      {{{"a/x.plt", "A"}, {"b/x.plt", "B"}},
       {"repair", "--output-dir", "out", "a/x.plt", "b/x.plt"},
       "[1/2] a/x.plt -> out/x_neu.plt\n",
       kSaid + "[2/2] b/x.plt: its output out/x_neu.plt was written from a/x.plt" + skipped,
       kExitFileFailed,
       {{"a/x.plt", "A"}, {"b/x.plt", "B"}, {"out/x_neu.plt", "A'"}}},
      // One plot named twice, as "*.plt a.plt" does.
      {{{"a.plt", "A"}},
       {"repair", "--picture", "png", "a.plt", "a.plt"},
       "[1/2] a.plt -> a_neu.plt, a_neu.png\n",
       kSaid + "[2/2] a.plt: its output a_neu.plt was written from a.plt" + skipped,
       kExitFileFailed,
       {{"a.plt", "A"}, {"a_neu.plt", "A'"}, {"a_neu.png", "A'*"}}},
      {{{"a.plt", "A"}, {"a.hpgl", "B"}},
       {"render", "a.plt", "a.hpgl"},
       "[1/2] a.plt -> a.png\n",
       kSaid + "[2/2] a.hpgl: its output a.png was written from a.plt" + skipped,
       kExitFileFailed,
       {{"a.plt", "A"}, {"a.hpgl", "B"}, {"a.png", "A*"}}},
  });
}

// Two files where the file system tells case apart, one file twice where it does not:
// either way the first picture stays and the second is refused.
TEST(RunCliTest, NoPictureIsWrittenTwiceUnderAnotherSpelling) {
  InFolder folder;
  WriteWholeFile("a.plt", PlotA());
  const bool case_ignored = Exists("a.PLT");
  // Only where case counts: otherwise a.PLT is a.plt, and this write would replace plot A by plot
  // B before the run starts.
  if (!case_ignored) WriteWholeFile("a.PLT", PlotB());
  SetPictureRenderer(EchoRenderer);
  const CliRun run = RunWith({"render", "--format", "svg", "a.plt", "a.PLT"});
  SetPictureRenderer(nullptr);
  EXPECT_EQ(run.status, kExitFileFailed);
  EXPECT_EQ(run.out, "[1/2] a.plt -> a.svg\n");
  EXPECT_EQ(run.err,
            kSaid + "[2/2] a.PLT: its output a.svg was written from a.plt in this run; skipped\n");
  if (case_ignored) {
    ExpectFolder({{"a.plt", "A"}, {"a.svg", "A*"}}, "case ignored");
  } else {
    ExpectFolder({{"a.plt", "A"}, {"a.PLT", "B"}, {"a.svg", "A*"}}, "case told apart");
  }
}

TEST(RunCliTest, NoOutputReplacesAnInputOfTheRun) {
  const std::string skipped = ", an input of this run; skipped\n";
  RunBatches({
      // A raw capture that a user named u_neu.plt, after the plot whose output it would be.
      {{{"u.plt", "A"}, {"u_neu.plt", "B"}},
       {"repair", "u.plt", "u_neu.plt"},
       "[2/2] u_neu.plt -> u_neu_neu.plt\n",
       kSaid + "[1/2] u.plt: its output u_neu.plt would replace u_neu.plt" + skipped,
       kExitFileFailed,
       {{"u.plt", "A"}, {"u_neu.plt", "B"}, {"u_neu_neu.plt", "B'"}}},
      {{{"u.plt", "A"}, {"u_neu.plt", "B"}},
       {"repair", "u_neu.plt", "u.plt"},
       "[1/2] u_neu.plt -> u_neu_neu.plt\n",
       kSaid + "[2/2] u.plt: its output u_neu.plt would replace u_neu.plt" + skipped,
       kExitFileFailed,
       {{"u.plt", "A"}, {"u_neu.plt", "B"}, {"u_neu_neu.plt", "B'"}}},
      // A name is an input even before a file stands under it: no output of the run is
      // read as an input later.
      {{{"u.plt", "A"}},
       {"repair", "u.plt", "u_neu.plt"},
       "",
       kSaid +
           "[1/2] u.plt: its output u_neu.plt is also named as an input of this run; "
           "skipped\n" +
           kSaid + "[2/2] u_neu.plt: cannot be opened: no such file\n",
       kExitFileFailed,
       {{"u.plt", "A"}}},
      {{{"a.plt", "A"}},
       {"repair", "--picture", "svg", "a.plt", "a_neu.svg"},
       "",
       kSaid +
           "[1/2] a.plt: its picture a_neu.svg is also named as an input of this run; "
           "skipped\n" +
           kSaid + "[2/2] a_neu.svg: cannot be opened: no such file\n",
       kExitFileFailed,
       {{"a.plt", "A"}}},
      {{{"a.plt", "A"}, {"a_neu.svg", "B"}},
       {"repair", "--picture", "svg", "a.plt", "a_neu.svg"},
       "[2/2] a_neu.svg -> a_neu.svg_neu.plt, a_neu.svg_neu.svg\n",
       kSaid + "[1/2] a.plt: its picture a_neu.svg would replace a_neu.svg" + skipped,
       kExitFileFailed,
       {{"a.plt", "A"},
        {"a_neu.svg", "B"},
        {"a_neu.svg_neu.plt", "B'"},
        {"a_neu.svg_neu.svg", "B'*"}}},
      {{{"a.plt", "A"}, {"a.png", "B"}},
       {"render", "a.png", "a.plt"},
       "[1/2] a.png -> a.png.png\n",
       kSaid + "[2/2] a.plt: its output a.png would replace a.png" + skipped,
       kExitFileFailed,
       {{"a.plt", "A"}, {"a.png", "B"}, {"a.png.png", "B*"}}},
      // Into a folder, the output must not replace an input there either.
      {{{"a.plt", "A"}, {"out/a_neu.plt", "B"}},
       {"repair", "a.plt", "out/a_neu.plt", "--output-dir=out"},
       "[2/2] out/a_neu.plt -> out/a_neu_neu.plt\n",
       kSaid + "[1/2] a.plt: its output out/a_neu.plt would replace out/a_neu.plt" + skipped,
       kExitFileFailed,
       {{"a.plt", "A"}, {"out/a_neu.plt", "B"}, {"out/a_neu_neu.plt", "B'"}}},
  });
}

// The same through links: the file behind the name counts, not its spelling.
TEST(RunCliTest, NoOutputReplacesAnInputOfTheRunThroughALink) {
  KURVOLIN_SKIP_UNLESS_POSIX("links made by any user");
  // A symbolic link can be resolved to the other name, but a hard link is a second name of equal
  // rank with nothing to resolve. Comparing resolved paths would pass the first round and fail the
  // second.
  for (const bool symbolic : {true, false}) {
    InFolder folder;
    WriteWholeFile("a.plt", PlotA());
    WriteWholeFile("a_neu.plt", PlotB());
    if (symbolic) {
      std::filesystem::create_symlink("a_neu.plt", "link.plt");
    } else {
      std::filesystem::create_hard_link("a_neu.plt", "link.plt");
    }
    // Makes sure that both names lead to plot B, or a refusal below would prove nothing about
    // links.
    ASSERT_EQ(ReadWholeFile("link.plt"), PlotB());
    const CliRun run = RunWith({"repair", "link.plt", "a.plt"});
    EXPECT_EQ(run.status, kExitFileFailed) << symbolic;
    // The output is named after the link as given, not after the file behind it, so link.plt
    // itself can be repaired. The refusal likewise names link.plt, the spelling the user typed.
    EXPECT_EQ(run.out, "[1/2] link.plt -> link_neu.plt\n") << symbolic;
    EXPECT_EQ(run.err, kSaid +
                           "[2/2] a.plt: its output a_neu.plt would replace link.plt, an "
                           "input of this run; skipped\n")
        << symbolic;
    EXPECT_EQ(ReadWholeFile("a_neu.plt"), PlotB()) << symbolic;
    EXPECT_EQ(ReadWholeFile("link_neu.plt"), Content("B'")) << symbolic;
  }
}

// Another process in the run's folder, played through the seam: just before the run looks
// up `name` by its name for the first time, `act` changes the folder as that process would.
// Where `number_of` is given, the file `act` put under `name` then has the number that
// `number_of` had before `act`, as the system may give a freed number to the next new file:
// every look at `name`, by name or within its folder, says so for as long as that file
// stands there.
class FolderChangedBeside : public FaultyOsFiles {
 public:
  FolderChangedBeside(std::string name, std::string number_of, std::function<void()> act)
      : name_(std::move(name)), number_of_(std::move(number_of)), act_(std::move(act)) {}

  FileProblem NameStamp(const std::string& name, OsFileStamp* stamp) override {
    if (name == name_ && !acted_) Act();
    const FileProblem problem = FaultyOsFiles::NameStamp(name, stamp);
    if (problem == FileProblem::None && name == name_) HandOn(stamp);
    return problem;
  }
  FileProblem NameStampIn(const OsFolder& folder, const std::string& leaf,
                          OsFileStamp* stamp) override {
    const FileProblem problem = FaultyOsFiles::NameStampIn(folder, leaf, stamp);
    if (problem == FileProblem::None && folder.name + leaf == name_) HandOn(stamp);
    return problem;
  }
  bool Acted() const { return acted_; }

 private:
  void Act() {
    acted_ = true;
    OsFileStamp freed;
    if (!number_of_.empty()) {
      ASSERT_EQ(PlatformOsFiles().NameStamp(number_of_, &freed), FileProblem::None);
    }
    act_();
    if (number_of_.empty()) return;
    // Where the system gave the number on itself, this changes nothing.
    ASSERT_EQ(PlatformOsFiles().NameStamp(name_, &planted_), FileProblem::None);
    freed_ = freed;
    handed_on_ = true;
  }
  void HandOn(OsFileStamp* stamp) const {
    if (!handed_on_ || stamp->device != planted_.device || stamp->file != planted_.file) return;
    stamp->device = freed_.device;
    stamp->file = freed_.file;
  }

  std::string name_;
  std::string number_of_;
  std::function<void()> act_;
  bool acted_ = false;
  bool handed_on_ = false;
  OsFileStamp planted_;
  OsFileStamp freed_;
};

struct ChangedBeside {
  const char* what;
  std::string number_of;  // "" where the act keeps the system's numbers
  std::function<void()> act;
  bool posix_only;
  std::string out;
  std::string err;
  std::map<std::string, std::string> after;
};

// A file the run wrote, or one of its inputs, removed by another process, and its number
// given to a new file under the name of a later output: the run's record of numbers must
// not take the new file for the one it had seen, and the output is done. The same output
// as a second name of a file the run still has under the name it saw is refused, so the
// record still holds where it should.
TEST(RunCliTest, ANumberHandedOnToANewFileIsNoReasonToRefuseIt) {
  const auto plant = [] { WriteWholeFile("b_neu.plt", "another run's output"); };
  const std::vector<ChangedBeside> rows = {
      {"an output of the run removed, its number given to the next output",
       "a_neu.plt",
       [&] {
         std::filesystem::remove("a_neu.plt");
         plant();
       },
       false,
       "[1/2] a.plt -> a_neu.plt\n[2/2] b.plt -> b_neu.plt\n",
       "",
       {{"a.plt", "A"}, {"b.plt", "B"}, {"b_neu.plt", "B'"}}},
      {"an input of the run removed once done, its number given to the next output",
       "a.plt",
       [&] {
         std::filesystem::remove("a.plt");
         plant();
       },
       false,
       "[1/2] a.plt -> a_neu.plt\n[2/2] b.plt -> b_neu.plt\n",
       "",
       {{"a_neu.plt", "A'"}, {"b.plt", "B"}, {"b_neu.plt", "B'"}}},
      {"the next output made a second name of an output of the run",
       "",
       [] { std::filesystem::create_hard_link("a_neu.plt", "b_neu.plt"); },
       true,
       "[1/2] a.plt -> a_neu.plt\n",
       kSaid + "[2/2] b.plt: its output b_neu.plt was written from a.plt in this run; skipped\n",
       {{"a.plt", "A"}, {"b.plt", "B"}, {"a_neu.plt", "A'"}, {"b_neu.plt", "A'"}}},
      {"the next output made a second name of an input of the run",
       "",
       [] { std::filesystem::create_hard_link("a.plt", "b_neu.plt"); },
       true,
       "[1/2] a.plt -> a_neu.plt\n",
       kSaid + "[2/2] b.plt: its output b_neu.plt would replace a.plt, an input of this run; "
               "skipped\n",
       {{"a.plt", "A"}, {"b.plt", "B"}, {"a_neu.plt", "A'"}, {"b_neu.plt", "A"}}},
  };
  for (const ChangedBeside& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.posix_only && !HasPosixModes()) continue;
    InFolder folder;
    WriteWholeFile("a.plt", PlotA());
    WriteWholeFile("b.plt", PlotB());
    FolderChangedBeside beside("b_neu.plt", row.number_of, row.act);
    CliRun run;
    {
      ScopedOsFiles scope(beside);
      run = RunWith({"repair", "a.plt", "b.plt"});
    }
    ASSERT_TRUE(beside.Acted()) << "the run never looked at the second output";
    EXPECT_EQ(run.status, row.err.empty() ? kExitDone : kExitFileFailed);
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, row.err);
    ExpectFolder(row.after, row.what);
  }
}

// "repair *.plt" beside another run: an earlier output among the inputs, which the first
// plot's output is to replace, is replaced by the other run just while this one reads it to
// tell what it is. It is no plot of its own for that.
TEST(RunCliTest, AnEarlierOutputReplacedWhileLookedAtIsStillAnEarlierOutput) {
  KURVOLIN_SKIP_UNLESS_POSIX("a file open for reading replaced by another");
  InFolder folder;
  WriteWholeFile("a.plt", PlotA());
  WriteWholeFile("a_neu.plt", Content("A'"));
  FaultyOsFiles beside;
  // The run's first read is that look.
  beside.ActBefore(OsCall::Read, 1, [] {
    WriteWholeFile("other.tmp", Content("A'"));
    std::filesystem::rename("other.tmp", "a_neu.plt");
  });
  CliRun run;
  {
    ScopedOsFiles scope(beside);
    run = RunWith({"repair", "a.plt", "a_neu.plt"});
  }
  ASSERT_TRUE(beside.Acted());
  EXPECT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(run.out, "[1/2] a.plt -> a_neu.plt\n");
  EXPECT_EQ(run.err, kSaid + "[2/2] a_neu.plt: already repaired, skipped\n");
  ExpectFolder({{"a.plt", "A"}, {"a_neu.plt", "A'"}}, "replaced while read");
}

// Another run's output put under the repair's output name, or the output removed, the
// moment after the repair wrote it: the picture still shows the plot this run wrote, drawn
// from the text itself, never from whatever the name holds by then.
TEST(RunCliTest, ARepairsPictureIsDrawnFromTheTextItWrote) {
  struct Row {
    const char* what;
    std::function<void()> act;
    std::map<std::string, std::string> after;
  };
  const std::vector<Row> rows = {
      {"replaced by another run",
       [] {
         WriteWholeFile("other.tmp", Content("B'"));
         std::filesystem::rename("other.tmp", "a_neu.plt");
       },
       {{"a.plt", "A"}, {"a_neu.plt", "B'"}, {"a_neu.png", "A'*"}}},
      {"removed by another program",
       [] { std::filesystem::remove("a_neu.plt"); },
       {{"a.plt", "A"}, {"a_neu.png", "A'*"}}},
  };
  SetPictureRenderer(EchoRenderer);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    InFolder folder;
    WriteWholeFile("a.plt", PlotA());
    // The output's folder is flushed once the output stands under its name.
    FaultyOsFiles beside;
    beside.ActBefore(OsCall::SyncFolder, 1, row.act);
    CliRun run;
    {
      ScopedOsFiles scope(beside);
      run = RunWith({"repair", "--picture", "png", "a.plt"});
    }
    ASSERT_TRUE(beside.Acted()) << "the output's folder was never flushed";
    EXPECT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(run.out, "a.plt -> a_neu.plt, a_neu.png\n");
    ExpectFolder(row.after, row.what);
  }
  SetPictureRenderer(nullptr);
}

// The one failure after which the new output stands under its name: the flush of its
// folder after the move. The line says so, and what it means; the output counts as one
// the run wrote, so no later file of the run replaces it.
TEST(RunCliTest, AnOutputWhoseFolderFlushFailedIsSaidToStandButNotSafely) {
  struct Row {
    const char* what;
    Args arguments;
    int nth;  // which flush of a folder fails
    FileProblem problem;
    std::string out;
    std::string err;
    std::map<std::string, std::string> after;
  };
  const std::string unsafe = " was written but could not be flushed to the disk";
  const std::string power = "; it may not survive a power cut\n";
  const std::vector<Row> rows = {
      {"a repair, the disk failing",
       {"repair", "a.plt", "b.plt"},
       1,
       FileProblem::Other,
       "[2/2] b.plt -> b_neu.plt\n",
       kSaid + "[1/2] a.plt: a_neu.plt" + unsafe + power,
       {{"a.plt", "A"}, {"b.plt", "B"}, {"a_neu.plt", "A'"}, {"b_neu.plt", "B'"}}},
      {"a repair, the disk full",
       {"repair", "a.plt", "b.plt"},
       1,
       FileProblem::DiskFull,
       "[2/2] b.plt -> b_neu.plt\n",
       kSaid + "[1/2] a.plt: a_neu.plt" + unsafe + ": the disk is full" + power,
       {{"a.plt", "A"}, {"b.plt", "B"}, {"a_neu.plt", "A'"}, {"b_neu.plt", "B'"}}},
      {"a repair's picture",
       {"repair", "--picture", "png", "a.plt", "b.plt"},
       2,
       FileProblem::Other,
       "[1/2] a.plt -> a_neu.plt\n[2/2] b.plt -> b_neu.plt, b_neu.png\n",
       kSaid + "[1/2] a.plt: a_neu.png" + unsafe + power,
       {{"a.plt", "A"},
        {"b.plt", "B"},
        {"a_neu.plt", "A'"},
        {"a_neu.png", "A'*"},
        {"b_neu.plt", "B'"},
        {"b_neu.png", "B'*"}}},
      {"a picture",
       {"render", "a.plt", "b.plt"},
       1,
       FileProblem::Other,
       "[2/2] b.plt -> b.png\n",
       kSaid + "[1/2] a.plt: a.png" + unsafe + power,
       {{"a.plt", "A"}, {"b.plt", "B"}, {"a.png", "A*"}, {"b.png", "B*"}}},
      // The output stands, written from a.plt: a.hpgl, named for the same output, may not
      // replace it.
      {"a repair, and another plot for the same output",
       {"repair", "a.plt", "a.hpgl"},
       1,
       FileProblem::Other,
       "",
       kSaid + "[1/2] a.plt: a_neu.plt" + unsafe + power + kSaid +
           "[2/2] a.hpgl: its output a_neu.plt was written from a.plt in this run; skipped\n",
       {{"a.plt", "A"}, {"a.hpgl", "B"}, {"a_neu.plt", "A'"}}},
  };
  SetPictureRenderer(EchoRenderer);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    InFolder folder;
    WriteWholeFile("a.plt", PlotA());
    WriteWholeFile(row.arguments.back(), PlotB());
    FaultyOsFiles faulty;
    faulty.FailNth(OsCall::SyncFolder, row.nth, row.problem);
    CliRun run;
    {
      ScopedOsFiles scope(faulty);
      run = RunWith(row.arguments);
    }
    EXPECT_GE(faulty.Calls(OsCall::SyncFolder), row.nth) << "the flush was never made";
    EXPECT_EQ(run.status, kExitFileFailed);
    EXPECT_EQ(run.out, row.out);
    EXPECT_EQ(run.err, row.err);
    ExpectFolder(row.after, row.what);
  }
  SetPictureRenderer(nullptr);
}

// Each cause that a failing call gives, as the line for that file names it: the first
// file's call fails, the second file is done as usual, and an earlier output of the first
// stays as it was. Create stands for either way of making the temporary file, with a name
// or without.
struct CauseCase {
  // One failing system call and its message. `call` says where the fault strikes and `problem`
  // what the system reports there; the text depends on both.
  const char* what;
  Args command;
  OsCall call;
  FileProblem problem;
  std::string said;  // behind the first file's name
};

TEST(RunCliTest, EachCauseOfAFailureIsNamed) {
  const Args repair = {"repair"};
  const Args render = {"render"};
  const std::string unchanged = "; nothing was changed";
  const std::vector<CauseCase> cases = {
      {"input refused", repair, OsCall::Open, FileProblem::AccessDenied,
       "cannot be opened: permission denied"},
      {"input held by another program", repair, OsCall::Open, FileProblem::InUse,
       "cannot be opened: another program is using it"},
      {"input a device", render, OsCall::Open, FileProblem::NotRegular,
       "it is no ordinary file (a pipe or a device), so its output has no place beside it: "
       "name one with \"-o FILE\" or \"--output-dir DIR\"; nothing was written"},
      {"input gone", render, OsCall::Open, FileProblem::Missing, "cannot be opened: no such file"},
      {"read failed", render, OsCall::Read, FileProblem::Other,
       "reading it failed part-way; nothing was written"},
      {"read refused part-way", render, OsCall::Read, FileProblem::InUse,
       "reading it failed part-way: another program is using it; nothing was written"},
      {"output read-only", repair, OsCall::Access, FileProblem::ReadOnly,
       "a_neu.plt cannot be created: it is read-only" + unchanged},
      {"output refused", repair, OsCall::Access, FileProblem::AccessDenied,
       "a_neu.plt cannot be created: permission denied" + unchanged},
      {"output held by another program", repair, OsCall::Access, FileProblem::InUse,
       "a_neu.plt cannot be created: another program is using it" + unchanged},
      {"disk read-only", repair, OsCall::Create, FileProblem::ReadOnlyDisk,
       "a_neu.plt cannot be created: the disk is read-only" + unchanged},
      {"folder gone", repair, OsCall::Create, FileProblem::Missing,
       "a_neu.plt cannot be created: its folder does not exist" + unchanged},
      {"folder refused", render, OsCall::Create, FileProblem::AccessDenied,
       "a.png cannot be created: permission denied"},
      {"disk full", repair, OsCall::Write, FileProblem::DiskFull,
       "a_neu.plt cannot be created: the disk is full" + unchanged},
      {"disk full when flushed", render, OsCall::Sync, FileProblem::DiskFull,
       "a.png cannot be created: the disk is full"},
      {"file size limit", repair, OsCall::Write, FileProblem::TooLarge,
       "a_neu.plt cannot be created: the file size limit is reached" + unchanged},
      {"name too long", render, OsCall::Status, FileProblem::NameTooLong,
       "a.png cannot be created: the name is too long"},
      {"input name too long", repair, OsCall::Open, FileProblem::NameTooLong,
       "cannot be opened: the name is too long"},
      {"write failed", repair, OsCall::Write, FileProblem::Other,
       "a_neu.plt cannot be created: writing it failed" + unchanged},
      {"output held when replaced", repair, OsCall::Rename, FileProblem::InUse,
       "a_neu.plt cannot be created: another program is using it" + unchanged},
  };
  SetPictureRenderer(EchoRenderer);
  for (const CauseCase& c : cases) {
    SCOPED_TRACE(c.what);
    InFolder folder;
    WriteWholeFile("a.plt", PlotA());
    WriteWholeFile("b.plt", PlotB());
    const bool repairing = c.command == repair;
    const std::string earlier = repairing ? "a_neu.plt" : "a.png";
    WriteWholeFile(earlier, "earlier");
    FaultyOsFiles faulty;
    faulty.FailNth(c.call, 1, c.problem);
    if (c.call == OsCall::Create) faulty.FailNth(OsCall::Unnamed, 1, c.problem);
    Args arguments = c.command;
    arguments.insert(arguments.end(), {"a.plt", "b.plt"});
    CliRun run;
    {
      ScopedOsFiles scope(faulty);
      run = RunWith(arguments);
    }
    // The premise: the run came as far as the call chosen to fail.
    EXPECT_GE(faulty.Calls(c.call) + (c.call == OsCall::Create ? faulty.Calls(OsCall::Unnamed) : 0),
              1);
    EXPECT_EQ(run.status, kExitFileFailed);
    EXPECT_EQ(run.err, kSaid + "[1/2] a.plt: " + c.said + "\n");
    EXPECT_EQ(run.out, repairing ? "[2/2] b.plt -> b_neu.plt\n" : "[2/2] b.plt -> b.png\n");
    EXPECT_EQ(ReadWholeFile(earlier), "earlier");
    EXPECT_EQ(Entries("."), (std::set<std::string>{"a.plt", "b.plt", earlier,
                                                   repairing ? "b_neu.plt" : "b.png"}));
  }
  SetPictureRenderer(nullptr);
}

// A plot read through a folder link that is turned to another folder before its output is
// written: the output is refused, and its line says why rather than that writing failed.
TEST(RunCliTest, AFolderChangedBeforeTheOutputIsWrittenIsNamed) {
  KURVOLIN_SKIP_UNLESS_POSIX("symbolic links, which a Windows user without privilege cannot make");
  // Turns the link at the first folder opened once the plot has been read: the write's.
  struct Turning : FaultyOsFiles {
    FileProblem OpenFolder(const std::string& folder, OsFolder* opened) override {
      if (!turned && Calls(OsCall::Read) > 0) {
        turned = true;
        std::filesystem::create_directory_symlink("B", "cur.new");
        std::filesystem::rename("cur.new", "cur");
      }
      return FaultyOsFiles::OpenFolder(folder, opened);
    }
    bool turned = false;
  };
  for (const std::string command : {"repair", "render"}) {
    SCOPED_TRACE(command);
    InFolder folder;
    std::filesystem::create_directory("A");
    std::filesystem::create_directory("B");
    WriteWholeFile("A/x.plt", PlotA());
    WriteWholeFile("B/x.plt", PlotA());
    std::filesystem::create_directory_symlink("A", "cur");
    const std::string output = command == "repair" ? "x_neu.plt" : "x.png";
    Turning turning;
    CliRun run;
    SetPictureRenderer(EchoRenderer);
    {
      ScopedOsFiles scope(turning);
      run = RunWith({command, "cur/x.plt"});
    }
    SetPictureRenderer(nullptr);
    ASSERT_TRUE(turning.turned);
    EXPECT_EQ(run.status, kExitFileFailed);
    EXPECT_EQ(run.out, "");
    const std::string unchanged = command == "repair" ? "; nothing was changed" : "";
    EXPECT_EQ(run.err, kSaid + "cur/x.plt: cur/" + output +
                           " cannot be created: its folder was changed meanwhile" + unchanged +
                           "\n");
    EXPECT_EQ(Entries("A"), std::set<std::string>{"x.plt"});
    EXPECT_EQ(Entries("B"), std::set<std::string>{"x.plt"});
  }
}

// A plot that changes while it is read is no plot at all; the next file goes on. Where the
// system lets nobody write a file that is open for reading (Windows), nothing changes it.
TEST(RunCliTest, APlotThatChangesWhileReadWritesNothing) {
  SetPictureRenderer(EchoRenderer);
  for (const bool repairing : {true, false}) {
    SCOPED_TRACE(repairing ? "repair" : "render");
    InFolder folder;
    WriteWholeFile("a.plt", PlotA());
    WriteWholeFile("b.plt", PlotB());
    bool changed = false;
    ActingOsFiles changing(OsCall::Read, [&changed] {
      std::ofstream out("a.plt", std::ios::binary | std::ios::app);
      out << "PU;SP0;\r\n";
      out.close();
      changed = !out.fail();
    });
    CliRun run;
    {
      ScopedOsFiles scope(changing);
      run = RunWith({repairing ? "repair" : "render", "a.plt", "b.plt"});
    }
    ASSERT_TRUE(changing.Acted());
    if (!changed) {
      EXPECT_EQ(run.status, kExitDone) << run.err;
      SetPictureRenderer(nullptr);
      GTEST_SKIP() << "no file that is being read can be written here";
    }
    EXPECT_EQ(run.status, kExitFileFailed);
    EXPECT_EQ(run.err, kSaid + "[1/2] a.plt: it changed while it was read; nothing was written\n");
    EXPECT_EQ(run.out, repairing ? "[2/2] b.plt -> b_neu.plt\n" : "[2/2] b.plt -> b.png\n");
    EXPECT_EQ(Entries("."),
              (std::set<std::string>{"a.plt", "b.plt", repairing ? "b_neu.plt" : "b.png"}));
  }
  SetPictureRenderer(nullptr);
}

// Stands in for the repair where a test needs an outcome of its choice: the file part of
// the name picks it, any other name is repaired.
std::map<std::string, RepairStatus> outcome_for;

RepairOutcome ChosenOutcome(const RepairEnds& ends, const RepairSettings& settings) {
  const auto chosen = outcome_for.find(std::filesystem::path(ends.InputName).filename().string());
  if (chosen == outcome_for.end()) return RepairPlotWith(ends, settings);
  return RepairOutcome{chosen->second, FileProblem::None, ends.OutputName};
}

// `failed` says whether this outcome alone turns the exit status into kExitFileFailed; being
// mentioned on standard error does not decide it.
struct Outcome {
  RepairStatus outcome;
  std::string name;
  std::string said;  // behind the name
  bool failed;
};

const std::vector<Outcome>& Outcomes() {
  static const std::vector<Outcome> outcomes = {
      {RepairStatus::AlreadyRepaired, "trace_neu.plt", "already repaired, skipped", false},
      {RepairStatus::NotAPlot, "notes.txt", "no HPGL plot", true},
      {RepairStatus::OutputIsInput, "orig.plt",
       "its output orig_neu.plt is the input itself (under another name or through a link); "
       "nothing was written",
       true},
      {RepairStatus::OutOfMemory, "huge.plt", "out of memory; nothing was written", true},
      {RepairStatus::BadAttenuation, "odd.plt",
       "the attenuation 10 is no number; nothing was written", true},
      {RepairStatus::AttenuationTooLarge, "odd.plt",
       "the attenuation 10 must be below 1000 dB; nothing was written", true},
      {RepairStatus::NoReferenceLevel, "logo.plt",
       "no reference level (REF n dBm) to label the graticule; nothing was written", true},
      {RepairStatus::NoScale, "linear.plt",
       "no whole scale (LOG n dB/) to label the graticule; nothing was written", true},
  };
  return outcomes;
}

TEST(RunCliTest, EachRefusalOfTheRepairIsSaidAndCountedAsItIs) {
  SetPlotRepairer(ChosenOutcome);
  SetPictureRenderer(EchoRenderer);
  for (const Outcome& row : Outcomes()) {
    InFolder folder;
    // Replaces the whole map, so just one name per row has a chosen outcome and good.plt goes
    // through the real repair.
    outcome_for = {{row.name, row.outcome}};
    WriteWholeFile(row.name, PlotA());
    WriteWholeFile("good.plt", PlotB());
    const CliRun run =
        RunWith({"repair", "--attenuation", "10", "--picture", "png", row.name, "good.plt"});
    EXPECT_EQ(run.status, row.failed ? kExitFileFailed : kExitDone) << row.name;
    EXPECT_EQ(run.err, kSaid + "[1/2] " + row.name + ": " + row.said + "\n");
    EXPECT_EQ(run.out, "[2/2] good.plt -> good_neu.plt, good_neu.png\n") << row.name;
    // The refused file has neither an output nor a picture: after a refusal the program must not
    // go on to draw.
    EXPECT_EQ(Entries("."),
              (std::set<std::string>{row.name, "good.plt", "good_neu.plt", "good_neu.png"}));
  }
  SetPlotRepairer(nullptr);
  SetPictureRenderer(nullptr);
  outcome_for.clear();
}

// The same inputs on the disk, through the repair itself: an empty file, a text file, and
// an earlier output under its own name and under another.
TEST(RunCliTest, InputsThatAreNoPlotOrRepairedAlreadyWriteNothing) {
  const std::string repaired = WindowOutput(PlotA(), Uncorrected());
  ASSERT_NE(repaired.find("LBGlimmerstube von Zelk und Morv"), std::string::npos);
  // A vector and not a map, because the position decides the counter in the expected lines: these
  // are files 1 to 4, and good.plt, added last, is the fifth.
  const std::vector<std::pair<std::string, std::string>> inputs = {
      {"empty.plt", ""},
      {"notes.txt", "Messung vom 3. Mai, Kabel 2 m\r\nDaempfungsglied 10 dB\r\n"},
      {"trace_neu.plt", repaired},
      {"kopie.plt", repaired},
  };
  InFolder folder;
  Args arguments = {"repair", "--picture", "pdf"};
  for (const auto& [name, bytes] : inputs) {
    WriteWholeFile(name, bytes);
    arguments.push_back(name);
  }
  WriteWholeFile("good.plt", PlotA());
  arguments.push_back("good.plt");
  const CliRun run = RunWith(arguments);
  // The failure stems from the empty file and the text file. kopie.plt is recognised as repaired
  // although its name gives no hint of it, so the content decides.
  EXPECT_EQ(run.status, kExitFileFailed);
  EXPECT_EQ(run.err, kSaid + "[1/5] empty.plt: no HPGL plot\n" + kSaid +
                         "[2/5] notes.txt: no HPGL plot\n" + kSaid +
                         "[3/5] trace_neu.plt: already repaired, skipped\n" + kSaid +
                         "[4/5] kopie.plt: already repaired, skipped\n");
  EXPECT_EQ(run.out, "[5/5] good.plt -> good_neu.plt, good_neu.pdf\n");
  EXPECT_EQ(Entries("."),
            (std::set<std::string>{"empty.plt", "notes.txt", "trace_neu.plt", "kopie.plt",
                                   "good.plt", "good_neu.plt", "good_neu.pdf"}));
  // Skipped alone, an already repaired plot is no failure.
  const CliRun again = RunWith({"repair", "kopie.plt", "trace_neu.plt"});
  EXPECT_EQ(again.status, kExitDone) << again.err;
  EXPECT_EQ(again.out, "");
}

// Plots whose levels cannot be read, through the repair itself and each with its own
// settings: each fails alone with what is missing, writes nothing, and the good plot behind
// it is repaired.
TEST(RunCliTest, PlotsWithoutReadableLevelsFailAloneAndSayWhatIsMissing) {
  ASSERT_FALSE(UnreadableLevelsFixtures().empty());
  for (const RefusedFixture& f : UnreadableLevelsFixtures()) {
    SCOPED_TRACE(f.name);
    InFolder folder;
    WriteWholeFile(f.file_name, f.input);
    WriteWholeFile("good.plt", PlotA());
    Args arguments = {"repair"};
    if (f.settings.correct_levels) {
      arguments.insert(arguments.end(), {"--attenuation", f.settings.attenuation_text});
    }
    arguments.insert(arguments.end(), {f.file_name, "good.plt"});
    const CliRun run = RunWith(arguments);
    const std::string missing = f.outcome == RepairStatus::NoScale
                                    ? "no whole scale (LOG n dB/)"
                                    : "no reference level (REF n dBm)";
    EXPECT_EQ(run.status, kExitFileFailed);
    EXPECT_EQ(run.err, kSaid + "[1/2] " + f.file_name + ": " + missing +
                           " to label the graticule; nothing was written\n");
    EXPECT_EQ(run.out, "[2/2] good.plt -> good_neu.plt\n");
    EXPECT_EQ(Entries("."), (std::set<std::string>{f.file_name, "good.plt", "good_neu.plt"}));
    EXPECT_EQ(ReadWholeFile(f.file_name), f.input);
  }
}

// "repair *.plt" a second time in a folder: each plot goes onto its earlier output, which
// is an input of the run as well but only a repair of it, and is then skipped as one;
// either order of the two names.
TEST(RunCliTest, ARunAgainOverAFolderRepairsEachPlotOntoItsEarlierOutput) {
  // The two repairs must differ: the second run, without an attenuation, can only be shown to have
  // rewritten the file if its bytes change from the corrected to the uncorrected ones.
  const std::string corrected = WindowOutput(PlotA(), CorrectedBy("10"));
  const std::string uncorrected = WindowOutput(PlotA(), Uncorrected());
  ASSERT_NE(corrected, uncorrected);
  for (const bool plot_first : {true, false}) {
    SCOPED_TRACE(plot_first ? "plot first" : "earlier output first");
    InFolder folder;
    WriteWholeFile("trace.plt", PlotA());
    const CliRun first = RunWith({"repair", "--attenuation", "10", "trace.plt"});
    ASSERT_EQ(first.status, kExitDone) << first.err;
    ASSERT_EQ(ReadWholeFile("trace_neu.plt"), corrected);
    const Args names =
        plot_first ? Args{"trace.plt", "trace_neu.plt"} : Args{"trace_neu.plt", "trace.plt"};
    // With the plot first, trace_neu.plt is rewritten and then read as the second input, already
    // repaired. In the other order it is skipped first and replaced afterwards. Unlike u_neu.plt
    // in NoOutputReplacesAnInputOfTheRun, it holds a repair of the plot and not another capture.
    const CliRun again = RunWith({"repair", names[0], names[1]});
    EXPECT_EQ(again.status, kExitDone) << again.err;
    const std::string plot_at = plot_first ? "[1/2] " : "[2/2] ";
    const std::string output_at = plot_first ? "[2/2] " : "[1/2] ";
    EXPECT_EQ(again.out, plot_at + "trace.plt -> trace_neu.plt\n");
    EXPECT_EQ(again.err, kSaid + output_at + "trace_neu.plt: already repaired, skipped\n");
    EXPECT_EQ(ReadWholeFile("trace_neu.plt"), uncorrected);
    EXPECT_EQ(Entries("."), (std::set<std::string>{"trace.plt", "trace_neu.plt"}));
  }
}

// With --keep-markers the markers stay as printed, as the window writes with its marker box
// cleared; the fixtures' expectations are typed out by hand.
TEST(RunCliTest, KeptMarkersAreWrittenAsTheWindowWritesThem) {
  for (const RepairFixture& fixture : MarkersKeptFixtures()) {
    SCOPED_TRACE(fixture.name);
    // The premises of the command below, which always passes an attenuation and --keep-markers. A
    // fixture with other settings would be compared with the wrong expectation.
    ASSERT_TRUE(fixture.settings.correct_levels);
    ASSERT_FALSE(fixture.settings.correct_markers);
    InFolder folder;
    WriteWholeFile("trace.plt", fixture.input);
    const CliRun run = RunWith({"repair", "--attenuation", fixture.settings.attenuation_text,
                                "--keep-markers", "trace.plt"});
    EXPECT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(ReadWholeFile("trace_neu.plt"), fixture.expected);
  }
}

// Stand-ins for a repair or a drawing that runs out of memory, or fails otherwise, for the
// second file of a batch only.
int calls_to_fail = 0;

bool SecondCall() { return ++calls_to_fail == 2; }

RepairOutcome RepairOutOfMemory(const RepairEnds& ends, const RepairSettings& settings) {
  if (SecondCall()) throw std::bad_alloc();
  return RepairPlotWith(ends, settings);
}

// Out of memory with the output half written: its temporary file must go with it.
RepairOutcome RepairOutOfMemoryWhileWriting(const RepairEnds& ends,
                                            const RepairSettings& settings) {
  if (!SecondCall()) return RepairPlotWith(ends, settings);
  ActingOsFiles throwing(OsCall::Write, [] { throw std::bad_alloc(); });
  ScopedOsFiles scope(throwing);
  ReplaceWholeFile(ends.OutputName, "IN;SP1;");
  ADD_FAILURE() << "the output was written without a write";
  return RepairOutcome{RepairStatus::Written, FileProblem::None, ends.OutputName};
}

RepairOutcome RepairThatThrows(const RepairEnds& ends, const RepairSettings& settings) {
  if (SecondCall()) throw std::runtime_error("broken");
  return RepairPlotWith(ends, settings);
}

// Counts drawings, not files in general. With "repair --picture" the second drawing is still that
// of b.plt, since each plot is drawn once.
Picture DrawingOutOfMemory(std::string_view plot, const PictureOptions& options) {
  if (SecondCall()) throw std::bad_alloc();
  return EchoRenderer(plot, options);
}

// A null repairer stands for the real repair, as SetPlotRepairer takes it. A null renderer is
// replaced by EchoRenderer in the loop, so these rows do not depend on real drawing.
struct Throwing {
  PlotRepairer repairer;
  PictureRenderer renderer;
  Args arguments;
  std::string out;
  std::string err;
  std::set<std::string> after;
};

TEST(RunCliTest, AFileThatRunsOutOfMemoryFailsAlone) {
  const std::set<std::string> plots = {"a.plt", "b.plt", "c.plt"};
  // Adds the three inputs to a row's outputs. The set is taken by value, so it can be extended and
  // returned without touching the caller's.
  auto with = [&plots](std::set<std::string> outputs) {
    outputs.insert(plots.begin(), plots.end());
    return outputs;
  };
  const std::vector<Throwing> cases = {
      {RepairOutOfMemory,
       nullptr,
       {"repair"},
       "[1/3] a.plt -> a_neu.plt\n[3/3] c.plt -> c_neu.plt\n",
       "[2/3] b.plt: out of memory; nothing was written",
       with({"a_neu.plt", "c_neu.plt"})},
      {RepairOutOfMemoryWhileWriting,
       nullptr,
       {"repair"},
       "[1/3] a.plt -> a_neu.plt\n[3/3] c.plt -> c_neu.plt\n",
       "[2/3] b.plt: out of memory; nothing was written",
       with({"a_neu.plt", "c_neu.plt"})},
      {RepairThatThrows,
       nullptr,
       {"repair"},
       "[1/3] a.plt -> a_neu.plt\n[3/3] c.plt -> c_neu.plt\n",
       "[2/3] b.plt: an unexpected failure; nothing was written",
       with({"a_neu.plt", "c_neu.plt"})},
      {nullptr,
       DrawingOutOfMemory,
       {"render"},
       "[1/3] a.plt -> a.png\n[3/3] c.plt -> c.png\n",
       "[2/3] b.plt: no picture b.png: out of memory",
       with({"a.png", "c.png"})},
      // The repair was done and stays; only its picture is missing.
      {nullptr,
       DrawingOutOfMemory,
       {"repair", "--picture", "png"},
       "[1/3] a.plt -> a_neu.plt, a_neu.png\n[2/3] b.plt -> b_neu.plt\n"
       "[3/3] c.plt -> c_neu.plt, c_neu.png\n",
       "[2/3] b.plt: no picture b_neu.png: out of memory",
       with({"a_neu.plt", "a_neu.png", "b_neu.plt", "c_neu.plt", "c_neu.png"})},
  };
  for (const Throwing& row : cases) {
    const std::string shown = row.err;
    InFolder folder;
    for (const std::string& plot : plots) WriteWholeFile(plot, PlotA());
    // After a row of three files the counter stands at 3 or more; without the reset SecondCall
    // would not be true again and nothing would fail.
    calls_to_fail = 0;
    SetPlotRepairer(row.repairer);
    SetPictureRenderer(row.renderer != nullptr ? row.renderer : EchoRenderer);
    Args arguments = row.arguments;
    // A set is walked in sorted order, so b.plt is always the second file and the one whose repair
    // or drawing throws.
    arguments.insert(arguments.end(), plots.begin(), plots.end());
    const CliRun run = RunWith(arguments);
    SetPlotRepairer(nullptr);
    SetPictureRenderer(nullptr);
    EXPECT_GE(calls_to_fail, 2) << shown;
    EXPECT_EQ(run.status, kExitFileFailed) << shown;
    EXPECT_EQ(run.out, row.out) << shown;
    EXPECT_EQ(run.err, kSaid + row.err + "\n");
    // No temporary file is left behind by the file that failed.
    EXPECT_EQ(Entries("."), row.after) << shown;
  }
}

// Names as they reach the program from a folder a hostile user filled.
TEST(RunCliTest, NamesWithControlCharactersAreShownEscaped) {
  KURVOLIN_SKIP_UNLESS_POSIX("names with control characters");
  InFolder folder;
  WriteWholeFile("a\nb.plt", PlotA());
  // The hexadecimal escape ends at the bracket, which is no hex digit. Printed raw, the name would
  // begin with a terminal's control sequence, and the one above would break its line in two.
  WriteWholeFile("\x1b[2Jx.plt", PlotA());
  const CliRun run = RunWith({"repair", "a\nb.plt", "\x1b[2Jx.plt", "m\x7f.plt"});
  EXPECT_EQ(run.status, kExitFileFailed);
  // Control characters are shown in the shell's $'...' quoting, between plainly quoted parts. The
  // escape character is 27, in octal 033, and 0x7f is 127, in octal 177; a line feed becomes \n.
  EXPECT_EQ(run.out,
            "[1/3] 'a'$'\\n''b.plt' -> 'a'$'\\n''b_neu.plt'\n"
            "[2/3] $'\\033''[2Jx.plt' -> $'\\033''[2Jx_neu.plt'\n");
  EXPECT_EQ(run.err, kSaid + "[3/3] 'm'$'\\177''.plt': cannot be opened: no such file\n");
  // Only the messages are escaped. The output on the disk carries the raw bytes of the input's
  // name.
  EXPECT_EQ(ReadWholeFile("a\nb_neu.plt"), Content("A'"));
  EXPECT_EQ(ReadWholeFile("\x1b[2Jx_neu.plt"), Content("A'"));
}

// A stream that takes its first `bytes` bytes and then fails every write, as a pipe whose
// reader has gone or a full disk does.
class FailingAfter : public std::streambuf {
 public:
  // Sets up no buffer area, so each byte reaches overflow or xsputn at once and the failure falls
  // on the exact byte asked for, not at some later flush.
  explicit FailingAfter(std::size_t bytes, int error) : left_(bytes), error_(error) {}
  const std::string& Taken() const { return taken_; }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    if (!Take(traits_type::to_char_type(c))) return traits_type::eof();
    return c;
  }
  std::streamsize xsputn(const char* bytes, std::streamsize count) override {
    const std::size_t taken = std::min(static_cast<std::size_t>(count), left_);
    taken_ = Joined({taken_, std::string_view(bytes, taken)});
    left_ -= taken;
    if (taken < static_cast<std::size_t>(count)) errno = error_;
    return static_cast<std::streamsize>(taken);
  }

 private:
  // Byte by byte: MinGW's GCC 12 warns falsely (-Wrestrict) about an append of a length
  // it cannot bound.
  bool Take(char byte) {
    // errno is set because the run's message names the cause, as the expected text with EPIPE or
    // ENOSPC shows. It is set at each refused byte, so the latest failure leaves the same value.
    if (left_ == 0) {
      errno = error_;
      return false;
    }
    taken_ += byte;
    --left_;
    return true;
  }

  std::size_t left_;
  int error_;
  std::string taken_;
};

TEST(RunCliTest, AStreamThatCannotBeWrittenFailsTheRunAfterEveryFile) {
  struct Case {
    std::size_t out_bytes;
    std::size_t err_bytes;
    int error;
    std::string err;
  };
  const std::string missing = kSaid + "[3/4] missing.plt: cannot be opened: no such file\n";
  const std::vector<Case> cases = {
      // A reader that left early (| head -1) is told by the status alone.
      {0, 1000, EPIPE, missing},
      {0, 1000, EBADF,
       missing + kSaid + "write error: " + std::generic_category().message(EBADF) + "\n"},
      // Cut in the middle of the first line, on a full disk.
      {5, 1000, ENOSPC,
       missing + kSaid + "write error: " + std::generic_category().message(ENOSPC) + "\n"},
      // Standard error closed: the run cannot say so, but its status does.
      {1000, 0, EPIPE, ""},
      {1000, 10, EPIPE, missing.substr(0, 10)},
  };
  for (const Case& row : cases) {
    InFolder folder;
    for (const char* name : {"a.plt", "b.plt", "c.plt"}) WriteWholeFile(name, PlotA());
    FailingAfter out_buffer(row.out_bytes, row.error);
    FailingAfter err_buffer(row.err_bytes, row.error);
    std::ostream out(&out_buffer);
    std::ostream err(&err_buffer);
    const int status = RunCli({"repair", "a.plt", "b.plt", "missing.plt", "c.plt"}, out, err);
    EXPECT_EQ(status, kExitFileFailed) << row.out_bytes << " " << row.err_bytes;
    EXPECT_EQ(err_buffer.Taken(), row.err) << row.out_bytes << " " << row.err_bytes;
    EXPECT_EQ(Entries("."), (std::set<std::string>{"a.plt", "a_neu.plt", "b.plt", "b_neu.plt",
                                                   "c.plt", "c_neu.plt"}));
  }
  // What --help prints must arrive too; "--help | head -1" is no failure to tell.
  ASSERT_GT(HelpText().size(), 100u);
  for (const int error : {EPIPE, ENOSPC}) {
    FailingAfter out_buffer(100, error);
    FailingAfter err_buffer(1000, EPIPE);
    std::ostream out(&out_buffer);
    std::ostream err(&err_buffer);
    EXPECT_EQ(RunCli({"--help"}, out, err), kExitFileFailed) << error;
    EXPECT_EQ(err_buffer.Taken(),
              error == EPIPE
                  ? ""
                  : kSaid + "write error: " + std::generic_category().message(error) + "\n")
        << error;
  }
}

// An output on standard output that does not arrive is its file's failure, said once with
// its reason, whichever way the stream fails.
TEST(RunCliTest, AnOutputThatCannotBeWrittenToStandardOutputIsSaidOnce) {
  SetPictureRenderer(EchoRenderer);
  for (const int error : {ENOSPC, EPIPE, EBADF}) {
    for (const std::size_t taken : {std::size_t{0}, std::size_t{3}}) {
      for (const char* command : {"repair", "render"}) {
        InFolder folder;
        WriteWholeFile("a.plt", PlotA());
        FailingAfter out_buffer(taken, error);
        std::ostream out(&out_buffer);
        std::ostringstream err;
        EXPECT_EQ(RunCli({command, "-o", "-", "a.plt"}, out, err), kExitFileFailed) << command;
        EXPECT_EQ(err.str(), kSaid + "a.plt: standard output could not be written: " +
                                 std::generic_category().message(error) + "\n")
            << command << " " << error << " " << taken;
      }
    }
  }
  SetPictureRenderer(nullptr);
}

// --- Where the outputs go ------------------------------------------------------------------

TEST(OutputPlaceRunTest, IntoAFolderOrUnderANameGiven) {
  RunBatches({
      {{{"a.plt", "A"}},
       {"repair", "a.plt", "--output-dir", "out"},
       "a.plt -> out/a_neu.plt\n",
       "",
       kExitDone,
       {{"a.plt", "A"}, {"out/a_neu.plt", "A'"}}},
      {{{"in/a.plt", "A"}, {"in/b.plt", "B"}},
       {"repair", "--output-dir=out/", "--picture", "png", "in/a.plt", "in/b.plt"},
       "[1/2] in/a.plt -> out/a_neu.plt, out/a_neu.png\n"
       "[2/2] in/b.plt -> out/b_neu.plt, out/b_neu.png\n",
       "",
       kExitDone,
       {{"in/a.plt", "A"},
        {"in/b.plt", "B"},
        {"out/a_neu.plt", "A'"},
        {"out/a_neu.png", "A'*"},
        {"out/b_neu.plt", "B'"},
        {"out/b_neu.png", "B'*"}}},
      {{{"a.plt", "A"}},
       {"a.plt", "-o", "result.plt"},
       "a.plt -> result.plt\n",
       "",
       kExitDone,
       {{"a.plt", "A"}, {"result.plt", "A'"}}},
      // The picture takes the stem of the name given.
      {{{"a.plt", "A"}},
       {"repair", "--picture", "png", "-o", "out/result.hpgl", "a.plt"},
       "a.plt -> out/result.hpgl, out/result.png\n",
       "",
       kExitDone,
       {{"a.plt", "A"}, {"out/result.hpgl", "A'"}, {"out/result.png", "A'*"}}},
      {{{"a.plt", "A"}},
       {"render", "a.plt", "-opicture"},
       "a.plt -> picture\n",
       "",
       kExitDone,
       {{"a.plt", "A"}, {"picture", "A*"}}},
      {{{"a.plt", "A"}, {"b.plt", "B"}},
       {"render", "--output-dir", "out", "a.plt", "b.plt"},
       "[1/2] a.plt -> out/a.png\n[2/2] b.plt -> out/b.png\n",
       "",
       kExitDone,
       {{"a.plt", "A"}, {"b.plt", "B"}, {"out/a.png", "A*"}, {"out/b.png", "B*"}}},
      // A folder that is not there is not made, and the earlier outputs stay.
      {{{"a.plt", "A"}, {"a_neu.plt", "B"}},
       {"repair", "a.plt", "--output-dir", "nowhere"},
       "",
       kSaid + "a.plt: nowhere/a_neu.plt cannot be created: its folder does not exist; nothing "
               "was changed\n",
       kExitFileFailed,
       {{"a.plt", "A"}, {"a_neu.plt", "B"}}},
      // Nor is a file taken for one, directly or on the way.
      {{{"a.plt", "A"}, {"afile", "B"}},
       {"repair", "a.plt", "--output-dir", "afile"},
       "",
       kSaid + "a.plt: afile/a_neu.plt cannot be created: a file stands where its folder should "
               "be; nothing was changed\n",
       kExitFileFailed,
       {{"a.plt", "A"}, {"afile", "B"}}},
      {{{"a.plt", "A"}, {"afile", "B"}},
       {"render", "a.plt", "-o", "afile/a.png"},
       "",
       kSaid + "a.plt: afile/a.png cannot be created: a file stands where its folder should be\n",
       kExitFileFailed,
       {{"a.plt", "A"}, {"afile", "B"}}},
      // -o names the input itself: refused by the repair, and the plot stays.
      {{{"a.plt", "A"}},
       {"repair", "a.plt", "-o", "./a.plt"},
       "",
       kSaid + "a.plt: its output ./a.plt is the input itself (under another name or through "
               "a link); nothing was written\n",
       kExitFileFailed,
       {{"a.plt", "A"}}},
  });
}

// What the outputs of one run placed as asked are allowed: the mode rule holds in any
// folder, so a private plot gives private outputs there too.
TEST(OutputPlaceRunTest, AnOutputElsewhereIsAsPrivateAsItsPlot) {
  KURVOLIN_SKIP_UNLESS(HasPosixModes(), "needs POSIX file modes");
  SetPictureRenderer(EchoRenderer);
  ExpectOutputsAsPrivateAsThePlot("a.plt", PlotA(),
                                  {{{"repair", "--picture", "svg", "a.plt", "--output-dir", "out"},
                                    {"out/a_neu.plt", "out/a_neu.svg"}}});
  SetPictureRenderer(nullptr);
}

int bytes_asked = 0;
void CountBytesAsked() { ++bytes_asked; }

struct StreamCase {
  std::string what;
  Args arguments;
  std::string input;  // standard input
  std::string out;    // standard output, exactly
  std::string err;    // standard error, exactly
  int status;
  std::map<std::string, std::string> after;  // by content token, or "=" and the bytes
};

TEST(OutputPlaceRunTest, StandardInputAndOutput) {
  const std::string repaired = WindowOutput(PlotA(), Uncorrected());
  const std::string corrected = WindowOutput(PlotA(), CorrectedBy("10"));
  const std::string drawn = std::string(EchoRenderer(PlotA(), {}).bytes);
  const std::vector<StreamCase> cases = {
      {"a plot from standard input into a file",
       {"-", "-o", "x.plt"},
       PlotA(),
       "standard input -> x.plt\n",
       "",
       kExitDone,
       {{"x.plt", repaired}}},
      {"into a folder, under the name of standard input",
       {"repair", "--output-dir", "out", "-", "--attenuation", "10"},
       PlotA(),
       "standard input -> out/stdin_neu.plt\n",
       "",
       kExitDone,
       {{"out/stdin_neu.plt", corrected}}},
      // Standard output carries the output; the lines go to standard error.
      {"from standard input to standard output",
       {"repair", "-", "-o", "-"},
       PlotA(),
       repaired,
       "standard input -> standard output\n",
       kExitDone,
       {}},
      {"a file to standard output",
       {"render", "a.plt", "-o", "-"},
       "",
       drawn,
       "a.plt -> standard output\n",
       kExitDone,
       {}},
      {"quiet to standard output", {"a.plt", "-q", "-o", "-"}, "", repaired, "", kExitDone, {}},
      // Nothing goes out of what failed.
      {"no plot on standard input",
       {"repair", "-", "-o", "-"},
       "Messung vom 3. Mai\r\n",
       "",
       kSaid + "standard input: no HPGL plot\n",
       kExitFileFailed,
       {}},
      {"a repaired plot on standard input",
       {"repair", "-", "-o", "-"},
       repaired,
       "",
       kSaid + "standard input: already repaired, skipped\n",
       kExitDone,
       {}},
      {"a picture that cannot be drawn",
       {"render", "--format=svg", "-", "-o", "-"},
       "",
       "",
       kSaid + "standard input: no picture: out of ink\n",
       kExitFileFailed,
       {}},
      {"standard input beside files",
       {"repair", "a.plt", "-", "--output-dir", "out"},
       PlotB(),
       "[1/2] a.plt -> out/a_neu.plt\n[2/2] standard input -> out/stdin_neu.plt\n"
       "done: 2 repaired, 0 skipped, 0 failed\n",
       "",
       kExitDone,
       {{"out/a_neu.plt", repaired}, {"out/stdin_neu.plt", WindowOutput(PlotB(), Uncorrected())}}},
  };
  for (const StreamCase& row : cases) {
    SCOPED_TRACE(row.what);
    InFolder folder;
    WriteWholeFile("a.plt", PlotA());
    std::filesystem::create_directory("out");
    SetPictureRenderer(row.what == "a picture that cannot be drawn" ? RefusingRenderer
                                                                    : EchoRenderer);
    std::istringstream input(row.input);
    bytes_asked = 0;
    std::ostringstream out;
    std::ostringstream err;
    const int status =
        RunCli(row.arguments, out, err, StandardInput{&input, nullptr, CountBytesAsked});
    SetPictureRenderer(nullptr);
    EXPECT_EQ(status, row.status);
    EXPECT_EQ(out.str(), row.out);
    EXPECT_EQ(err.str(), row.err);
    // The streams are made to carry bytes once, and only where they carry a plot.
    const bool streams_used =
        std::find(row.arguments.begin(), row.arguments.end(), "-") != row.arguments.end();
    EXPECT_EQ(bytes_asked, streams_used ? 1 : 0);
    std::set<std::string> names = {"a.plt"};
    for (const auto& [name, bytes] : row.after) {
      names.insert(name);
      EXPECT_EQ(ReadWholeFile(name), bytes) << name;
    }
    EXPECT_EQ(FilesBelow("."), names);
  }
}

// A plot redirected from a file is that file: its output never replaces it.
TEST(OutputPlaceRunTest, StandardInputFromAFileIsNeverReplaced) {
  InFolder folder;
  WriteWholeFile("a.plt", PlotA());
  FileFacts facts;
  ASSERT_TRUE(IdentityOf("a.plt", &facts));
  std::istringstream input(PlotA());
  std::ostringstream out;
  std::ostringstream err;
  const int status =
      RunCli({"repair", "-", "-o", "a.plt"}, out, err, StandardInput{&input, &facts, nullptr});
  EXPECT_EQ(status, kExitFileFailed);
  EXPECT_EQ(err.str(), kSaid +
                           "standard input: its output a.plt is the input itself (under another "
                           "name or through a link); nothing was written\n");
  EXPECT_EQ(ReadWholeFile("a.plt"), PlotA());
}

// Standard input read from the system's own stream, which says when a read fails: a
// failure is no empty plot, whatever the command, and leaves nothing behind.
StreamRead FolderOnInput(std::string& bytes, std::size_t) {
  bytes = "PU;";  // what a read may give before it fails: dropped all the same
  return StreamRead{FileProblem::Folder, true, false};
}
StreamRead ClosedInput(std::string& bytes, std::size_t) {
  bytes.clear();
  return StreamRead{};
}
StreamRead PlotOnInput(std::string& bytes, std::size_t) {
  bytes = PlotA();
  return StreamRead{FileProblem::None, true, false};
}

TEST(OutputPlaceRunTest, AStandardInputThatCannotBeReadIsNoEmptyPlot) {
  struct Case {
    StreamRead (*read)(std::string&, std::size_t);
    std::string said;
  };
  const Case cases[] = {
      {FolderOnInput, "reading it failed part-way: it is a folder; nothing was written"},
      {ClosedInput, "cannot be opened: it is closed"},
  };
  SetPictureRenderer(EchoRenderer);
  for (const Case& row : cases) {
    for (const Args& arguments :
         {Args{"render", "-", "-o", "x.png"}, Args{"repair", "-", "-o", "-"},
          Args{"-", "--output-dir", "out", "--picture", "png"},
          Args{"trace", "-", "-o", "x.csv"}}) {
      SCOPED_TRACE(row.said + " " + arguments[0]);
      InFolder folder;
      std::filesystem::create_directory("out");
      // The C++ stream, which would read as empty, is not the one read.
      std::istringstream unused("");
      std::ostringstream out;
      std::ostringstream err;
      const int status =
          RunCli(arguments, out, err, StandardInput{&unused, nullptr, nullptr, row.read});
      EXPECT_EQ(status, kExitFileFailed);
      EXPECT_EQ(out.str(), "");
      EXPECT_EQ(err.str(), kSaid + "standard input: " + row.said + "\n");
      EXPECT_EQ(FilesBelow("."), std::set<std::string>{});
    }
  }
  // The premise: the same run with a plot on standard input writes it.
  InFolder folder;
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunCli({"render", "-", "-o", "x.png"}, out, err,
                   StandardInput{nullptr, nullptr, nullptr, PlotOnInput}),
            kExitDone)
      << err.str();
  EXPECT_EQ(ReadWholeFile("x.png"), std::string(EchoRenderer(PlotA(), {}).bytes));
  SetPictureRenderer(nullptr);
}

TEST(OutputPlaceRunTest, AStreamWithoutEndIsCutAtItsBound) {
  InFolder folder;
  const std::size_t before = SetLongestStreamedPlotForTesting(std::size_t{1} << 20);
  std::istringstream input(std::string((std::size_t{1} << 20) + 1, 'x'));
  std::ostringstream out;
  std::ostringstream err;
  const int status =
      RunCli({"render", "-", "-o", "x.png"}, out, err, StandardInput{&input, nullptr, nullptr});
  SetLongestStreamedPlotForTesting(before);
  EXPECT_EQ(status, kExitFileFailed);
  EXPECT_EQ(err.str(), kSaid +
                           "standard input: it gives more than 1 MiB, which no plot holds; "
                           "nothing was written\n");
  EXPECT_EQ(FilesBelow("."), std::set<std::string>{});
}

// A pipe with a name and a device: no output beside them, and one where the user says.
TEST(OutputPlaceRunTest, APipeOrADeviceGetsAnOutputOnlyWhereTheUserSays) {
  KURVOLIN_SKIP_UNLESS_POSIX("named pipes and /dev");
  InFolder folder;
  ASSERT_EQ(::mkfifo("pipe.plt", 0600), 0) << std::strerror(errno);
  const std::string no_place =
      ": it is no ordinary file (a pipe or a device), so its output has no place beside it: "
      "name one with \"-o FILE\" or \"--output-dir DIR\"; nothing was written\n";
  // Refused before the pipe is opened: no writer is needed, and none waits.
  const CliRun beside = RunWith({"repair", "pipe.plt"});
  EXPECT_EQ(beside.status, kExitFileFailed);
  EXPECT_EQ(beside.err, kSaid + "pipe.plt" + no_place);
  const CliRun device = RunWith({"render", "/dev/null"});
  EXPECT_EQ(device.err, kSaid + "/dev/null" + no_place);
  EXPECT_FALSE(Exists("/dev/null.png"));
  EXPECT_FALSE(Exists("/dev/null_neu.plt"));
  EXPECT_EQ(FilesBelow("."), std::set<std::string>{"pipe.plt"});

  std::thread writer([] {
    std::ofstream pipe("pipe.plt", std::ios::binary);
    pipe << PlotA();
  });
  const CliRun placed = RunWith({"pipe.plt", "-o", "x.plt", "--attenuation", "10"});
  writer.join();
  EXPECT_EQ(placed.status, kExitDone) << placed.err;
  EXPECT_EQ(placed.out, "pipe.plt -> x.plt\n");
  EXPECT_EQ(ReadWholeFile("x.plt"), WindowOutput(PlotA(), CorrectedBy("10")));

  std::filesystem::create_directory("out");
  const CliRun empty = RunWith({"repair", "/dev/null", "--output-dir", "out"});
  EXPECT_EQ(empty.status, kExitFileFailed);
  EXPECT_EQ(empty.err, kSaid + "/dev/null: no HPGL plot\n");
  const std::size_t before = SetLongestStreamedPlotForTesting(std::size_t{1} << 20);
  const CliRun endless = RunWith({"render", "/dev/zero", "--output-dir", "out"});
  SetLongestStreamedPlotForTesting(before);
  EXPECT_EQ(endless.err, kSaid +
                             "/dev/zero: it gives more than 1 MiB, which no plot holds; "
                             "nothing was written\n");
  EXPECT_EQ(FilesBelow("."), (std::set<std::string>{"pipe.plt", "x.plt"}));
}

// --- Pictures of a repair ------------------------------------------------------------------

TEST_F(PictureTest, ARepairsPictureTakesEveryPictureOption) {
  SetPictureRenderer(RecordingRenderer);
  const CliRun run = RunWith({"repair", folder_ / "a.plt", "--picture", "svg", "--width", "800",
                              "--page", "a3", "--background", "black", "--pens", "2=#00ff00"});
  ASSERT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(last_call.calls, 1);
  EXPECT_EQ(last_call.options.format, PictureFormat::Svg);
  EXPECT_EQ(last_call.options.width, 800);
  EXPECT_EQ(last_call.options.page, PlotterPage::A3);
  EXPECT_EQ(last_call.options.background, PictureBackground::Black);
  ASSERT_EQ(last_call.options.pens.size(), 1u);
  EXPECT_EQ(last_call.options.pens[0].pen, 2);
  EXPECT_EQ(last_call.options.pens[0].color, (Rgb{0x00, 0xff, 0x00}));
  EXPECT_EQ(ReadWholeFile(folder_ / "a_neu.svg"), PictureBytes());
  // Each alone, and the defaults where none is given.
  const struct {
    Args options;
    int width;
    PlotterPage page;
    PictureBackground background;
  } rows[] = {
      {{}, 1600, PlotterPage::Fitted, PictureBackground::White},
      {{"--width=16"}, 16, PlotterPage::Fitted, PictureBackground::White},
      {{"--page=b"}, 1600, PlotterPage::B, PictureBackground::White},
      {{"--background=BLACK"}, 1600, PlotterPage::Fitted, PictureBackground::Black},
  };
  for (const auto& row : rows) {
    Args arguments = {"repair", "--picture", "png", folder_ / "a.plt"};
    arguments.insert(arguments.end(), row.options.begin(), row.options.end());
    const CliRun each = RunWith(arguments);
    ASSERT_EQ(each.status, kExitDone) << each.err;
    EXPECT_EQ(last_call.options.width, row.width);
    EXPECT_EQ(last_call.options.page, row.page);
    EXPECT_EQ(last_call.options.background, row.background);
    EXPECT_TRUE(last_call.options.pens.empty());
  }
}

// --- How a batch went ----------------------------------------------------------------------

TEST(RunCliTest, ABatchEndsWithItsCountAndQuietSaysFailuresOnly) {
  InFolder folder;
  WriteWholeFile("a.plt", PlotA());
  WriteWholeFile("b.plt", PlotB());
  WriteWholeFile("done_neu.plt", WindowOutput(PlotA(), Uncorrected()));
  const CliRun run = RunWith({"repair", "a.plt", "missing.plt", "done_neu.plt", "b.plt"});
  EXPECT_EQ(run.status, kExitFileFailed);
  EXPECT_EQ(run.out, "[1/4] a.plt -> a_neu.plt\n[4/4] b.plt -> b_neu.plt\n");
  EXPECT_EQ(run.count, "done: 2 repaired, 1 skipped, 1 failed");
  const CliRun rendered = RunWith({"render", "a.plt", "b.plt"});
  EXPECT_EQ(rendered.count, "done: 2 rendered, 0 skipped, 0 failed");
  // One file, no count.
  EXPECT_EQ(RunWith({"render", "a.plt"}).count, "");

  for (const Args& quiet : {Args{"-q", "a.plt", "missing.plt", "done_neu.plt"},
                            Args{"a.plt", "missing.plt", "--quiet", "done_neu.plt"}}) {
    const CliRun said = RunWith(quiet);
    EXPECT_EQ(said.status, kExitFileFailed);
    EXPECT_EQ(said.out, "");
    EXPECT_EQ(said.count, "");
    EXPECT_EQ(said.err, kSaid + "[2/3] missing.plt: cannot be opened: no such file\n");
  }
  const CliRun all_done = RunWith({"-q", "a.plt", "done_neu.plt"});
  EXPECT_EQ(all_done.status, kExitDone);
  EXPECT_EQ(all_done.out + all_done.err, "");
}

// An 80-column terminal shows --help without a line broken.
TEST(RunCliTest, EveryLineOfTheHelpFitsATerminal) {
  const CliRun run = RunWith({"--help"});
  ASSERT_EQ(run.status, kExitDone);
  for (const std::string& line : LinesOf(run.out)) EXPECT_LE(line.size(), 79u) << line;
  EXPECT_NE(run.out.find(OptionHelp()), std::string::npos);
}

// Whatever the order of options and files, a command line writes the record it asks for
// or nothing at all: never a plot repaired without the correction typed after it.
TEST(RunCliTest, EachCommandLineWritesWhatItAsksForOrNothing) {
  const std::string plot = PlotA();
  const std::string repaired = WindowOutput(plot, Uncorrected());
  const std::string corrected = WindowOutput(plot, CorrectedBy("10"));
  RepairSettings kept_settings = CorrectedBy("10");
  kept_settings.correct_markers = false;
  const std::string kept = WindowOutput(plot, kept_settings);
  ASSERT_NE(repaired, corrected);
  ASSERT_NE(corrected, kept);
  struct Line {
    Args arguments;
    int status;
    std::map<std::string, std::string> written;  // beside a.plt and -b.plt
  };
  const std::vector<Line> lines = {
      {{"a.plt", "--attenuation", "10"}, kExitDone, {{"a_neu.plt", corrected}}},
      {{"--attenuation", "10", "a.plt"}, kExitDone, {{"a_neu.plt", corrected}}},
      {{"repair", "a.plt", "--attenuation=10", "--keep-markers"}, kExitDone, {{"a_neu.plt", kept}}},
      {{"--keep-markers", "repair", "--attenuation", "10", "a.plt"},
       kExitDone,
       {{"a_neu.plt", kept}}},
      {{"a.plt", "-o", "x.plt", "--attenuation", "10"}, kExitDone, {{"x.plt", corrected}}},
      {{"a.plt", "--", "-b.plt"}, kExitDone, {{"a_neu.plt", repaired}, {"-b_neu.plt", repaired}}},
      {{"-b.plt", "a.plt"}, kExitUsage, {}},
      // After "--" an option's name is a file, which is not there.
      {{"a.plt", "--", "--attenuation", "10"}, kExitFileFailed, {{"a_neu.plt", repaired}}},
      // A mistyped command is a file that fails alone.
      {{"repiar", "a.plt"}, kExitFileFailed, {{"a_neu.plt", repaired}}},
      {{"nosuch.plt"}, kExitFileFailed, {}},
      // Usage errors, wherever they stand: nothing is touched.
      {{"a.plt", "--attenuation", "10", "--frobnicate"}, kExitUsage, {}},
      {{"a.plt", "--attenuaton", "10"}, kExitUsage, {}},
      {{"a.plt", "--attenuation"}, kExitUsage, {}},
      {{"a.plt", "--attenuation", "1000"}, kExitUsage, {}},
      {{"a.plt", "--keep-markers"}, kExitUsage, {}},
      {{"repair", "--width", "800", "a.plt"}, kExitUsage, {}},
      {{"a.plt", "--pens", "2=#ff0000", "--attenuation", "10"}, kExitUsage, {}},
      {{"render", "a.plt", "--attenuation", "10"}, kExitUsage, {}},
      {{"a.plt", "-b.plt", "--", "x"}, kExitUsage, {}},
      {{"a.plt", "-", "--attenuation", "10"}, kExitUsage, {}},
      {{"a.plt", "-b.plt", "-o", "x.plt"}, kExitUsage, {}},
  };
  for (const Line& line : lines) {
    const std::string shown = ::testing::PrintToString(line.arguments);
    InFolder folder;
    WriteWholeFile("a.plt", plot);
    WriteWholeFile("-b.plt", plot);
    const CliRun run = RunWith(line.arguments);
    EXPECT_EQ(run.status, line.status) << shown << ": " << run.err;
    std::set<std::string> names = {"a.plt", "-b.plt"};
    for (const auto& [name, bytes] : line.written) {
      names.insert(name);
      EXPECT_EQ(ReadWholeFile(name), bytes) << shown << ": " << name;
    }
    EXPECT_EQ(FilesBelow("."), names) << shown;
    EXPECT_EQ(ReadWholeFile("a.plt"), plot) << shown;
    if (line.status == kExitUsage) {
      EXPECT_EQ(run.out, "") << shown;
      EXPECT_TRUE(run.err.ends_with("Try \"kurvolin-cli --help\".\n")) << shown << ": " << run.err;
    }
  }
}

// An output placed elsewhere is written as one beside its plot: a failure part-way leaves
// the earlier file of that name as it was and no temporary file behind, in the folder of
// --output-dir and under the name of -o alike.
TEST(OutputPlaceRunTest, AFailedWriteElsewhereLeavesTheEarlierOutput) {
  SetPictureRenderer(EchoRenderer);
  ExpectFullDiskLeavesTheEarlierOutput(
      "a.plt", PlotA(),
      {
          {{"a.plt", "--output-dir", "out"},
           "out/a_neu.plt",
           "a.plt: out/a_neu.plt cannot be created: the disk is full; nothing was changed"},
          {{"a.plt", "-o", "out/x.plt"},
           "out/x.plt",
           "a.plt: out/x.plt cannot be created: the disk is full; nothing was changed"},
          {{"render", "a.plt", "-o", "out/x.svg"},
           "out/x.svg",
           "a.plt: out/x.svg cannot be created: the disk is full"},
          {{"render", "-", "-o", "out/x.png"},
           "out/x.png",
           "standard input: out/x.png cannot be created: the disk is full"},
      });
  SetPictureRenderer(nullptr);
}

}  // namespace
}  // namespace kurvolin
