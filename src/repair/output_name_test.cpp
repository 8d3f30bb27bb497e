#include "repair/output_name.hpp"

#include <gtest/gtest.h>

#include "testing/platform_skips.hpp"

namespace kurvolin {
namespace {

TEST(OutputNameTest, TakesOffOnlyAPlotsEndingAndKeepsEveryOtherLetter) {
  const struct {
    const char* input;
    const char* output;
  } cases[] = {
      {"trace.plt", "trace_neu.plt"},
      {"walt.plt", "walt_neu.plt"},
      // The endings plots are saved under, in any case.
      {"TRACE.PLT", "TRACE_neu.plt"},
      {"Trace.Plt", "Trace_neu.plt"},
      {"capture.hpgl", "capture_neu.plt"},
      {"capture.HPGL", "capture_neu.plt"},
      {"capture.hpg", "capture_neu.plt"},
      {"capture.hgl", "capture_neu.plt"},
      // Any other name keeps every letter, those that spell a part of an ending too.
      {"plot", "plot_neu.plt"},
      {"noext", "noext_neu.plt"},
      {"halt", "halt_neu.plt"},
      {"plot.txt", "plot.txt_neu.plt"},
      {"plot.pltt", "plot.pltt_neu.plt"},
      {"plot.pl", "plot.pl_neu.plt"},
      {"plotplt", "plotplt_neu.plt"},
      {"a.plt.", "a.plt._neu.plt"},
      {"a.plt ", "a.plt _neu.plt"},
      // One ending only, the last one.
      {"a.hpgl.plt", "a.hpgl_neu.plt"},
      {"a.plt.plt", "a.plt_neu.plt"},
      {"trace_neu.plt", "trace_neu_neu.plt"},
      {".plt", "_neu.plt"},
      {"", "_neu.plt"},
      // Only the file part counts.
      {"/home/lab/plots/trace.plt", "trace_neu.plt"},
      {"/home/lab/x.plt/trace", "trace_neu.plt"},
      {"/home/lab/plots/", "_neu.plt"},
      // A double quote is part of the name, wherever it stands.
      {"\"/home/lab/trace.plt\"", "trace.plt\"_neu.plt"},
      {"trace\"2.plt", "trace\"2_neu.plt"},
      {"\"trace.plt", "\"trace_neu.plt"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(OutputNameFor(c.input), c.output) << "input " << c.input;
  }
}

// The file part by the system's own rule: on POSIX a backslash is a letter of the name, and
// an output named without the letters before it would be another plot's ("my\\plot.plt"
// and "plot.plt" in one folder of outputs).
TEST(OutputNameTest, TheFilePartByTheSystemsSeparators) {
  struct Case {
    const char* input;
    const char* posix;
    const char* windows;
  };
  const Case cases[] = {
      {"my\\plot.plt", "my\\plot_neu.plt", "plot_neu.plt"},
      {"D:\\plots\\trace.plt", "D:\\plots\\trace_neu.plt", "trace_neu.plt"},
      {"a/b\\c.plt", "b\\c_neu.plt", "c_neu.plt"},
      {"a\\b/c.plt", "c_neu.plt", "c_neu.plt"},
      {"D:trace.PLT", "D:trace_neu.plt", "trace_neu.plt"},
      {"plots\\", "plots\\_neu.plt", "_neu.plt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OutputNameFor(c.input), IsPosixSystem() ? c.posix : c.windows) << c.input;
  }
}

TEST(OutputNameTest, TheOutputStandsInTheInputsFolder) {
  EXPECT_EQ(OutputPathFor("/home/lab/plots/TRACE.PLT"), "/home/lab/plots/TRACE_neu.plt");
  EXPECT_EQ(OutputPathFor("D:\\plots\\plot"), "D:\\plots\\plot_neu.plt");
  EXPECT_EQ(OutputPathFor("my\\plot.plt"), "my\\plot_neu.plt");
  EXPECT_EQ(OutputPathFor("trace.plt"), "trace_neu.plt");
  EXPECT_EQ(OutputPathFor("D:trace.plt"), "D:trace_neu.plt");
}

}  // namespace
}  // namespace kurvolin
