// The window's command line, in either build.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/window_arguments.hpp"

namespace kurvolin {
namespace {

struct Case {
  std::vector<std::string> arguments;
  bool usable;
  std::string plot;
  std::string complaint;
};

TEST(WindowArgumentsTest, TheLineNamesOnePlotAtMost) {
  const Case cases[] = {
      {{}, true, "", ""},
      {{"trace.plt"}, true, "trace.plt", ""},
      {{"/home/lab/Messung 3/trace.plt"}, true, "/home/lab/Messung 3/trace.plt", ""},
      {{"C:\\Plots\\TRACE.PLT"}, true, "C:\\Plots\\TRACE.PLT", ""},
      {{"--", "-x.plt"}, true, "-x.plt", ""},
      {{"--", "--"}, true, "--", ""},
      {{"--"}, true, "", ""},
      {{"trace.plt", "--"}, true, "trace.plt", ""},
      {{"-x.plt"}, false, "", "unknown option -x.plt"},
      {{"--attenuation", "10"}, false, "", "unknown option --attenuation"},
      {{"trace.plt", "--help"}, false, "", "unknown option --help"},
      {{"a.plt", "b.plt"}, false, "", "one plot at most, not 2"},
      {{"--", "a.plt", "-b.plt"}, false, "", "one plot at most, not 2"},
      {{"-"}, false, "", "the window reads no standard input"},
      {{""}, false, "", "an empty name is no plot"},
  };
  for (const Case& row : cases) {
    std::string line;
    for (const std::string& argument : row.arguments) line += " [" + argument + "]";
    const WindowArguments read = ReadWindowArguments(row.arguments);
    EXPECT_EQ(read.usable, row.usable) << line;
    EXPECT_EQ(read.plot, row.plot) << line;
    EXPECT_EQ(read.complaint, row.complaint) << line;
  }
}

}  // namespace
}  // namespace kurvolin
