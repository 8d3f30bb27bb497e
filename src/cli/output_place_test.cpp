#include "cli/output_place.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
      {{"D:\\out\\", ""}, "C:\\plots\\trace.png", "D:\\out\\trace.png"},
      {{"/", ""}, "/home/lab/trace_neu.plt", "/trace_neu.plt"},
      {{"..", ""}, "trace_neu.plt", "../trace_neu.plt"},
      // -o names the output whatever the command would call it.
      {{"", "result.plt"}, "plots/trace_neu.plt", "result.plt"},
      {{"", "-"}, "trace.png", "-"},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(PlacedOutput(row.place, row.beside), row.placed)
        << row.place.folder << " | " << row.place.file << " | " << row.beside;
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
