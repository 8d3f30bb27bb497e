/*
 * Checks trace names against a table of plot names, and each stem also against the one
 * PictureNameFor gives, so that a plot's trace and picture keep a common stem; then checks the
 * lookup of formats by name.
 */
#include "cli/trace_name.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/picture_name.hpp"

namespace kurvolin {
namespace {

TEST(TraceNameTest, TakesThePicturesStemAndTheFormatsEnding) {
  struct Case {
    std::string plot;
    TraceFormat format;
    std::string trace;
  };
  const std::vector<Case> cases = {
      {"sweep.plt", TraceFormat::Csv, "sweep.csv"},
      {"sweep.plt", TraceFormat::Json, "sweep.json"},
      {"SWEEP.PLT", TraceFormat::Csv, "SWEEP.csv"},
      {"capture.hpgl", TraceFormat::Csv, "capture.csv"},
      {"capture.HGL", TraceFormat::Json, "capture.json"},
      {"trace_neu.plt", TraceFormat::Csv, "trace_neu.csv"},
      // Any other name keeps every letter, so a table traced again is no plot's.
      {"sweep", TraceFormat::Csv, "sweep.csv"},
      {"notes.txt", TraceFormat::Csv, "notes.txt.csv"},
      {"sweep.csv", TraceFormat::Csv, "sweep.csv.csv"},
      {"run.2/sweep", TraceFormat::Csv, "run.2/sweep.csv"},
      {"C:\\Messung\\sweep.plt", TraceFormat::Json, "C:\\Messung\\sweep.json"},
      {".plt", TraceFormat::Csv, ".csv"},
      {"", TraceFormat::Csv, ".csv"},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(TraceNameFor(row.plot, row.format), row.trace) << row.plot;
    // The stem is the picture's, whatever the plot's name.
    const std::string picture = PictureNameFor(row.plot, PictureFormat::Png);
    // The picture loses a four-character ending, the trace all from its last dot: "notes.txt.csv"
    // leaves "notes.txt", and the dot in "run.2/" is not reached.
    EXPECT_EQ(picture.substr(0, picture.size() - 4), row.trace.substr(0, row.trace.rfind('.')))
        << row.plot;
  }
}

TEST(TraceNameTest, NamesEachFormatAsItsEnding) {
  // Starts as Csv and asks for json first, so each lookup has to change the value to pass.
  TraceFormat format = TraceFormat::Csv;
  EXPECT_TRUE(TraceFormatNamed("json", &format));
  EXPECT_EQ(format, TraceFormat::Json);
  EXPECT_TRUE(TraceFormatNamed("csv", &format));
  EXPECT_EQ(format, TraceFormat::Csv);
  // Only the exact spelling counts: other case, a trailing space or a longer word finds nothing.
  for (const char* name : {"", "CSV", "png", "tsv", "csv ", "jsonl"}) {
    EXPECT_FALSE(TraceFormatNamed(name, &format)) << name;
  }
}

}  // namespace
}  // namespace kurvolin
