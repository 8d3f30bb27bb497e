// What every platform's OsFiles must do alike; the backend tests beside it check what is
// particular to one platform.
#include "files/os_file.hpp"

#include <gtest/gtest.h>

#include <string>

#include "files/faulty_os_files.hpp"
#include "files/temp_folder.hpp"

namespace kurvolin {
namespace {

TEST(OsFileTest, CreateNewTellsATakenNameFromOtherFailures) {
  TempFolder folder;
  OsFiles& os = PlatformOsFiles();
  const std::string name = folder / "new";
  bool exists = true;
  const OsHandle handle = os.CreateNew(name, &exists);
  ASSERT_NE(handle, kNoOsHandle);
  EXPECT_FALSE(exists);
  EXPECT_TRUE(os.Close(handle));
  EXPECT_EQ(os.CreateNew(name, &exists), kNoOsHandle);
  EXPECT_TRUE(exists);
  EXPECT_EQ(os.CreateNew(folder / "missing/new", &exists), kNoOsHandle);
  EXPECT_FALSE(exists);
}

TEST(OsFileTest, SyncFolderNeedsTheFolder) {
  TempFolder folder;
  EXPECT_TRUE(PlatformOsFiles().SyncFolder(folder / "anything"));
  EXPECT_FALSE(PlatformOsFiles().SyncFolder(folder / "missing/anything"));
}

TEST(OsFileTest, TheInstalledFilesAreInForceUntilReplaced) {
  OsFiles& platform = PlatformOsFiles();
  EXPECT_EQ(&CurrentOsFiles(), &platform);
  FaultyOsFiles faulty;
  EXPECT_EQ(SetOsFilesForTesting(&faulty), &platform);
  EXPECT_EQ(&CurrentOsFiles(), &faulty);
  EXPECT_EQ(SetOsFilesForTesting(nullptr), &faulty);
  EXPECT_EQ(&CurrentOsFiles(), &platform);
}

}  // namespace
}  // namespace kurvolin
