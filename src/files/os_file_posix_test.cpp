#include "files/os_file.hpp"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "testing/file_helpers.hpp"
#include "testing/os_file_by_name.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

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
    FileProblem problem;
    OsFileKind kind;
  };
  const Case cases[] = {
      {plain, FileProblem::None, OsFileKind::Regular},
      {link, FileProblem::None, OsFileKind::SymbolicLink},
      {fifo, FileProblem::None, OsFileKind::Other},
      {folder.Name(), FileProblem::None, OsFileKind::Directory},
      {folder / "none", FileProblem::None, OsFileKind::Missing},
      {plain + "/x", FileProblem::None, OsFileKind::Missing},
  };
  for (const Case& c : cases) {
    OsFileStatus status;
    EXPECT_EQ(os.LinkStatus(c.name, &status), c.problem) << c.name;
    EXPECT_EQ(status.kind, c.kind) << c.name;
  }
  OsFileStatus status;
  ASSERT_EQ(os.LinkStatus(plain, &status), FileProblem::None);
  EXPECT_EQ(status.permissions, 0640u);
  EXPECT_TRUE(status.own);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(plain.c_str(), 65534, 65534), 0);
    ASSERT_EQ(os.LinkStatus(plain, &status), FileProblem::None);
    EXPECT_FALSE(status.own);
  }
}

// Windows has no folders to flush; here a missing one is a failure.
TEST(OsFilePosixTest, SyncFolderNeedsTheFolder) {
  TempFolder folder;
  EXPECT_EQ(SyncFolder(PlatformOsFiles(), folder / "anything"), FileProblem::None);
  EXPECT_EQ(SyncFolder(PlatformOsFiles(), folder / "missing/anything"), FileProblem::Missing);
}

// The folder part of a name, stamped, as a replacement tells its folders apart.
TEST(OsFilePosixTest, AFolderIsKnownByItselfNotItsName) {
  TempFolder folder;
  TempFolder other;
  OsFiles& os = PlatformOsFiles();
  ASSERT_EQ(::mkdir((folder / "sub").c_str(), 0700), 0);
  const std::string link = folder / "link";
  ASSERT_EQ(::symlink(folder.Name().c_str(), link.c_str()), 0);
  auto folder_stamp = [&](const std::string& name, OsFileStamp* stamp) {
    return os.NameStamp(FolderOrCurrent(os.FolderOf(name)), stamp);
  };
  OsFileStamp first;
  ASSERT_EQ(folder_stamp(folder / "a.plt", &first), FileProblem::None);
  for (const std::string& name :
       {folder.Name() + "//a.plt", folder / "sub/../b.plt", link + "/c.plt", folder / ""}) {
    OsFileStamp same;
    ASSERT_EQ(folder_stamp(name, &same), FileProblem::None) << name;
    EXPECT_TRUE(same.device == first.device && same.file == first.file) << name;
  }
  for (const std::string& name : {folder / "sub/a.plt", other / "a.plt", std::string("a.plt")}) {
    OsFileStamp different;
    ASSERT_EQ(folder_stamp(name, &different), FileProblem::None) << name;
    EXPECT_FALSE(different.device == first.device && different.file == first.file) << name;
  }
  OsFileStamp none;
  EXPECT_EQ(folder_stamp(folder / "missing/a.plt", &none), FileProblem::Missing);
}

// Beside a clean-up of another process that takes every file it finds unheld, flat out: a
// new file is held from the start, so that none is taken from under its name while open.
TEST(OsFilePosixTest, ANewFileIsHeldUnderItsNameFromTheStart) {
  TempFolder folder;
  OsFiles& os = PlatformOsFiles();
  const pid_t cleaner = ::fork();
  ASSERT_GE(cleaner, 0);
  if (cleaner == 0) {
    for (;;) {
      for (const std::string& entry : FolderEntries(os, folder / "x")) {
        RemoveUnheld(os, folder / entry);
      }
    }
  }
  constexpr int kFiles = 5000;
  int lost = 0;
  for (int i = 0; i < kFiles; ++i) {
    const std::string name = folder / ("t" + std::to_string(i));
    OsHandle handle = kNoOsHandle;
    const FileProblem created = CreateNew(os, name, &handle);
    // One taken between its creation and its hold is reported as a name taken.
    if (created != FileProblem::None) {
      EXPECT_EQ(created, FileProblem::Exists) << name;
      continue;
    }
    OsFileStamp opened;
    OsFileStamp named;
    if (os.Stamp(handle, &opened) != FileProblem::None ||
        os.NameStamp(name, &named) != FileProblem::None || opened.device != named.device ||
        opened.file != named.file) {
      ++lost;
    }
    os.Close(handle);
  }
  // The premise: the clean-up takes what is no longer held.
  const std::size_t left = Entries(folder.Name()).size();
  ::kill(cleaner, SIGKILL);
  ::waitpid(cleaner, nullptr, 0);
  EXPECT_LT(left, static_cast<std::size_t>(kFiles) / 2);
  EXPECT_EQ(lost, 0);
}

}  // namespace
}  // namespace kurvolin
