// kurvolin-cli trace as a user runs it: which files it reads and writes, what it prints,
// and its exit status. The numbers themselves are held by the trace library's own tests;
// here they only show that the right plot was traced with the right settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/run_cli.hpp"
#include "files/replace_file.hpp"
#include "files/text_lines.hpp"
#include "testing/cli_test_support.hpp"
#include "testing/file_helpers.hpp"
#include "testing/platform_skips.hpp"
#include "testing/screen_plots.hpp"
#include "testing/temp_folder.hpp"
#include "trace/trace_output.hpp"
#include "trace/trace_plot.hpp"

namespace kurvolin {
namespace {

using Args = std::vector<std::string>;

const std::string kSaid = "kurvolin-cli: ";

// A screen plot shaped as an HP 8595E capture writes it, and one of the HP 856xE's shape
// (RL, CENTER and SPAN, the frame in pieces): two plots whose tables differ.
std::string Sweep() {
  ScreenLayout layout;
  layout.capture_style = true;
  layout.stations = true;
  return MakeScreenPlot(layout).text;
}

std::string Narrow() {
  ScreenLayout layout;
  layout.frame_as_segments = true;
  layout.divisions = 10;
  layout.reference_word = "RL";
  layout.reference = "-10.0";
  layout.glued = true;
  layout.scale_label = ScaleLabel::Alone;
  layout.center_span = true;
  layout.first_axis = "1.5000 GHz";
  layout.second_axis = "10.00 MHz";
  layout.slashed_zeros = false;
  layout.marker_level = "";
  return MakeScreenPlot(layout).text;
}

// The line of a plot of Narrow()'s shape, whose trace reaches the screen's top and bottom
// line at eight points: their fields stay empty, and the line says so.
const std::string kNarrowNote = " (8 points on the screen's top or bottom line: no level)";

// What the table of `plot` holds: the library's own output for the plot as the file
// layer reads it.
TraceResult Traced(std::string plot, const std::string& attenuation = "") {
  PlotTextFromBytes(plot);
  TraceSettings settings;
  settings.correct_levels = !attenuation.empty();
  settings.attenuation_text = attenuation;
  const TraceResult result = TracePlot(plot, settings);
  EXPECT_EQ(result.problem, TraceProblem::None);
  return result;
}

std::string Csv(const std::string& plot, const std::string& attenuation = "") {
  return TraceCsv(Traced(plot, attenuation));
}

std::string Json(const std::string& plot, const std::string& attenuation = "") {
  return TraceJson(Traced(plot, attenuation));
}

const std::string kLogo = "IN;SP1;PA100,100;PD;PA900,900,1700,100;PU;LBKurvolin\x03SP0;";

// The plots every row starts from.
std::map<std::string, std::string> Plots() {
  return {{"sweep.plt", Sweep()},
          {"NARROW.PLT", Narrow()},
          {"logo.plt", kLogo},
          {"notes.txt", "Messwerte vom Montag\r\n"}};
}

// The premise of every row: the two plots trace, each to a table of its own, and the
// capture's table starts as the README shows it.
TEST(TraceRunTest, ThePlotsOfTheRowsTraceApart) {
  const std::string sweep = Csv(Sweep());
  EXPECT_TRUE(sweep.starts_with("frequency_Hz,level_dBm\n85000000,-100.40\n85050000,-98.80\n"))
      << sweep.substr(0, 80);
  EXPECT_EQ(std::count(sweep.begin(), sweep.end(), '\n'), 402);
  EXPECT_NE(Csv(Narrow()), sweep);
  EXPECT_NE(Csv(Sweep(), "10,5"), sweep);
  EXPECT_EQ(Csv(Sweep(), "10,5"), Csv(Sweep(), "10.5"));
}

struct TraceLine {
  std::string what;
  Args arguments;
  std::string input;  // standard input
  std::string out;    // standard output, exactly
  std::string err;    // standard error, exactly
  int status;
  std::map<std::string, std::string> written;      // beside the plots, with their bytes
  std::map<std::string, std::string> inputs = {};  // besides the usual plots
};

// Every command line of trace writes the tables it asks for, and nothing else; a plot it
// cannot read is named with its reason, and the others go on.
TEST(TraceRunTest, EachCommandLineWritesTheTablesItAsksFor) {
  const std::string sweep = Csv(Sweep());
  const std::string narrow = Csv(Narrow());
  const std::string corrected = Csv(Sweep(), "10,5");
  const std::vector<TraceLine> lines = {
      {"one plot",
       {"trace", "sweep.plt"},
       "",
       "sweep.plt -> sweep.csv\n",
       "",
       kExitDone,
       {{"sweep.csv", sweep}}},
      {"the stem as pictures take it",
       {"trace", "NARROW.PLT", "sweep.plt"},
       "",
       "[1/2] NARROW.PLT -> NARROW.csv" + kNarrowNote +
           "\n[2/2] sweep.plt -> sweep.csv\n"
           "done: 2 traced, 0 skipped, 0 failed\n",
       "",
       kExitDone,
       {{"NARROW.csv", narrow}, {"sweep.csv", sweep}}},
      {"options after the plot",
       {"trace", "sweep.plt", "--attenuation", "10,5"},
       "",
       "sweep.plt -> sweep.csv\n",
       "",
       kExitDone,
       {{"sweep.csv", corrected}}},
      {"options before the command",
       {"--attenuation", "10.5", "trace", "sweep.plt"},
       "",
       "sweep.plt -> sweep.csv\n",
       "",
       kExitDone,
       {{"sweep.csv", corrected}}},
      {"JSON, quietly",
       {"-q", "trace", "sweep.plt", "--format", "json"},
       "",
       "",
       "",
       kExitDone,
       {{"sweep.json", Json(Sweep())}}},
      {"JSON named by -o",
       {"trace", "sweep.plt", "-o", "out/table.json", "--attenuation=10,5"},
       "",
       "sweep.plt -> out/table.json\n",
       "",
       kExitDone,
       {{"out/table.json", Json(Sweep(), "10,5")}}},
      {"a name of -o without an ending",
       {"trace", "NARROW.PLT", "-onarrow"},
       "",
       "NARROW.PLT -> narrow" + kNarrowNote + "\n",
       "",
       kExitDone,
       {{"narrow", narrow}}},
      {"into a folder",
       {"trace", "--output-dir", "out", "sweep.plt", "NARROW.PLT", "--format=JSON"},
       "",
       "[1/2] sweep.plt -> out/sweep.json\n[2/2] NARROW.PLT -> out/NARROW.json" + kNarrowNote +
           "\n"
           "done: 2 traced, 0 skipped, 0 failed\n",
       "",
       kExitDone,
       {{"out/sweep.json", Json(Sweep())}, {"out/NARROW.json", Json(Narrow())}}},
      {"standard input to standard output",
       {"trace", "-", "-o", "-"},
       Sweep(),
       sweep,
       "standard input -> standard output\n",
       kExitDone,
       {}},
      {"standard input into a folder",
       {"trace", "-", "--output-dir", "out", "--format", "json"},
       Narrow(),
       "standard input -> out/stdin.json" + kNarrowNote + "\n",
       "",
       kExitDone,
       {{"out/stdin.json", Json(Narrow())}}},
      {"a plot to standard output, quietly",
       {"trace", "-q", "NARROW.PLT", "-o", "-", "--format", "json"},
       "",
       Json(Narrow()),
       "",
       kExitDone,
       {}},
      // Refused plots: their reason, counted as failed, and nothing written for them.
      {"a plot without a graticule",
       {"trace", "logo.plt"},
       "",
       "",
       kSaid + "logo.plt: no graticule frame with a trace in it; nothing was written\n",
       kExitFileFailed,
       {}},
      {"no plot at all",
       {"trace", "notes.txt"},
       "",
       "",
       kSaid + "notes.txt: no HPGL plot\n",
       kExitFileFailed,
       {}},
      {"a refused plot to standard output leaves it empty",
       {"trace", "-", "-o", "-"},
       kLogo,
       "",
       kSaid + "standard input: no graticule frame with a trace in it; nothing was written\n",
       kExitFileFailed,
       {}},
      {"a batch goes on past what it cannot read",
       {"trace", "logo.plt", "sweep.plt", "missing.plt", "notes.txt", "NARROW.PLT"},
       "",
       "[2/5] sweep.plt -> sweep.csv\n[5/5] NARROW.PLT -> NARROW.csv" + kNarrowNote +
           "\n"
           "done: 2 traced, 0 skipped, 3 failed\n",
       kSaid + "[1/5] logo.plt: no graticule frame with a trace in it; nothing was written\n" +
           kSaid + "[3/5] missing.plt: cannot be opened: no such file\n" + kSaid +
           "[4/5] notes.txt: no HPGL plot\n",
       kExitFileFailed,
       {{"sweep.csv", sweep}, {"NARROW.csv", narrow}}},
      {"quiet says the failures alone",
       {"trace", "logo.plt", "sweep.plt", "--quiet"},
       "",
       "",
       kSaid + "[1/2] logo.plt: no graticule frame with a trace in it; nothing was written\n",
       kExitFileFailed,
       {{"sweep.csv", sweep}}},
      // One output per run, and never over an input.
      {"two plots of one stem",
       {"trace", "sweep.plt", "sweep.hpgl"},
       "",
       "[1/2] sweep.plt -> sweep.csv\ndone: 1 traced, 0 skipped, 1 failed\n",
       kSaid + "[2/2] sweep.hpgl: its output sweep.csv was written from sweep.plt in this run; "
               "skipped\n",
       kExitFileFailed,
       {{"sweep.csv", sweep}},
       {{"sweep.hpgl", Sweep()}}},
      {"an output onto the plot itself",
       {"trace", "sweep.plt", "-o", "sweep.plt"},
       "",
       "",
       kSaid + "sweep.plt: the trace would replace the plot itself; nothing was written\n",
       kExitFileFailed,
       {}},
      {"an output onto the plot under another spelling",
       {"trace", "sweep.plt", "-o", "./sweep.plt"},
       "",
       "",
       kSaid + "sweep.plt: the trace would replace the plot itself; nothing was written\n",
       kExitFileFailed,
       {}},
      {"an output onto another input",
       {"trace", "sweep.plt", "sweep.csv"},
       "",
       "[2/2] sweep.csv -> sweep.csv.csv" + kNarrowNote + "\ndone: 1 traced, 0 skipped, 1 failed\n",
       kSaid + "[1/2] sweep.plt: its output sweep.csv would replace sweep.csv, an input of this "
               "run; skipped\n",
       kExitFileFailed,
       {{"sweep.csv.csv", narrow}},
       {{"sweep.csv", Narrow()}}},
      // Usage errors touch nothing.
      {"a picture's format", {"trace", "--format", "png", "sweep.plt"}, "", "", "", kExitUsage, {}},
      {"a picture option", {"trace", "sweep.plt", "--width", "800"}, "", "", "", kExitUsage, {}},
      {"an attenuation of 1000 dB",
       {"trace", "sweep.plt", "--attenuation", "1000"},
       "",
       "",
       kSaid + "the attenuation \"1000\" must be below 1000 dB\nTry \"kurvolin-cli --help\".\n",
       kExitUsage,
       {}},
      {"an ending against --format",
       {"trace", "sweep.plt", "-o", "t.csv", "--format", "json"},
       "",
       "",
       kSaid + "the output \"t.csv\" ends in .csv, but \"--format\" asks for json\n"
               "Try \"kurvolin-cli --help\".\n",
       kExitUsage,
       {}},
      {"standard input with no place", {"trace", "-"}, Sweep(), "", "", kExitUsage, {}},
  };
  for (const TraceLine& line : lines) {
    SCOPED_TRACE(line.what);
    InFolder folder;
    std::map<std::string, std::string> plots = Plots();
    plots.insert(line.inputs.begin(), line.inputs.end());
    for (const auto& [name, bytes] : plots) WriteWholeFile(name, bytes);
    std::filesystem::create_directory("out");
    std::istringstream input(line.input);
    std::ostringstream out;
    std::ostringstream err;
    const int status = RunCli(line.arguments, out, err, StandardInput{&input, nullptr, nullptr});
    EXPECT_EQ(status, line.status);
    EXPECT_EQ(out.str(), line.out);
    if (line.status == kExitUsage && line.err.empty()) {
      EXPECT_TRUE(err.str().ends_with("Try \"kurvolin-cli --help\".\n")) << err.str();
    } else {
      EXPECT_EQ(err.str(), line.err);
    }
    std::set<std::string> names;
    for (const auto& [name, bytes] : plots) {
      names.insert(name);
      EXPECT_EQ(ReadWholeFile(name), bytes) << name;
    }
    for (const auto& [name, bytes] : line.written) {
      names.insert(name);
      EXPECT_EQ(ReadWholeFile(name), bytes) << name;
    }
    EXPECT_EQ(FilesBelow("."), names);
  }
}

// An earlier table is replaced only by a whole new one: a write that fails part-way leaves
// it as it was, and no temporary file, beside the plot, in a folder and under -o alike.
TEST(TraceRunTest, AFailedWriteLeavesTheEarlierTable) {
  ExpectFullDiskLeavesTheEarlierOutput(
      "sweep.plt", Sweep(),
      {
          {{"trace", "sweep.plt"},
           "sweep.csv",
           "sweep.plt: sweep.csv cannot be created: the disk is full; nothing was changed"},
          {{"trace", "sweep.plt", "--output-dir", "out", "--format", "json"},
           "out/sweep.json",
           "sweep.plt: out/sweep.json cannot be created: the disk is full; nothing was changed"},
          {{"trace", "-", "-o", "out/t.csv"},
           "out/t.csv",
           "standard input: out/t.csv cannot be created: the disk is full; nothing was changed"},
      });
  // The same run without the fault replaces the earlier table.
  InFolder folder;
  WriteWholeFile("sweep.plt", Sweep());
  WriteWholeFile("sweep.csv", "earlier");
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(RunCli({"trace", "sweep.plt"}, out, err), kExitDone) << err.str();
  EXPECT_EQ(ReadWholeFile("sweep.csv"), Csv(Sweep()));
}

// A table shows the measurement to whoever may read it, so it is as private as its plot,
// beside it and in another folder.
TEST(TraceRunTest, ATableIsAsPrivateAsItsPlot) {
  KURVOLIN_SKIP_UNLESS(HasPosixModes(), "needs POSIX file modes");
  ExpectOutputsAsPrivateAsThePlot(
      "sweep.plt", Sweep(),
      {{{"trace", "sweep.plt"}, {"sweep.csv"}},
       {{"trace", "sweep.plt", "--format", "json", "--output-dir", "out"}, {"out/sweep.json"}}});
}

}  // namespace
}  // namespace kurvolin
