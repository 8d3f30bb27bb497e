#include "files/os_file.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "files/faulty_os_files.hpp"
#include "files/temp_folder.hpp"

namespace kurvolin {
namespace {

TEST(OsFilePosixTest, TemporaryNamesAreShortHiddenAndBesideTheName) {
  OsFiles& os = PlatformOsFiles();
  const std::string a = os.TemporaryName("/some/folder/trace_neu.plt", 0);
  const std::string b = os.TemporaryName("/some/folder/trace_neu.plt", 1);
  EXPECT_EQ(a.rfind("/some/folder/.", 0), 0u) << a;
  EXPECT_EQ(a.find('/', 14), std::string::npos) << a;
  EXPECT_NE(a, b);
  EXPECT_NE(a.find(std::to_string(::getpid())), std::string::npos) << a;
  EXPECT_LE(a.size() - 13, 40u);
  EXPECT_EQ(os.TemporaryName("trace.plt", 7).find('/'), std::string::npos);
}

TEST(OsFilePosixTest, LinkStatusTellsWhatTheNameItselfIs) {
  TempFolder folder;
  OsFiles& os = PlatformOsFiles();
  const std::string plain = folder / "plain";
  WriteWholeFile(plain, "x");
  ASSERT_EQ(::chmod(plain.c_str(), 0640), 0);
  const std::string link = folder / "link";
  ASSERT_EQ(::symlink(plain.c_str(), link.c_str()), 0);
  const std::string fifo = folder / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

  struct Case {
    std::string name;
    bool ok;
    OsFileKind kind;
  };
  const Case cases[] = {
      {plain, true, OsFileKind::Regular},
      {link, true, OsFileKind::SymbolicLink},
      {fifo, true, OsFileKind::Other},
      {folder.Name(), true, OsFileKind::Directory},
      {folder / "none", true, OsFileKind::Missing},
      {plain + "/x", false, OsFileKind::Missing},
  };
  for (const Case& c : cases) {
    OsFileStatus status;
    EXPECT_EQ(os.LinkStatus(c.name, &status), c.ok) << c.name;
    if (c.ok) {
      EXPECT_EQ(status.kind, c.kind) << c.name;
    }
  }
  OsFileStatus status;
  ASSERT_TRUE(os.LinkStatus(plain, &status));
  EXPECT_EQ(status.permissions, 0640u);
}

TEST(OsFilePosixTest, CreateNewTellsATakenNameFromOtherFailures) {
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

TEST(OsFilePosixTest, SyncFolderNeedsTheFolder) {
  TempFolder folder;
  EXPECT_TRUE(PlatformOsFiles().SyncFolder(folder / "anything"));
  EXPECT_FALSE(PlatformOsFiles().SyncFolder(folder / "missing/anything"));
}

TEST(OsFilePosixTest, TheInstalledFilesAreInForceUntilReplaced) {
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
