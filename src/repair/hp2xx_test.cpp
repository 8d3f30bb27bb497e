// Reads every repaired fixture with hp2xx, an HPGL reader that knows nothing of this
// program. hp2xx exits with 0 even on garbage, so what counts is what it reports: the
// commands it ignored, the unexpected events, and the errors and illegal values it
// names on the way; some errors stop it, and then it exits with 1. A repair must not make
// a plot read worse than it did before.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "repair/repair_plot.hpp"
#include "testing/file_helpers.hpp"
#include "testing/plot_fixtures.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

struct Hp2xxReport {
  bool Ran = false;
  bool Parsed = false;  // it printed its summary of the commands read
  long Problems = 0;
  std::string Log;
};

long CountOf(const std::string& text, const std::string& word) {
  long count = 0;
  for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    ++count;
  }
  return count;
}

// The number behind `label`, 0 when the label is missing.
long NumberAfter(const std::string& text, const std::string& label) {
  const auto at = text.find(label);
  if (at == std::string::npos) return 0;
  return std::strtol(text.c_str() + at + label.size(), nullptr, 10);
}

// Renders `file` of `folder` to PostScript; hp2xx's swap file goes to the folder too.
Hp2xxReport Render(const TempFolder& folder, const std::string& file) {
  const std::string command = "cd '" + folder.Name() + "' && hp2xx -m eps -f '" + file + ".eps' '" +
                              file + "' </dev/null >'" + file + ".log' 2>&1";
  Hp2xxReport report;
  report.Ran = std::system(command.c_str()) == 0;
  report.Log = ReadWholeFile(folder / (file + ".log"));
  report.Parsed = report.Log.find("HPGL commands read:") != std::string::npos;
  report.Problems = (report.Ran ? 0 : 1) + NumberAfter(report.Log, "HPGL command(s) ignored:") +
                    NumberAfter(report.Log, "Unexpected event(s):") + CountOf(report.Log, "Error") +
                    CountOf(report.Log, "Illegal") + CountOf(report.Log, "Unexpected EOF") +
                    CountOf(report.Log, "skipped") + CountOf(report.Log, "replaced by");
  return report;
}

class Hp2xxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v hp2xx >/dev/null 2>&1") != 0) {
      FAIL() << "hp2xx is missing; tools/install-deps.sh installs it";
    }
  }
};

TEST_F(Hp2xxTest, CountsWhatItReports) {
  TempFolder folder;
  WriteWholeFile(folder / "unknown.plt", "IN;SP1;PA10,10;PD;PA20,20;PU;ZZ1;QQ;\r\n");
  const Hp2xxReport unknown = Render(folder, "unknown.plt");
  EXPECT_TRUE(unknown.Ran) << unknown.Log;
  EXPECT_TRUE(unknown.Parsed) << unknown.Log;
  EXPECT_EQ(unknown.Problems, 2) << unknown.Log;

  WriteWholeFile(folder / "broken.plt", "IN;SP1;PA10,10;PD;PA20,20;PU;PA30;\r\n");
  const Hp2xxReport broken = Render(folder, "broken.plt");
  EXPECT_FALSE(broken.Ran) << broken.Log;
  EXPECT_GE(broken.Problems, 2) << broken.Log;
}

class Hp2xxFixtureTest : public Hp2xxTest, public ::testing::WithParamInterface<RepairFixture> {};

TEST_P(Hp2xxFixtureTest, RepairedPlotReadsNoWorse) {
  const RepairFixture& f = GetParam();
  TempFolder folder;
  WriteWholeFile(folder / "trace.plt", f.Input);
  const Hp2xxReport before = Render(folder, "trace.plt");
  ASSERT_EQ(RepairPlotAt(folder / "trace.plt", f.CorrectionState, f.AttenuationText),
            RepairOutcome::Written);
  const Hp2xxReport after = Render(folder, "trace_neu.plt");
  EXPECT_TRUE(after.Parsed) << after.Log;
  EXPECT_LE(after.Problems, before.Problems) << "before:\n"
                                             << before.Log << "\nafter:\n"
                                             << after.Log;
  EXPECT_GT(std::filesystem::file_size(folder / "trace_neu.plt.eps"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Hp2xxFixtureTest, ::testing::ValuesIn(RepairFixtures()),
                         [](const ::testing::TestParamInfo<RepairFixture>& info) {
                           return info.param.Name;
                         });

}  // namespace
}  // namespace kurvolin
