// The window layer's numbers for windows and controls and its queue of events, in either
// build.

#include <gtest/gtest.h>

#include "ui/main_window.hpp"
#include "ui/window_core.hpp"
#include "ui/window_layer.hpp"
#include "ui/window_test_support.hpp"

namespace kurvolin {
namespace {

using WindowCoreTest = MainWindowTest;

// Number 42 stands for a control that was never added. Reads must give 0, empty text or false, and
// writes must neither create an entry nor raise an event.
TEST_F(WindowCoreTest, OperationsOnMissingNumbersDoNothing) {
  SetCheckState(42, 1);
  EXPECT_EQ(GetCheckState(42), 0);
  EXPECT_EQ(GetControlText(42), "");
  SetControlDisabled(42, 1);
  EXPECT_FALSE(IsControlEnabled(42));
  // Only a check box has a mark.
  SetCheckState(TextLevelBy, 1);
  // The check box lookup gives null for other kinds, so the label is never cast to a check box and
  // reads as 0.
  EXPECT_EQ(GetCheckState(TextLevelBy), 0);
  EXPECT_EQ(GetCheckState(ButtonRepair), 0);
  EXPECT_EQ(GetCheckState(FieldAttenuation), 0);
  CloseWindowWithId(7);
  // The number is still in use, so the call is refused before it can replace the open window; the
  // button text read below shows the old controls survived.
  EXPECT_FALSE(OpenWindowWithId(MainWindowId, 0, 0, 10, 10, "again"));
  EXPECT_TRUE(TakeQueuedEvents().empty());
  EXPECT_EQ(GetControlText(ButtonRepair), "Datei einlesen, reparieren und speichern");
}

TEST_F(WindowCoreTest, ClosingAWindowTakesItsControlsAndFreesItsNumber) {
  CloseWindowWithId(MainWindowId);
  EXPECT_TRUE(ControlEntries().empty());
  // An entry left behind under one of these numbers would hand out the handle of a destroyed
  // control.
  for (const ControlDescription& control : kMainWindowControls) {
    SetCheckState(control.id, 1);
    SetControlDisabled(control.id, 0);
    EXPECT_EQ(GetCheckState(control.id), 0) << control.id;
    EXPECT_EQ(GetControlText(control.id), "") << control.id;
    EXPECT_FALSE(IsControlEnabled(control.id)) << control.id;
  }
  // With the newest window closed, an added control has nowhere to go.
  AddCheckBox(CheckCorrectLevels, 0, 0, 10, 10, "nowhere");
  EXPECT_EQ(GetControlText(CheckCorrectLevels), "");
  // This succeeds only if closing also removed the window's own entry, since a number in use is
  // refused.
  ASSERT_TRUE(OpenWindowWithId(MainWindowId, 0, 0, 50, 50, "again"));
  AddCheckBox(CheckCorrectLevels, 0, 0, 40, 20, "back");
  EXPECT_EQ(GetControlText(CheckCorrectLevels), "back");
}

TEST_F(WindowCoreTest, ANumberNamesOneControlAndClosingOneWindowSparesTheOther) {
  ASSERT_TRUE(OpenWindowWithId(kOtherWindowId, 0, 0, 50, 50, "other"));
  // Lands in the other window, the newest one, and so goes when that window closes.
  AddLabel(42, 0, 0, 40, 20, "its own", false);
  // The footer's number, taken by a button of the other window.
  AddButton(TextFooter, 0, 20, 40, 20, "moved");
  EXPECT_EQ(GetControlText(TextFooter), "moved");
  CloseWindowWithId(kOtherWindowId);
  EXPECT_EQ(GetControlText(42), "");
  // The old footer was destroyed when the button took its number, so it does not come back.
  EXPECT_EQ(GetControlText(TextFooter), "");
  EXPECT_EQ(GetControlText(ButtonRepair), "Datei einlesen, reparieren und speichern");
  EXPECT_TRUE(IsControlEnabled(ButtonRepair));
}

TEST_F(WindowCoreTest, EventsComeOutInTheOrderRaisedAndTellWhereFrom) {
  QueueEvent(EventControl, MainWindowId, ButtonRepair);
  QueueEvent(EventCloseWindow, kOtherWindowId, -1);
  ASSERT_EQ(WaitForEvent(), EventControl);
  // Both getters describe the event last taken, so they are read before the next wait replaces it.
  EXPECT_EQ(EventControlId(), ButtonRepair);
  EXPECT_EQ(EventWindowId(), MainWindowId);
  ASSERT_EQ(WaitForEvent(), EventCloseWindow);
  // The -1 must overwrite the button's number from the event before.
  EXPECT_EQ(EventControlId(), -1);
  EXPECT_EQ(EventWindowId(), kOtherWindowId);
  EXPECT_TRUE(TakeQueuedEvents().empty());
}

}  // namespace
}  // namespace kurvolin
