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
  bool ran = false;
  bool parsed = false;  // it printed its summary of the commands read
  long problems = 0;
  std::string log;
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
  report.ran = std::system(command.c_str()) == 0;
  report.log = ReadWholeFile(folder / (file + ".log"));
  report.parsed = report.log.find("HPGL commands read:") != std::string::npos;
  report.problems = (report.ran ? 0 : 1) + NumberAfter(report.log, "HPGL command(s) ignored:") +
                    NumberAfter(report.log, "Unexpected event(s):") + CountOf(report.log, "Error") +
                    CountOf(report.log, "Illegal") + CountOf(report.log, "Unexpected EOF") +
                    CountOf(report.log, "skipped") + CountOf(report.log, "replaced by");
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
  EXPECT_TRUE(unknown.ran) << unknown.log;
  EXPECT_TRUE(unknown.parsed) << unknown.log;
  EXPECT_EQ(unknown.problems, 2) << unknown.log;

  WriteWholeFile(folder / "broken.plt", "IN;SP1;PA10,10;PD;PA20,20;PU;PA30;\r\n");
  const Hp2xxReport broken = Render(folder, "broken.plt");
  EXPECT_FALSE(broken.ran) << broken.log;
  EXPECT_GE(broken.problems, 2) << broken.log;
}

class Hp2xxFixtureTest : public Hp2xxTest, public ::testing::WithParamInterface<RepairFixture> {};

TEST_P(Hp2xxFixtureTest, RepairedPlotReadsNoWorse) {
  const RepairFixture& f = GetParam();
  TempFolder folder;
  WriteWholeFile(folder / "trace.plt", f.input);
  const Hp2xxReport before = Render(folder, "trace.plt");
  ASSERT_EQ(RepairPlotAt(folder / "trace.plt", f.settings).status, RepairStatus::Written);
  const Hp2xxReport after = Render(folder, "trace_neu.plt");
  EXPECT_TRUE(after.parsed) << after.log;
  EXPECT_LE(after.problems, before.problems) << "before:\n"
                                             << before.log << "\nafter:\n"
                                             << after.log;
  EXPECT_GT(std::filesystem::file_size(folder / "trace_neu.plt.eps"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Hp2xxFixtureTest, ::testing::ValuesIn(RepairFixtures()),
                         [](const ::testing::TestParamInfo<RepairFixture>& info) {
                           return info.param.name;
                         });

}  // namespace
}  // namespace kurvolin
