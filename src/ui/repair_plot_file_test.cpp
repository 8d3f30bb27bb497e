// The repair button's action in either build: what it asks the dialog, what it hands the
// repair, and when it shows the box.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "testing/file_helpers.hpp"
#include "testing/temp_folder.hpp"
#include "ui/main_window.hpp"
#include "ui/repair_plot_file.hpp"
#include "ui/window_layer.hpp"
#include "ui/window_test_support.hpp"

namespace kurvolin {
namespace {

using RepairPlotFileTest = MainWindowTest;

TEST_F(RepairPlotFileTest, AsksForAPlotAndHandsTheRepairTheNameAndBothSettings) {
  recorded.dialog_answer = "/some/folder/trace.plt";
  SetCheckState(CheckCorrectLevels, 1);
  RepairPlotFile();
  ASSERT_EQ(recorded.dialogs.size(), 1u);
  EXPECT_EQ(recorded.dialogs[0].title, "Open File");
  EXPECT_EQ(recorded.dialogs[0].filter, "plt|*.plt");
  EXPECT_EQ(recorded.dialogs[0].filter_index, 1);
  ASSERT_EQ(recorded.repairs.size(), 1u);
  EXPECT_EQ(recorded.repairs[0].name, "/some/folder/trace.plt");
  EXPECT_TRUE(recorded.repairs[0].settings.correct_levels);
  EXPECT_TRUE(recorded.repairs[0].settings.correct_markers);
  EXPECT_EQ(recorded.repairs[0].settings.attenuation_text, "0.0");
  EXPECT_TRUE(recorded.boxes.empty());
}

TEST_F(RepairPlotFileTest, ACancelRunsNoRepair) {
  recorded.dialog_answer.clear();
  RepairPlotFile();
  EXPECT_EQ(recorded.dialogs.size(), 1u);
  EXPECT_TRUE(recorded.repairs.empty());
  EXPECT_TRUE(recorded.boxes.empty());
}

struct OutcomeCase {
  const char* name;
  RepairOutcome outcome;
  bool box;
};

// The case's name, for the test's name and its failure messages.
void PrintTo(const OutcomeCase& row, std::ostream* out) { *out << row.name; }

class MessageBoxTest : public MainWindowTest, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(MessageBoxTest, FollowsTheOutcome) {
  recorded.repair_answer = GetParam().outcome;
  RepairPlotFile();
  ASSERT_EQ(recorded.repairs.size(), 1u);
  if (!GetParam().box) {
    EXPECT_TRUE(recorded.boxes.empty());
    return;
  }
  ASSERT_EQ(recorded.boxes.size(), 1u);
  EXPECT_EQ(recorded.boxes[0].caption, "Information");
  EXPECT_EQ(recorded.boxes[0].text, "Konnte Datei nicht erstellen!");
}

const OutcomeCase kOutcomeCases[] = {
    {"NoInput", RepairOutcome::NoInput, false},
    {"Written", RepairOutcome::Written, false},
    {"InputReadFailed", RepairOutcome::InputReadFailed, true},
    {"CouldNotCreate", RepairOutcome::CouldNotCreate, true},
};

INSTANTIATE_TEST_SUITE_P(Outcomes, MessageBoxTest, testing::ValuesIn(kOutcomeCases),
                         [](const testing::TestParamInfo<OutcomeCase>& info) {
                           return std::string(info.param.name);
                         });

// The real repair, with the output's name taken by a folder, which no permission can undo.
TEST_F(RepairPlotFileTest, TheRealRepairShowsTheBoxWhenTheOutputCannotBeCreated) {
  const TempFolder folder;
  WriteWholeFile(folder / "trace.plt", "IN;SP1;PA0,0;LBREF -20.0 dBm\x03;\r\n");
  ASSERT_TRUE(std::filesystem::create_directory(folder / "trace_neu.plt"));
  recorded.dialog_answer = folder / "trace.plt";
  SetRepairAction(nullptr);
  RepairPlotFile();
  ASSERT_EQ(recorded.boxes.size(), 1u);
  EXPECT_EQ(recorded.boxes[0].caption, "Information");
  EXPECT_EQ(recorded.boxes[0].text, "Konnte Datei nicht erstellen!");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "trace_neu.plt"));
}

}  // namespace
}  // namespace kurvolin
