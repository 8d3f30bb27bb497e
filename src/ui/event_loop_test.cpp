// The start state of the controls and the loop's dispatch, in either build: events are put
// in the window layer's queue as a backend puts them there, so no toolkit input is needed.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "ui/event_loop.hpp"
#include "ui/main_window.hpp"
#include "ui/window_core.hpp"
#include "ui/window_layer.hpp"
#include "ui/window_test_support.hpp"

namespace kurvolin {
namespace {

using EventLoopTest = MainWindowTest;

TEST_F(EventLoopTest, TheControlsStartInTheirDescribedStates) {
  // Some control must start otherwise than it is made, or this would hold without the
  // start-up doing anything.
  ASSERT_FALSE(kMainWindowControls[FieldAttenuation].starts_enabled);
  ASSERT_EQ(kMainWindowControls[CheckMarkers].start_mark, 1);
  for (const ControlDescription& control : kMainWindowControls) {
    EXPECT_EQ(IsControlEnabled(control.id), control.starts_enabled) << control.id;
    EXPECT_EQ(GetCheckState(control.id), control.start_mark) << control.id;
    EXPECT_EQ(GetControlText(control.id), control.text) << control.id;
  }
  EXPECT_TRUE(TakeQueuedEvents().empty());
}

struct DispatchCase {
  const char* name;
  int mark;  // the correction box's mark, set without an event before the loop runs
  std::vector<QueuedEvent> events;
  size_t repairs;
  bool rule_ran;  // the field was enabled, which only the rule does
};

// The case's name, for the test's name and its failure messages.
void PrintTo(const DispatchCase& row, std::ostream* out) { *out << row.name; }

class DispatchTest : public MainWindowTest, public testing::WithParamInterface<DispatchCase> {};

TEST_P(DispatchTest, RunsTheRuleAndTheRepairOnly) {
  const DispatchCase& row = GetParam();
  SetCheckState(CheckCorrectLevels, row.mark);
  for (const QueuedEvent& event : row.events) QueueEvent(event.code, event.window, event.control);
  QueueEvent(EventCloseWindow, MainWindowId, -1);
  RunEventLoop();
  EXPECT_TRUE(TakeQueuedEvents().empty());
  EXPECT_EQ(IsControlEnabled(FieldAttenuation), row.rule_ran);
  EXPECT_EQ(recorded.dialogs.size(), row.repairs);
  ASSERT_EQ(recorded.repairs.size(), row.repairs);
  for (const RepairCall& call : recorded.repairs) {
    EXPECT_EQ(call.name, recorded.dialog_answer);
    // The action reads the box itself, whatever the rule made of it.
    EXPECT_EQ(call.settings.correct_levels, row.mark == 1);
    EXPECT_EQ(call.settings.attenuation_text, "0.0");
  }
  EXPECT_TRUE(recorded.boxes.empty());
  EXPECT_EQ(GetCheckState(CheckMarkers), 1);
}

const DispatchCase kDispatchCases[] = {
    {"CorrectionBoxRunsTheRule", 1, {{EventControl, MainWindowId, CheckCorrectLevels}}, 0, true},
    {"TheWindowNumberOfAControlEventDoesNotMatter",
     1,
     {{EventControl, kOtherWindowId, CheckCorrectLevels}},
     0,
     true},
    {"ButtonRunsTheRepairWithTheBoxClear",
     0,
     {{EventControl, MainWindowId, ButtonRepair}},
     1,
     false},
    {"ButtonRunsTheRepairWithTheBoxSet", 1, {{EventControl, MainWindowId, ButtonRepair}}, 1, false},
    {"EachClickRunsItsOwnRepair",
     1,
     {{EventControl, MainWindowId, ButtonRepair}, {EventControl, MainWindowId, ButtonRepair}},
     2,
     false},
    {"OtherControlsAreDropped",
     1,
     {{EventControl, MainWindowId, FramePresets},
      {EventControl, MainWindowId, TextLevelBy},
      {EventControl, MainWindowId, FieldAttenuation},
      {EventControl, MainWindowId, TextDecibels},
      {EventControl, MainWindowId, TextFooter},
      {EventControl, MainWindowId, CheckCleanGrid},
      {EventControl, MainWindowId, CheckMarkers},
      {EventControl, MainWindowId, CheckShowFileName},
      {EventControl, MainWindowId, 42}},
     0,
     false},
    {"OtherCodesAreIgnored",
     1,
     {{0, MainWindowId, ButtonRepair}, {12345, MainWindowId, CheckCorrectLevels}},
     0,
     false},
    {"ACloseRequestForAnotherWindowIsPassedOver",
     1,
     {{EventCloseWindow, kOtherWindowId, -1}, {EventControl, MainWindowId, ButtonRepair}},
     1,
     false},
};

INSTANTIATE_TEST_SUITE_P(Events, DispatchTest, testing::ValuesIn(kDispatchCases),
                         [](const testing::TestParamInfo<DispatchCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(EventLoopTest, TheMainWindowsCloseRequestEndsTheLoopAtOnce) {
  QueueEvent(EventCloseWindow, MainWindowId, -1);
  QueueEvent(EventControl, MainWindowId, ButtonRepair);
  RunEventLoop();
  EXPECT_TRUE(recorded.repairs.empty());
  const std::vector<QueuedEvent> left = TakeQueuedEvents();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].control, ButtonRepair);
  // The request alone closes nothing: that is the shutdown's work.
  EXPECT_EQ(GetControlText(ButtonRepair), "Datei einlesen, reparieren und speichern");
}

}  // namespace
}  // namespace kurvolin
