/*
 * Checks the names given to pictures with one table of plot name, format and expected picture
 * name, run through PictureNameFor row by row. The function works on the text alone, so no file
 * has to exist.
 */
#include "cli/picture_name.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kurvolin {
namespace {

TEST(PictureNameTest, TakesThePlotsStemAndThePicturesEnding) {
  struct Case {
    std::string plot;
    PictureFormat format;
    std::string picture;
  };
  // Only a plot's ending at the very end is taken off: "trace." keeps its dot and gets ".png"
  // behind it, the dot in "run.2/trace" belongs to the folder, and ".plt" leaves an empty stem.
  const std::vector<Case> cases = {
      {"trace.plt", PictureFormat::Png, "trace.png"},
      {"trace_neu.plt", PictureFormat::Svg, "trace_neu.svg"},
      {"TRACE.PLT", PictureFormat::Pdf, "TRACE.pdf"},
      {"capture.hpgl", PictureFormat::Png, "capture.png"},
      {"capture.HPG", PictureFormat::Png, "capture.png"},
      {"capture.hgl", PictureFormat::Png, "capture.png"},
      // Any other name keeps every letter.
      {"trace", PictureFormat::Png, "trace.png"},
      {"trace.", PictureFormat::Png, "trace..png"},
      {"notes.txt", PictureFormat::Png, "notes.txt.png"},
      {"trace.tar.plt", PictureFormat::Png, "trace.tar.png"},
      {"run.2/trace", PictureFormat::Png, "run.2/trace.png"},
      {"run.2\\trace", PictureFormat::Png, "run.2\\trace.png"},
      {"C:\\Messung\\trace_neu.plt", PictureFormat::Pdf, "C:\\Messung\\trace_neu.pdf"},
      {".plt", PictureFormat::Png, ".png"},
      {"plots/.plt", PictureFormat::Png, "plots/.png"},
      {"", PictureFormat::Png, ".png"},
      // A picture drawn again is no plot: its name grows.
      {"trace.png", PictureFormat::Png, "trace.png.png"},
  };
  for (const Case& row : cases) {
    // EXPECT_EQ lets the later rows run after a mismatch, and the plot's name tells which row
    // failed.
    EXPECT_EQ(PictureNameFor(row.plot, row.format), row.picture) << row.plot;
  }
}

}  // namespace
}  // namespace kurvolin
