// What every platform's OsFiles must do alike; the backend tests beside it check what is
// particular to one platform.
#include "files/os_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "testing/faulty_os_files.hpp"
#include "testing/file_helpers.hpp"
#include "testing/temp_folder.hpp"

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

TEST(OsFileTest, RandomBytesAreNeverTheSameTwice) {
  OsFiles& os = PlatformOsFiles();
  unsigned char a[16] = {};
  unsigned char b[16] = {};
  ASSERT_TRUE(os.RandomBytes(a, sizeof a));
  ASSERT_TRUE(os.RandomBytes(b, sizeof b));
  EXPECT_FALSE(std::equal(a, a + sizeof a, b));
}

TEST(OsFileTest, ThisProcessRunsAndNoProcessZero) {
  OsFiles& os = PlatformOsFiles();
  EXPECT_TRUE(os.ProcessRuns(os.ProcessId()));
  EXPECT_FALSE(os.ProcessRuns(0));
  // Larger than any process id a system hands out.
  EXPECT_FALSE(os.ProcessRuns(std::uint64_t{1} << 40));
}

TEST(OsFileTest, RemoveUnheldLeavesAHeldFileAndAFolder) {
  TempFolder folder;
  OsFiles& os = PlatformOsFiles();
  const std::string name = folder / ".held";
  bool exists = true;
  const OsHandle handle = os.CreateNew(name, &exists);
  ASSERT_NE(handle, kNoOsHandle);
  ASSERT_TRUE(os.Hold(handle));
  EXPECT_FALSE(os.RemoveUnheld(name));
  std::vector<std::string> entries = os.FolderEntries(name);
  EXPECT_EQ(entries, std::vector<std::string>{".held"});
  EXPECT_TRUE(os.Close(handle));
  EXPECT_TRUE(os.RemoveUnheld(name));
  EXPECT_TRUE(os.FolderEntries(name).empty());
  EXPECT_FALSE(os.RemoveUnheld(folder.Name()));
  EXPECT_FALSE(os.RemoveUnheld(folder / "missing"));
}

TEST(OsFileTest, AStampChangesWithAWriteAndFollowsTheName) {
  TempFolder folder;
  OsFiles& os = PlatformOsFiles();
  const std::string name = folder / "stamped";
  WriteWholeFile(name, "first");
  // Windows lets no one write a file open for reading, so each stamp is taken in turn.
  auto stamp_open = [&](OsFileStamp* stamp) {
    const OsHandle handle = os.OpenForReading(name);
    ASSERT_NE(handle, kNoOsHandle);
    ASSERT_TRUE(os.Stamp(handle, stamp));
    EXPECT_TRUE(os.Close(handle));
  };
  OsFileStamp opened;
  OsFileStamp named;
  stamp_open(&opened);
  ASSERT_TRUE(os.NameStamp(name, &named));
  EXPECT_EQ(opened, named);
  EXPECT_EQ(opened.size, 5);
  // A clock that ticks in milliseconds gives writes within one tick the same time; the
  // rewrite is made later than that, as a change by hand would be.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  WriteWholeFile(name, "other");
  OsFileStamp now;
  stamp_open(&now);
  // The same file at the same length: only the times can tell, and they must.
  EXPECT_EQ(now.device, opened.device);
  EXPECT_EQ(now.file, opened.file);
  EXPECT_EQ(now.size, 5);
  EXPECT_NE(now, opened);
  EXPECT_FALSE(os.NameStamp(folder / "missing", &now));
}

TEST(OsFileTest, MayWriteAFileOfOurOwn) {
  TempFolder folder;
  OsFiles& os = PlatformOsFiles();
  WriteWholeFile(folder / "mine", "x");
  EXPECT_TRUE(os.MayWrite(folder / "mine"));
  EXPECT_FALSE(os.MayWrite(folder / "missing"));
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
