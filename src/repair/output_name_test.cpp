#include "repair/output_name.hpp"

#include <gtest/gtest.h>

namespace kurvolin {
namespace {

TEST(OutputNameTest, TrimsRunsOfExtensionCharactersInOrder) {
  const struct {
    const char* input;
    const char* output;
  } kCases[] = {
      {"trace.plt", "trace_neu.plt"},
      {"walt.plt", "walt_neu.plt"},
      // The trims are case-sensitive.
      {"TRACE.PLT", "TRACE.PLT_neu.plt"},
      {"plot.txt", "plot.tx_neu.plt"},
      // Each trim takes the whole run, and the "t" of the name goes with the extension.
      {"halt", "ha_neu.plt"},
      {"plot.pltt", "plot_neu.plt"},
      {"trace_neu.plt", "trace_neu_neu.plt"},
      {".plt", "_neu.plt"},
      {"a.plt.", "a.plt_neu.plt"},
      {"", "_neu.plt"},
      // Only the file part counts, whichever separator the folder uses.
      {"/home/lab/plots/trace.plt", "trace_neu.plt"},
      {"D:\\plots\\trace.plt", "trace_neu.plt"},
      {"a/b\\c.plt", "c_neu.plt"},
      {"/home/lab/plots/", "_neu.plt"},
      // A double quote is part of the name, wherever it stands.
      {"\"/home/lab/trace.plt\"", "trace.plt\"_neu.plt"},
      {"trace\"2.plt", "trace\"2_neu.plt"},
      {"\"trace.plt", "\"trace_neu.plt"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(OutputNameFor(c.input), c.output) << "input " << c.input;
  }
}

}  // namespace
}  // namespace kurvolin
