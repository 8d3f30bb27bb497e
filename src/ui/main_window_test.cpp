// The main window's controls and the enable rule of the correction controls, in either
// build, through the window layer alone.

#include <gtest/gtest.h>

#include <string>

#include "ui/main_window.hpp"
#include "ui/window_core.hpp"
#include "ui/window_layer.hpp"
#include "ui/window_test_support.hpp"

namespace kurvolin {
namespace {

// Built and nothing else: not yet in the state the program starts in.
class BuildMainWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    InstallRecorders();
    ASSERT_TRUE(BuildMainWindow());
  }
};

TEST_F(BuildMainWindowTest, CreatesTenControlsEnabledAndClear) {
  struct Expected {
    int control;
    const char* text;  // null: the footer, checked on its own
  };
  const Expected controls[] = {
      {FramePresets, "Voreinstellungen"},
      {CheckCorrectLevels, "Pegel korrigieren wg. externem Daempfungsglied"},
      {TextLevelBy, "Pegel um"},
      {FieldAttenuation, "0.0"},
      {TextDecibels, "db korrigieren"},
      {ButtonRepair, "Datei einlesen, reparieren und speichern"},
      {TextFooter, nullptr},
      {CheckCleanGrid, "Hinweise im Raster entfernen und Marker hervorheben"},
      {CheckMarkers, "Marker korrigieren (Delta-Marker werden erkannt)"},
      {CheckShowFileName, "Dateinamen einblenden"},
  };
  for (const Expected& row : controls) {
    if (row.text != nullptr) {
      EXPECT_EQ(GetControlText(row.control), row.text) << row.control;
    }
    EXPECT_TRUE(IsControlEnabled(row.control)) << row.control;
    EXPECT_EQ(GetCheckState(row.control), 0) << row.control;
  }
  EXPECT_TRUE(TakeQueuedEvents().empty());
}

TEST_F(BuildMainWindowTest, TheFooterIsOneShortPlainLine) {
  const std::string footer = GetControlText(TextFooter);
  ASSERT_FALSE(footer.empty());
  for (const char c : footer) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << footer;
}

TEST_F(BuildMainWindowTest, CreatesNoControlWhenTheWindowCannotBeOpened) {
  CloseWindowWithId(MainWindowId);
  // The number is taken, by a window that would take the controls too.
  ASSERT_TRUE(OpenWindowWithId(MainWindowId, 0, 0, 50, 50, "taken"));
  EXPECT_FALSE(BuildMainWindow());
  for (int id = FramePresets; id <= CheckShowFileName; ++id) {
    EXPECT_EQ(GetControlText(id), "") << id;
    EXPECT_FALSE(IsControlEnabled(id)) << id;
  }
}

// The rule reads the mark as it is, whatever came before; the start state is not one of its
// results (both labels enabled while the field is not).
TEST_F(MainWindowTest, TheCorrectionControlsFollowTheMark) {
  ASSERT_TRUE(IsControlEnabled(TextLevelBy));
  ASSERT_FALSE(IsControlEnabled(FieldAttenuation));
  const int marks[] = {1, 0, 0, 1, 1, 0};
  for (const int mark : marks) {
    SetCheckState(CheckCorrectLevels, mark);
    UpdateCorrectionControls();
    const bool on = mark == 1;
    for (int id : {FieldAttenuation, CheckMarkers, TextLevelBy, TextDecibels}) {
      EXPECT_EQ(IsControlEnabled(id), on) << "control " << id << ", mark " << mark;
    }
    // The rule touches nothing else: the marker box keeps its mark, the field its text, and
    // the two boxes outside the rule stay disabled.
    EXPECT_EQ(GetCheckState(CheckCorrectLevels), mark);
    EXPECT_EQ(GetCheckState(CheckMarkers), 1);
    EXPECT_EQ(GetControlText(FieldAttenuation), "0.0");
    EXPECT_FALSE(IsControlEnabled(CheckCleanGrid));
    EXPECT_FALSE(IsControlEnabled(CheckShowFileName));
    for (int id : {FramePresets, CheckCorrectLevels, ButtonRepair, TextFooter}) {
      EXPECT_TRUE(IsControlEnabled(id)) << id;
    }
  }
  EXPECT_TRUE(TakeQueuedEvents().empty());
}

}  // namespace
}  // namespace kurvolin
