// The window's command line, in either build.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/window_arguments.hpp"

namespace kurvolin {
namespace {

// One command line and the complete result expected for it. An empty plot alone doesn't mean
// refusal: no arguments and a lone "--" both give an empty plot with usable true.
struct Case {
  std::vector<std::string> arguments;
  bool usable;
  std::string plot;
  // Empty exactly when the row is usable; a refused row fills both this and the notice.
  std::string complaint;
  std::string notice;
};

// An option is refused while the arguments are still being read, before plots are counted, so
// "trace.plt --help" complains about the option. After "--" a leading dash no longer matters: "--
// a.plt -b.plt" counts as two plots.
TEST(WindowArgumentsTest, TheLineNamesOnePlotAtMost) {
  const Case cases[] = {
      {{}, true, "", "", ""},
      {{"trace.plt"}, true, "trace.plt", "", ""},
      {{"/home/lab/Messung 3/trace.plt"}, true, "/home/lab/Messung 3/trace.plt", "", ""},
      {{"C:\\Plots\\TRACE.PLT"}, true, "C:\\Plots\\TRACE.PLT", "", ""},
      {{"--", "-x.plt"}, true, "-x.plt", "", ""},
      {{"--", "--"}, true, "--", "", ""},
      {{"--"}, true, "", "", ""},
      {{"trace.plt", "--"}, true, "trace.plt", "", ""},
      {{"-x.plt"},
       false,
       "",
       "unknown option -x.plt",
       "Das Fenster kennt keine Optionen!\nUnbekannt ist: -x.plt"},
      {{"--attenuation", "10"},
       false,
       "",
       "unknown option --attenuation",
       "Das Fenster kennt keine Optionen!\nUnbekannt ist: --attenuation"},
      {{"trace.plt", "--help"},
       false,
       "",
       "unknown option --help",
       "Das Fenster kennt keine Optionen!\nUnbekannt ist: --help"},
      // Plots dropped onto the program together, as Explorer passes them.
      {{"C:\\Plots\\a.plt", "C:\\Plots\\b.plt", "C:\\Plots\\c.plt"},
       false,
       "",
       "one plot at most, not 3",
       "Das Fenster nimmt nur einen Plot auf einmal!\nMehrere Plots repariert kurvolin-cli."},
      {{"a.plt", "b.plt"},
       false,
       "",
       "one plot at most, not 2",
       "Das Fenster nimmt nur einen Plot auf einmal!\nMehrere Plots repariert kurvolin-cli."},
      {{"--", "a.plt", "-b.plt"},
       false,
       "",
       "one plot at most, not 2",
       "Das Fenster nimmt nur einen Plot auf einmal!\nMehrere Plots repariert kurvolin-cli."},
      {{"-"},
       false,
       "",
       "the window reads no standard input",
       "Das Fenster liest keine Standardeingabe!"},
      {{""}, false, "", "an empty name is no plot", "Ein leerer Name ist kein Plot!"},
  };
  for (const Case& row : cases) {
    std::string line;
    // Brackets keep an empty argument visible in a failure message: one empty name prints as "
    // []", no arguments as nothing.
    for (const std::string& argument : row.arguments) line += " [" + argument + "]";
    const WindowArguments read = ReadWindowArguments(row.arguments);
    // EXPECT rather than ASSERT lets a mismatch leave the remaining fields and rows still checked.
    EXPECT_EQ(read.usable, row.usable) << line;
    EXPECT_EQ(read.plot, row.plot) << line;
    EXPECT_EQ(read.complaint, row.complaint) << line;
    EXPECT_EQ(read.notice, row.notice) << line;
  }
}

}  // namespace
}  // namespace kurvolin
