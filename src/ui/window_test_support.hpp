// For tests: the main window built as the program starts it, with the recorders in place,
// in either build.
#pragma once

#include <gtest/gtest.h>

#include "ui/window_test_recorders.hpp"

namespace kurvolin {

// Gets the toolkit ready to show windows to the tests: on Linux Qt's offscreen platform,
// which draws into memory; on Windows whatever screen the session has.
void PrepareTestScreen();

// The window layer for the whole suite, and for each test the main window in its start
// state with the recorders in place and no event waiting.
class MainWindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;
};

}  // namespace kurvolin
