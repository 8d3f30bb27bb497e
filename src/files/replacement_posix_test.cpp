// The safe write against what only POSIX systems have: processes to fork and end, other
// users, symbolic links, and the limits on names.
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "files/file_problem.hpp"
#include "files/file_table.hpp"
#include "files/replacement.hpp"
#include "files/replacement_test_fixture.hpp"
#include "testing/faulty_os_files.hpp"
#include "testing/file_helpers.hpp"
#include "testing/platform_skips.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

using ReplacementPosixTest = ReplacementFixture;

// The id of a process that has ended and been reaped.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

std::string Leftover(pid_t process, char fill) {
  return TemporaryFileName(static_cast<std::uint64_t>(process),
                           std::string(kTemporaryRandomBytes, fill));
}

TEST_F(ReplacementPosixTest, LeftoversOfAnEndedProcessGoThoseOfARunningOneStay) {
  const pid_t ended = EndedProcess();
  ASSERT_GT(ended, 0);
  ASSERT_EQ(::kill(ended, 0), -1);
  const std::string gone = Leftover(ended, 'a');
  const std::string gone_old = "." + std::to_string(ended) + "-0.kurvolin.tmp";
  // The parent of this test runs, whoever it belongs to.
  const std::string running = Leftover(::getppid(), 'a');
  WriteWholeFile(folder_ / gone, std::string(1 << 20, 'x'));
  WriteWholeFile(folder_ / gone_old, "x");
  WriteWholeFile(folder_ / running, "x");
  // Not the user's own: only a root test can make one.
  const std::string others = Leftover(ended, 'b');
  const bool root = RunsAsRoot();
  if (root) {
    WriteWholeFile(folder_ / others, "x");
    ASSERT_EQ(::chown((folder_ / others).c_str(), kNobody, kNobody), 0);
  }
  // A link under such a name is left, and so is what it points at.
  TempFolder elsewhere;
  WriteWholeFile(elsewhere / "target", "outside");
  const std::string link = Leftover(ended, 'c');
  ASSERT_EQ(::symlink((elsewhere / "target").c_str(), (folder_ / link).c_str()), 0);

  ASSERT_TRUE(Replace(folder_ / "out.plt", "mine"));
  std::set<std::string> expected = {running, link, "out.plt"};
  if (root) expected.insert(others);
  EXPECT_EQ(Entries(folder_.Name()), expected);
  EXPECT_EQ(ReadWholeFile(elsewhere / "target"), "outside");
}

TEST_F(ReplacementPosixTest, PlantedLinksAtTheRandomNamesLeadNowhere) {
  TempFolder elsewhere;
  WriteWholeFile(elsewhere / "victim", "outside");
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary" : "unnamed temporary");
    struct Scripted : FaultyOsFiles {
      bool RandomBytes(unsigned char* bytes, std::size_t size) override {
        const int draw = draws++;
        if (draw >= 3) return FaultyOsFiles::RandomBytes(bytes, size);
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>('a' + draw);
        return true;
      }
      int draws = 0;
    } os;
    if (named) os.FailFrom(OsCall::Unnamed, 1);
    // A link to a file outside, a dangling one, and one to the folder outside.
    const std::string targets[] = {elsewhere / "victim", elsewhere / "nothing", elsewhere.Name()};
    std::set<std::string> planted;
    for (int draw = 0; draw < 3; ++draw) {
      const std::string file = Leftover(::getpid(), static_cast<char>('a' + draw));
      ASSERT_EQ(::symlink(targets[draw].c_str(), (folder_ / file).c_str()), 0);
      planted.insert(file);
    }
    {
      ScopedOsFiles scope(os);
      ASSERT_TRUE(Replace(folder_ / "out.plt", "mine"));
    }
    EXPECT_EQ(os.draws, 4);
    EXPECT_EQ(ReadWholeFile(folder_ / "out.plt"), "mine");
    EXPECT_EQ(ReadWholeFile(elsewhere / "victim"), "outside");
    EXPECT_FALSE(std::filesystem::exists(elsewhere / "nothing"));
    EXPECT_EQ(Entries(elsewhere.Name()), (std::set<std::string>{"victim"}));
    std::set<std::string> expected = planted;
    expected.insert("out.plt");
    EXPECT_EQ(Entries(folder_.Name()), expected);
    for (const std::string& file : planted) std::filesystem::remove(folder_ / file);
  }
}

TEST_F(ReplacementPosixTest, AnotherUserCannotReplaceARootOwnedOutput) {
  KURVOLIN_SKIP_UNLESS_ROOT(
      "only root can give a file to one user and then act as another; the seam test covers "
      "the refusal");
  // A folder everyone may write, as /tmp without its sticky bit, and root's output in it.
  ASSERT_EQ(::chmod(folder_.Name().c_str(), 0777), 0);
  const std::string output = folder_ / "trace_neu.plt";
  WriteWholeFile(output, "root's output");
  ASSERT_EQ(::chmod(output.c_str(), 0644), 0);
  const std::string allowed = folder_ / "own_neu.plt";
  // A folder others may write into but not list, as a drop box.
  const std::string drop_box = folder_ / "drop";
  ASSERT_EQ(::mkdir(drop_box.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(drop_box.c_str(), 0333), 0);

  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(10);
    // The premise: the system refuses this user a write into the file.
    if (::open(output.c_str(), O_WRONLY) >= 0) ::_exit(11);
    if (CreateReplacement(kOut, output) != 0) ::_exit(12);
    // A name of its own in the same folder is no problem.
    if (!Replace(allowed, "nobody's")) ::_exit(13);
    // Nor is a folder it cannot list, with either kind of temporary file.
    if (!Replace(drop_box + "/unnamed_neu.plt", "dropped")) ::_exit(14);
    FaultyOsFiles named;
    named.FailFrom(OsCall::Unnamed, 1);
    SetOsFilesForTesting(&named);
    if (!Replace(drop_box + "/named_neu.plt", "dropped")) ::_exit(15);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no switch of user, 11: the file is writable, "
                                       "12: not refused, 13: own name refused, 14 and 15: "
                                       "refused in a folder it cannot list";
  EXPECT_EQ(ReadWholeFile(output), "root's output");
  EXPECT_EQ(Entries(folder_.Name()),
            (std::set<std::string>{"trace_neu.plt", "own_neu.plt", "drop"}));
  ::chmod(drop_box.c_str(), 0700);
  EXPECT_EQ(Entries(drop_box), (std::set<std::string>{"named_neu.plt", "unnamed_neu.plt"}));
}

struct Ownership {
  uid_t owner = 0;
  gid_t group = 0;
  unsigned mode = 0;
};

Ownership OwnershipOf(const std::string& name) {
  struct stat info {};
  if (::lstat(name.c_str(), &info) != 0) return Ownership{~uid_t{0}, ~gid_t{0}, ~0u};
  return Ownership{info.st_uid, info.st_gid, static_cast<unsigned>(info.st_mode & 07777)};
}

// The group that a replaced output's group bits were granted to stays its group; where the
// user may not give the file that group, no group keeps any access.
TEST_F(ReplacementPosixTest, AReplacedOutputKeepsItsGroupOrGrantsNoGroupAccess) {
  KURVOLIN_SKIP_UNLESS_ROOT(
      "only root can give a file a group it is not a member of; the seam test covers the "
      "refusal");
  ASSERT_EQ(::chmod(folder_.Name().c_str(), 0777), 0);
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary" : "unnamed temporary");
    const std::string output = folder_ / (named ? "named_neu.plt" : "unnamed_neu.plt");

    // Root's output of another group: the new one is root's again, of that group.
    WriteWholeFile(output, "earlier");
    ASSERT_EQ(::chown(output.c_str(), 0, kNogroup), 0);
    ASSERT_EQ(::chmod(output.c_str(), 0640), 0);
    ASSERT_NE(::getegid(), kNogroup) << "the premise: the writer's group is another";
    {
      FaultyOsFiles os;
      if (named) os.FailFrom(OsCall::Unnamed, 1);
      ScopedOsFiles scope(os);
      ASSERT_TRUE(Replace(output, "root's"));
      EXPECT_EQ(os.Calls(OsCall::SetGroup), 1);
    }
    EXPECT_EQ(ReadWholeFile(output), "root's");
    const Ownership kept = OwnershipOf(output);
    EXPECT_EQ(kept.owner, 0u);
    EXPECT_EQ(kept.group, kNogroup);
    EXPECT_EQ(kept.mode, 0640u) << std::oct << kept.mode;

    // Nobody's output of root's group, which nobody is no member of.
    ASSERT_EQ(::chown(output.c_str(), kNobody, 0), 0);
    ASSERT_EQ(::chmod(output.c_str(), 0664), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNogroup) != 0 || ::setuid(kNobody) != 0) {
        ::_exit(10);
      }
      // The premise: the system refuses this user's new files the earlier file's group.
      const std::string probe = folder_ / "probe";
      const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0) ::_exit(11);
      const bool refused = ::fchown(fd, static_cast<uid_t>(-1), 0) != 0;
      ::close(fd);
      ::unlink(probe.c_str());
      if (!refused) ::_exit(12);
      FaultyOsFiles os;
      if (named) os.FailFrom(OsCall::Unnamed, 1);
      SetOsFilesForTesting(&os);
      if (!Replace(output, "nobody's")) ::_exit(13);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no switch of user, 11: no probe, 12: the "
                                         "group was not refused, 13: the replacement failed";
    EXPECT_EQ(ReadWholeFile(output), "nobody's");
    const Ownership cleared = OwnershipOf(output);
    EXPECT_EQ(cleared.owner, kNobody);
    EXPECT_EQ(cleared.group, kNogroup);
    EXPECT_EQ(cleared.mode, 0604u) << std::oct << cleared.mode;
  }
}

// Names as long as the system takes: where the output's name fits, the temporary's does.
TEST_F(ReplacementPosixTest, AnOutputNameAtTheLimitsIsWritten) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary" : "unnamed temporary");
    FaultyOsFiles os;
    if (named) os.FailFrom(OsCall::Unnamed, 1);
    ScopedOsFiles scope(os);

    // The last part at its longest, and one byte over.
    const std::string longest = folder_ / std::string(NAME_MAX, 'n');
    EXPECT_TRUE(Replace(longest, "longest"));
    EXPECT_EQ(ReadWholeFile(longest), "longest");
    std::filesystem::remove(longest);
    EXPECT_FALSE(Replace(folder_ / std::string(NAME_MAX + 1, 'n'), "too long"));
    EXPECT_TRUE(std::filesystem::is_empty(folder_.Name()));

    // The whole name at its longest, with a short last part: deep folders.
    std::string deep = folder_.Name();
    const std::string file = "x_neu.plt";
    const std::size_t most = PATH_MAX - 1;  // without the terminating NUL
    while (deep.size() + 1 + file.size() < most) {
      const std::size_t room = most - (deep.size() + 1 + file.size());
      const std::size_t part = std::min<std::size_t>(200, room - 1);
      if (room < 2) break;
      deep += "/" + std::string(part, 'd');
      ASSERT_TRUE(std::filesystem::create_directory(deep) || std::filesystem::is_directory(deep));
    }
    const std::string full = deep + "/" + file;
    ASSERT_EQ(full.size(), most);
    // The premise: a temporary's whole name beside it is over the limit.
    ASSERT_GT((deep + "/" + Leftover(::getpid(), 'a')).size(), most);
    EXPECT_TRUE(Replace(full, "deep"));
    EXPECT_EQ(ReadWholeFile(full), "deep");
    // Nothing stands in the way, and the probe that finds so leaves nothing either.
    EXPECT_EQ(WhyNotCreatable(full), OsProblem::None);
    EXPECT_EQ(Entries(deep), (std::set<std::string>{file}));
    // And once more over the output it made.
    EXPECT_TRUE(Replace(full, "deeper"));
    EXPECT_EQ(ReadWholeFile(full), "deeper");
    EXPECT_EQ(Entries(deep), (std::set<std::string>{file}));
    std::filesystem::remove_all(folder_ / std::string(200, 'd'));
  }
}

TEST_F(ReplacementPosixTest, AnUnnamedFileIsPrivateAndInvisible) {
  // Seen by the system itself: no name in the folder, mode 0600 whatever the umask allows.
  ::umask(0);
  OsFiles& os = PlatformOsFiles();
  const OsHandle handle = os.CreateUnnamed(folder_ / "out.plt");
  if (handle == kNoOsHandle) GTEST_SKIP() << "no unnamed files on this file system";
  struct stat info;
  ASSERT_EQ(::fstat(static_cast<int>(handle), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_TRUE(std::filesystem::is_empty(folder_.Name()));
  bool exists = true;
  ASSERT_TRUE(os.LinkUnnamed(handle, folder_ / ".named", &exists));
  EXPECT_FALSE(exists);
  EXPECT_EQ(Entries(folder_.Name()), (std::set<std::string>{".named"}));
  // A taken name is told apart from other failures.
  EXPECT_FALSE(os.LinkUnnamed(handle, folder_ / ".named", &exists));
  EXPECT_TRUE(exists);
  EXPECT_FALSE(os.LinkUnnamed(handle, folder_ / "missing/.named", &exists));
  EXPECT_FALSE(exists);
  EXPECT_TRUE(os.Close(handle));
}

TEST_F(ReplacementPosixTest, ANamedTemporaryIsCreatedPrivateAndNeverThroughALink) {
  ::umask(0);
  OsFiles& os = PlatformOsFiles();
  bool exists = true;
  const OsHandle handle = os.CreateNew(folder_ / ".t", &exists);
  ASSERT_NE(handle, kNoOsHandle);
  struct stat info;
  ASSERT_EQ(::fstat(static_cast<int>(handle), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(::fcntl(static_cast<int>(handle), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  EXPECT_TRUE(os.Close(handle));
  ASSERT_EQ(::symlink("nowhere", (folder_ / ".l").c_str()), 0);
  EXPECT_EQ(os.CreateNew(folder_ / ".l", &exists), kNoOsHandle);
  EXPECT_TRUE(exists);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "nowhere"));
}

}  // namespace
}  // namespace kurvolin
