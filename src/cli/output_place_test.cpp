#include "cli/output_place.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/platform_skips.hpp"

namespace kurvolin {
namespace {

TEST(OutputPlaceTest, BesideIntoAFolderOrUnderTheNameGiven) {
  struct Case {
    OutputPlace place;
    std::string beside;
    std::string placed;
  };
  const std::vector<Case> cases = {
      {{}, "plots/trace_neu.plt", "plots/trace_neu.plt"},
      {{}, "trace.png", "trace.png"},
      {{"out", ""}, "plots/trace_neu.plt", "out/trace_neu.plt"},
      {{"out/", ""}, "plots/trace_neu.plt", "out/trace_neu.plt"},
      {{"/", ""}, "/home/lab/trace_neu.plt", "/trace_neu.plt"},
      {{"..", ""}, "trace_neu.plt", "../trace_neu.plt"},
      // -o names the output whatever the command would call it.
      {{"", "result.plt"}, "plots/trace_neu.plt", "result.plt"},
      {{"", "-"}, "trace.png", ""},
      {{"", "./-"}, "trace.png", "./-"},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(PlacedOutput(row.place, row.beside), row.placed)
        << row.place.folder << " | " << row.place.file << " | " << row.beside;
  }
  // A backslash separates on Windows only; on POSIX it is a letter, of the folder's name or
  // of the output's, and dropping what stands before it would put another plot's output
  // there.
  const std::vector<Case> on_windows = {
      {{"D:\\out\\", ""}, "C:\\plots\\trace.png", "D:\\out\\trace.png"},
      {{"od", ""}, "my\\plot_neu.plt", "od/plot_neu.plt"},
      {{"od\\", ""}, "trace_neu.plt", "od\\trace_neu.plt"},
      {{"D:", ""}, "trace.png", "D:trace.png"},
  };
  const std::vector<Case> on_posix = {
      {{"D:\\out\\", ""}, "C:\\plots\\trace.png", "D:\\out\\/C:\\plots\\trace.png"},
      {{"od", ""}, "my\\plot_neu.plt", "od/my\\plot_neu.plt"},
      {{"od\\", ""}, "trace_neu.plt", "od\\/trace_neu.plt"},
      {{"D:", ""}, "trace.png", "D:/trace.png"},
  };
  for (std::size_t i = 0; i < on_windows.size(); ++i) {
    const Case& row = IsPosixSystem() ? on_posix[i] : on_windows[i];
    EXPECT_EQ(PlacedOutput(row.place, row.beside), row.placed)
        << row.place.folder << " | " << row.beside;
  }
  EXPECT_TRUE(OutputsBesideInputs({}));
  EXPECT_FALSE(OutputsBesideInputs({"out", ""}));
  EXPECT_FALSE(OutputsBesideInputs({"", "x.plt"}));
  EXPECT_TRUE(OutputToStandardOutput({"", "-"}));
  EXPECT_FALSE(OutputToStandardOutput({"", "./-"}));
  EXPECT_EQ(NamingInputFor("-"), "stdin");
  EXPECT_EQ(NamingInputFor("./-"), "./-");
}

}  // namespace
}  // namespace kurvolin
