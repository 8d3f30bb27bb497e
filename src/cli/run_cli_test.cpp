#include "cli/run_cli.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "repair/output_name.hpp"
#include "repair/repair_plot.hpp"
#include "testing/faulty_os_files.hpp"
#include "testing/file_helpers.hpp"
#include "testing/platform_skips.hpp"
#include "testing/plot_fixtures.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

using Args = std::vector<std::string>;

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

CliRun RunWith(const Args& arguments) {
  std::ostringstream out;
  std::ostringstream err;
  CliRun run;
  run.status = RunCli(arguments, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

bool Exists(const std::string& name) { return std::filesystem::exists(name); }

// A small plot of the analyser's shape, with slashed zeros.
std::string SmallPlot() { return RepairFixtures().front().input; }

// What the window's path writes for the plot and the settings: RepairPlotAt itself, on a
// copy in a folder of its own.
std::string WindowOutput(const std::string& plot, const RepairSettings& settings) {
  TempFolder folder;
  WriteWholeFile(folder / "plot.plt", plot);
  EXPECT_EQ(RepairPlotAt(folder / "plot.plt", settings),
            RepairOutcome::Written);
  return ReadWholeFile(folder / "plot_neu.plt");
}

// The settings the command line can give: the levels left alone, or corrected by a number.
struct Settings {
  Args options;
  RepairSettings settings;
};

TEST(RunCliTest, RepairsEveryFixtureAsTheWindowDoes) {
  const auto& fixtures = RepairFixtures();
  const std::vector<Settings> settings = {
      {{}, Uncorrected()},
      {{"--attenuation", "10"}, CorrectedBy("10")},
      {{"--attenuation", "-3.5"}, CorrectedBy("-3.5")},
      {{"--attenuation=10,5"}, CorrectedBy("10,5")},
  };
  int held_against_expected = 0;
  std::vector<std::string> first_outputs;
  for (const Settings& setting : settings) {
    TempFolder folder;
    Args arguments = {"repair"};
    arguments.insert(arguments.end(), setting.options.begin(), setting.options.end());
    std::string expected_out;
    for (std::size_t i = 0; i < fixtures.size(); ++i) {
      const std::string name = folder / (fixtures[i].name + ".plt");
      WriteWholeFile(name, fixtures[i].input);
      arguments.push_back(name);
      expected_out += "[";
      expected_out += std::to_string(i + 1) + "/" + std::to_string(fixtures.size()) + "] " + name +
                      " -> " + (folder / OutputNameFor(name)) + "\n";
    }
    const CliRun run = RunWith(arguments);
    EXPECT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected_out);
    for (const RepairFixture& fixture : fixtures) {
      const std::string output = ReadWholeFile(folder / OutputNameFor(fixture.name + ".plt"));
      EXPECT_EQ(output, WindowOutput(fixture.input, setting.settings))
          << fixture.name << " " << setting.settings.attenuation_text;
      if (&fixture == &fixtures.front()) first_outputs.push_back(output);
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
  ASSERT_EQ(first_outputs.size(), settings.size());
  EXPECT_NE(first_outputs[0], first_outputs[1]);
}

TEST(RunCliTest, AFileThatFailsFailsAloneAndSaysWhy) {
  TempFolder folder;
  const std::string plot = SmallPlot();
  for (const char* name : {"a.plt", "b.plt", "c.plt", "d.plt"}) WriteWholeFile(folder / name, plot);
  std::filesystem::create_directory(folder / "folder.plt");
  std::filesystem::create_directory(folder / "c_neu.plt");
  WriteWholeFile(folder / "d_neu.plt", "earlier");
  ASSERT_EQ(::chmod((folder / "d_neu.plt").c_str(), 0444), 0);

  const CliRun run =
      RunWith({"repair", folder / "a.plt", folder / "missing.plt", folder / "folder.plt",
               folder / "b.plt", folder / "c.plt", folder / "d.plt"});
  EXPECT_EQ(run.status, kExitFileFailed);
  EXPECT_EQ(run.out, "[1/6] " + (folder / "a.plt") + " -> " + (folder / "a_neu.plt") + "\n" +
                         "[4/6] " + (folder / "b.plt") + " -> " + (folder / "b_neu.plt") + "\n");
  EXPECT_EQ(run.err, "[2/6] " + (folder / "missing.plt") + ": cannot be opened: no such file\n" +
                         "[3/6] " + (folder / "folder.plt") +
                         ": cannot be opened: it is a folder\n" + "[5/6] " + (folder / "c.plt") +
                         ": " + (folder / "c_neu.plt") +
                         " cannot be created: it is a folder; nothing was changed\n" + "[6/6] " +
                         (folder / "d.plt") + ": " + (folder / "d_neu.plt") +
                         " cannot be created: it is read-only; nothing was changed\n");
  const std::string expected = WindowOutput(plot, Uncorrected());
  EXPECT_EQ(ReadWholeFile(folder / "a_neu.plt"), expected);
  EXPECT_EQ(ReadWholeFile(folder / "b_neu.plt"), expected);
  EXPECT_EQ(ReadWholeFile(folder / "d_neu.plt"), "earlier");
  EXPECT_TRUE(std::filesystem::is_empty(folder / "c_neu.plt"));
  EXPECT_EQ(Entries(folder.Name()),
            (std::set<std::string>{"a.plt", "a_neu.plt", "b.plt", "b_neu.plt", "c.plt", "c_neu.plt",
                                   "d.plt", "d_neu.plt", "folder.plt"}));
}

TEST(RunCliTest, AReadThatBreaksOffWritesNothingForThatFile) {
  TempFolder folder;
  WriteWholeFile(folder / "a.plt", SmallPlot());
  WriteWholeFile(folder / "b.plt", SmallPlot());
  FaultyOsFiles faulty;
  faulty.FailNth(OsCall::Read, 1);
  ScopedOsFiles scoped(faulty);
  const CliRun run = RunWith({"repair", folder / "a.plt", folder / "b.plt"});
  EXPECT_EQ(run.status, kExitFileFailed);
  EXPECT_EQ(run.err,
            "[1/2] " + (folder / "a.plt") + ": reading it failed part-way; nothing was written\n");
  EXPECT_EQ(run.out, "[2/2] " + (folder / "b.plt") + " -> " + (folder / "b_neu.plt") + "\n");
  EXPECT_FALSE(Exists(folder / "a_neu.plt"));
  EXPECT_TRUE(Exists(folder / "b_neu.plt"));
}

TEST(RunCliTest, AThousandPlotsInOneCall) {
  TempFolder folder;
  constexpr int kPlots = 1000;
  const std::string plot = SmallPlot();
  Args arguments = {"repair", "--attenuation", "10"};
  for (int i = 0; i < kPlots; ++i) {
    std::string number = std::to_string(i);
    number.insert(0, 4 - number.size(), '0');
    arguments.push_back(folder / ("plot" + number + ".plt"));
    WriteWholeFile(arguments.back(), plot);
  }
  // One of them cannot be read: a folder stands under its name.
  std::filesystem::remove(folder / "plot0500.plt");
  std::filesystem::create_directory(folder / "plot0500.plt");

  const CliRun run = RunWith(arguments);
  EXPECT_EQ(run.status, kExitFileFailed);
  EXPECT_EQ(run.err,
            "[501/1000] " + (folder / "plot0500.plt") + ": cannot be opened: it is a folder\n");
  std::istringstream lines(run.out);
  std::string line;
  std::string last;
  int count = 0;
  while (std::getline(lines, line)) {
    ++count;
    last = line;
  }
  EXPECT_EQ(count, kPlots - 1);
  EXPECT_EQ(last,
            "[1000/1000] " + (folder / "plot0999.plt") + " -> " + (folder / "plot0999_neu.plt"));
  const std::string expected = WindowOutput(plot, CorrectedBy("10"));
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
    if (ReadWholeFile(output) == expected) ++written;
  }
  EXPECT_EQ(written, kPlots - 1);
}

TEST(RunCliTest, AnAttenuationThatIsNoNumberTouchesNoFile) {
  for (const char* attenuation : {"abc", "", "10dB", ".5", "1e3"}) {
    TempFolder folder;
    WriteWholeFile(folder / "a.plt", SmallPlot());
    WriteWholeFile(folder / "b.plt", SmallPlot());
    const CliRun run =
        RunWith({"repair", folder / "a.plt", "--attenuation", attenuation, folder / "b.plt"});
    EXPECT_EQ(run.status, kExitUsage) << attenuation;
    EXPECT_EQ(run.out, "") << attenuation;
    EXPECT_EQ(run.err, "kurvolin-cli: the attenuation \"" + std::string(attenuation) +
                           "\" is no number (digits, with an optional sign and decimal part: "
                           "10, -3.5, 10,5)\nTry \"kurvolin-cli --help\".\n");
    EXPECT_EQ(Entries(folder.Name()), (std::set<std::string>{"a.plt", "b.plt"})) << attenuation;
  }
}

TEST(RunCliTest, OneFileGetsNoCounter) {
  TempFolder folder;
  WriteWholeFile(folder / "a.plt", SmallPlot());
  CliRun run = RunWith({"repair", folder / "a.plt"});
  EXPECT_EQ(run.status, kExitDone);
  EXPECT_EQ(run.out, (folder / "a.plt") + " -> " + (folder / "a_neu.plt") + "\n");
  run = RunWith({"repair", folder / "missing.plt"});
  EXPECT_EQ(run.status, kExitFileFailed);
  EXPECT_EQ(run.err, (folder / "missing.plt") + ": cannot be opened: no such file\n");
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
  // A name that is no file is no plot dropped, and nothing is done.
  EXPECT_EQ(RunWith({folder / "missing.plt", folder / "a.plt"}).status, kExitUsage);
}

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
  int calls = 0;
  std::string plot;
  PictureOptions options;
};
RendererCall last_call;
std::int64_t skipped_to_report = 0;

std::string PictureBytes() {
  std::string bytes;
  for (int i = 0; i < 256 * 3; ++i) bytes += static_cast<char>(i & 0xFF);
  return bytes;
}

Picture RecordingRenderer(std::string_view plot, const PictureOptions& options) {
  ++last_call.calls;
  last_call.plot = std::string(plot);
  last_call.options = options;
  Picture picture;
  picture.made = true;
  picture.bytes = PictureBytes();
  picture.skipped = skipped_to_report;
  return picture;
}

Picture RefusingRenderer(std::string_view, const PictureOptions&) {
  ++last_call.calls;
  Picture picture;
  picture.error = "out of ink";
  return picture;
}

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    last_call = RendererCall{};
    skipped_to_report = 0;
    WriteWholeFile(folder_ / "a.plt", SmallPlot());
  }
  void TearDown() override { SetPictureRenderer(nullptr); }
  TempFolder folder_;
};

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
  EXPECT_EQ(last_call.options.width, 1600);
  EXPECT_TRUE(last_call.options.draw_labels);
  EXPECT_EQ(ReadWholeFile(folder_ / "a_neu.svg"), PictureBytes());
}

TEST_F(PictureTest, RenderDrawsThePlotBesideIt) {
  SetPictureRenderer(RecordingRenderer);
  skipped_to_report = 3;
  CliRun run = RunWith({"render", "--format", "pdf", "--width", "800", folder_ / "a.plt"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(run.out, (folder_ / "a.plt") + " -> " + (folder_ / "a.pdf") +
                         " (3 unreadable commands passed over)\n");
  EXPECT_EQ(last_call.plot, SmallPlot());
  EXPECT_EQ(last_call.options.format, PictureFormat::Pdf);
  EXPECT_EQ(last_call.options.width, 800);
  EXPECT_EQ(ReadWholeFile(folder_ / "a.pdf"), PictureBytes());

  skipped_to_report = 0;
  run = RunWith({"render", folder_ / "a.plt"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(run.out, (folder_ / "a.plt") + " -> " + (folder_ / "a.png") + "\n");
  EXPECT_EQ(last_call.options.format, PictureFormat::Png);
  EXPECT_EQ(last_call.options.width, 1600);
  EXPECT_EQ(Entries(folder_.Name()), (std::set<std::string>{"a.plt", "a.pdf", "a.png"}));
}

// A picture shows the plot, so it is as private as the plot it is drawn from.
TEST_F(PictureTest, APicturesModeIsThatOfItsPlot) {
  SetPictureRenderer(RecordingRenderer);
  ASSERT_EQ(::chmod((folder_ / "a.plt").c_str(), 0600), 0);
  KURVOLIN_SKIP_UNLESS(ModeOf(folder_ / "a.plt") == 0600u, "no private files here");
  const mode_t mask = ::umask(022);
  CliRun run = RunWith({"repair", "--picture", "png", folder_ / "a.plt"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
  run = RunWith({"render", "--format", "svg", folder_ / "a.plt"});
  EXPECT_EQ(run.status, kExitDone) << run.err;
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
  EXPECT_EQ(run.err,
            (folder_ / "a.plt") + ": no picture " + (folder_ / "a_neu.png") + ": out of ink\n");
  EXPECT_EQ(ReadWholeFile(folder_ / "a_neu.png"), "earlier");

  run = RunWith({"render", folder_ / "a.plt"});
  EXPECT_EQ(run.status, kExitFileFailed);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            (folder_ / "a.plt") + ": no picture " + (folder_ / "a.png") + ": out of ink\n");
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
  EXPECT_EQ(run.err, "[1/2] " + (folder_ / "a.plt") + ": " + (folder_ / "a.svg") +
                         " cannot be created: it is a folder\n" + "[2/2] " +
                         (folder_ / "missing.plt") + ": cannot be opened: no such file\n");
  const CliRun same = RunWith({"render", folder_ / "b.png"});
  EXPECT_EQ(same.status, kExitFileFailed);
  EXPECT_EQ(same.err, (folder_ / "b.png") + ": the picture would replace the plot itself\n");
  EXPECT_EQ(ReadWholeFile(folder_ / "b.png"), "not a plot");
  EXPECT_EQ(last_call.calls, 1);
}

// Where the file system ignores case, "c.PNG" drawn as PNG is "c.png": the same file.
TEST_F(PictureTest, APlotIsNotReplacedByItsPictureUnderAnotherSpelling) {
  SetPictureRenderer(RecordingRenderer);
  WriteWholeFile(folder_ / "c.PNG", "a plot");
  const bool case_ignored = Exists(folder_ / "c.png");
  const CliRun run = RunWith({"render", folder_ / "c.PNG"});
  if (case_ignored) {
    EXPECT_EQ(run.status, kExitFileFailed);
    EXPECT_EQ(run.err, (folder_ / "c.PNG") + ": the picture would replace the plot itself\n");
    EXPECT_EQ(ReadWholeFile(folder_ / "c.PNG"), "a plot");
    EXPECT_EQ(last_call.calls, 0);
  } else {
    EXPECT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(ReadWholeFile(folder_ / "c.PNG"), "a plot");
    EXPECT_EQ(ReadWholeFile(folder_ / "c.png"), PictureBytes());
  }
}

// The renderer built into this program, whatever it can do: its own answer for the same
// plot decides what the program must have done.
TEST_F(PictureTest, TheBuiltInRendererIsUsedUnlessReplaced) {
  const std::string plot = SmallPlot();
  const Picture direct = RenderPicture(plot, PictureOptions{});
  const CliRun run = RunWith({"render", folder_ / "a.plt"});
  // Every build draws pictures, with Qt or with the project's own painters.
  ASSERT_TRUE(direct.made) << direct.error;
  EXPECT_EQ(run.status, kExitDone) << run.err;
  EXPECT_EQ(ReadWholeFile(folder_ / "a.png"), direct.bytes);
}

}  // namespace
}  // namespace kurvolin
