/*
 * Sets the window layer up once per suite and a fresh main window per test.
 */
#include "ui/window_test_support.hpp"

#include "ui/event_loop.hpp"
#include "ui/main_window.hpp"
#include "ui/window_core.hpp"
#include "ui/window_layer.hpp"

namespace kurvolin {

void MainWindowTest::SetUpTestSuite() {
  // Must come first: Qt reads the platform variable when its application object is created.
  PrepareTestScreen();
  ASSERT_TRUE(InitWindowLayer());
}

void MainWindowTest::TearDownTestSuite() { ShutDownWindowLayer(); }

void MainWindowTest::SetUp() {
  ASSERT_TRUE(BuildMainWindow());
  SetInitialStates();
  TakeQueuedEvents();
  InstallRecorders();
}

void MainWindowTest::TearDown() {
  CloseWindowWithId(MainWindowId);
  CloseWindowWithId(kOtherWindowId);
  // After the closes, so nothing they queue reaches the next test.
  TakeQueuedEvents();
  RestoreRealActions();
}

}  // namespace kurvolin
