// What every platform's OsFiles must do alike; the backend tests beside it check what is
// particular to one platform.
#include "files/os_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "testing/faulty_os_files.hpp"
#include "testing/file_helpers.hpp"
#include "testing/os_file_by_name.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

TEST(OsFileTest, CreateNewTellsATakenNameFromOtherFailures) {
  TempFolder folder;
  OsFiles& os = PlatformOsFiles();
  const std::string name = folder / "new";
  OsHandle handle = kNoOsHandle;
  ASSERT_EQ(CreateNew(os, name, &handle), FileProblem::None);
  EXPECT_EQ(os.Close(handle), FileProblem::None);
  EXPECT_EQ(CreateNew(os, name, &handle), FileProblem::Exists);
  EXPECT_EQ(CreateNew(os, folder / "missing/new", &handle), FileProblem::Missing);
}

TEST(OsFileTest, RandomBytesAreNeverTheSameTwice) {
  OsFiles& os = PlatformOsFiles();
  unsigned char a[16] = {};
  unsigned char b[16] = {};
  ASSERT_EQ(os.RandomBytes(a, sizeof a), FileProblem::None);
  ASSERT_EQ(os.RandomBytes(b, sizeof b), FileProblem::None);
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
  OsHandle handle = kNoOsHandle;
  ASSERT_EQ(CreateNew(os, name, &handle), FileProblem::None);
  EXPECT_NE(RemoveUnheld(os, name), FileProblem::None);
  EXPECT_EQ(FolderEntries(os, name), std::vector<std::string>{".held"});
  EXPECT_EQ(os.Close(handle), FileProblem::None);
  EXPECT_EQ(RemoveUnheld(os, name), FileProblem::None);
  EXPECT_TRUE(FolderEntries(os, name).empty());
  EXPECT_NE(RemoveUnheld(os, folder.Name()), FileProblem::None);
  EXPECT_EQ(RemoveUnheld(os, folder / "missing"), FileProblem::Missing);
}

TEST(OsFileTest, AStampChangesWithAWriteAndFollowsTheName) {
  TempFolder folder;
  OsFiles& os = PlatformOsFiles();
  const std::string name = folder / "stamped";
  WriteWholeFile(name, "first");
  // Windows lets no one write a file open for reading, so each stamp is taken in turn.
  auto stamp_open = [&](OsFileStamp* stamp) {
    OsHandle handle = kNoOsHandle;
    ASSERT_EQ(os.OpenForReading(name, &handle), FileProblem::None);
    ASSERT_EQ(os.Stamp(handle, stamp), FileProblem::None);
    EXPECT_EQ(os.Close(handle), FileProblem::None);
  };
  OsFileStamp opened;
  OsFileStamp named;
  stamp_open(&opened);
  ASSERT_EQ(os.NameStamp(name, &named), FileProblem::None);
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
  EXPECT_EQ(os.NameStamp(folder / "missing", &now), FileProblem::Missing);
}

TEST(OsFileTest, MayWriteAFileOfOurOwn) {
  TempFolder folder;
  OsFiles& os = PlatformOsFiles();
  WriteWholeFile(folder / "mine", "x");
  EXPECT_EQ(MayWrite(os, folder / "mine"), FileProblem::None);
  EXPECT_EQ(MayWrite(os, folder / "missing"), FileProblem::Missing);
}

// A call made to fail reports the cause chosen for it, the nth alone or from the nth on.
TEST(OsFileTest, AFaultReportsTheCauseChosenForIt) {
  TempFolder folder;
  WriteWholeFile(folder / "plot.plt", "IN;");
  FaultyOsFiles os;
  os.FailNth(OsCall::Stamp, 2, FileProblem::InUse);
  os.FailFrom(OsCall::Stamp, 4, FileProblem::DiskFull);
  OsFileStamp stamp;
  const FileProblem expected[] = {FileProblem::None, FileProblem::InUse, FileProblem::None,
                                  FileProblem::DiskFull, FileProblem::DiskFull};
  for (const FileProblem problem : expected) {
    EXPECT_EQ(os.NameStamp(folder / "plot.plt", &stamp), problem);
  }
  // A failing close still releases the handle, as a real one does.
  OsHandle handle = kNoOsHandle;
  ASSERT_EQ(os.OpenForReading(folder / "plot.plt", &handle), FileProblem::None);
  os.FailNth(OsCall::Close, 1, FileProblem::Other);
  EXPECT_EQ(os.Close(handle), FileProblem::Other);
  EXPECT_TRUE(std::filesystem::remove(folder / "plot.plt"));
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
