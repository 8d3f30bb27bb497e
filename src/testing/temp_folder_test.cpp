// The fixtures' own folder: whatever a test leaves in it, it goes.
#include "testing/temp_folder.hpp"
#include "testing/file_helpers.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kurvolin {
namespace {

namespace fs = std::filesystem;

// Tests make outputs and inputs read-only and take write permission away from folders;
// Windows removes no read-only file.
TEST(TempFolderTest, GoesWithWhatTestsLockedUp) {
  std::string name;
  {
    TempFolder folder;
    name = folder.Name();
    const std::string locked = folder / "locked";
    ASSERT_TRUE(fs::create_directory(locked));
    for (const std::string& file : {folder / "read_only.plt", locked + "/read_only.plt"}) {
      WriteWholeFile(file, "kept");
      fs::permissions(file, fs::perms(0444), fs::perm_options::replace);
    }
    fs::permissions(locked, fs::perms(0500), fs::perm_options::replace);
  }
  EXPECT_FALSE(fs::exists(name)) << name;
}

}  // namespace
}  // namespace kurvolin
