/*
 * Checks PictureNameFor against a table of plot names and the picture names they must give; only
 * text is compared, and no file is touched.
 */
#include "cli/picture_name.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kurvolin {
namespace {

TEST(PictureNameTest, ReplacesTheFilePartsEnding) {
  struct Case {
    std::string plot;
    PictureFormat format;
    std::string picture;
  };
  // A dot counts only behind the first character of the file part. In "run.2/trace" that part
  // starts at 6 and the dot is at 3, so ".png" is added; in "plots/.plt" both are 6, so it is
  // added too. In "trace." the dot at 5 counts, and nothing follows it.
  const std::vector<Case> cases = {
      {"trace.plt", PictureFormat::Png, "trace.png"},
      {"trace_neu.plt", PictureFormat::Svg, "trace_neu.svg"},
      {"TRACE.PLT", PictureFormat::Pdf, "TRACE.pdf"},
      {"trace", PictureFormat::Png, "trace.png"},
      {"trace.", PictureFormat::Png, "trace.png"},
      {"trace.tar.plt", PictureFormat::Png, "trace.tar.png"},
      {"run.2/trace", PictureFormat::Png, "run.2/trace.png"},
      {"run.2\\trace", PictureFormat::Png, "run.2\\trace.png"},
      {"C:\\Messung\\trace_neu.plt", PictureFormat::Pdf, "C:\\Messung\\trace_neu.pdf"},
      {".plt", PictureFormat::Png, ".plt.png"},
      {"plots/.plt", PictureFormat::Png, "plots/.plt.png"},
      {"", PictureFormat::Png, ".png"},
      // The same name: the caller must refuse it.
      {"trace.png", PictureFormat::Png, "trace.png"},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(PictureNameFor(row.plot, row.format), row.picture) << row.plot;
  }
}

}  // namespace
}  // namespace kurvolin
