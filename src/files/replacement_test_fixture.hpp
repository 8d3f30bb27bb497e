// For the safe write's tests, on every system and on POSIX alone: a fresh folder, the umask
// the expected modes assume, and a replacement written and committed in one call.
#pragma once

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

#include "files/file_table.hpp"
#include "files/replacement.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {

// The number the tests write their replacements under.
inline constexpr int kOut = 4;

class ReplacementFixture : public testing::Test {
 protected:
  // Each test is a run of its own, which cleans its folder of leftovers when it first writes
  // there.
  void SetUp() override {
    umask_ = ::umask(022);
    ForgetCleanedFoldersForTesting();
  }
  void TearDown() override {
    CloseAllFiles();
    ::umask(umask_);
  }

  // Writes a replacement of `name` and commits it.
  static bool Replace(const std::string& name, const std::string& text) {
    if (CreateReplacement(kOut, name) == 0) return false;
    WriteText(kOut, text, TextFormatAscii);
    return CommitReplacement(kOut);
  }

  TempFolder folder_;

 private:
  mode_t umask_ = 0;
};

}  // namespace kurvolin
