// Reading and replacing files against what only POSIX systems have: processes to fork and
// end, other users, symbolic links, mounts of their own, and the limits on names.
#include <fcntl.h>
#include <grp.h>
#include <limits.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "files/read_file.hpp"
#include "files/replace_file.hpp"
#include "testing/faulty_os_files.hpp"
#include "testing/file_helpers.hpp"
#include "testing/os_file_by_name.hpp"
#include "testing/platform_skips.hpp"
#include "testing/replacement_fixture.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

using FilesPosixTest = ReplacementFixture;

bool Replace(const std::string& name, const std::string& text) {
  return ReplaceWholeFile(name, text) == FileProblem::None;
}

// Turns the link to `target` in one step, as `ln -sfn` does it: a new link moved over the
// old, so that whoever follows it finds one folder or the other, never no link at all.
void TurnLink(const std::string& link, const std::string& target) {
  const std::string fresh = link + ".new";
  std::filesystem::remove(fresh);
  ASSERT_EQ(::symlink(target.c_str(), fresh.c_str()), 0);
  ASSERT_EQ(::rename(fresh.c_str(), link.c_str()), 0);
}

// The folder afresh, with nothing in it.
void MakeEmptyFolder(const std::string& folder) {
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(std::filesystem::create_directory(folder));
}

// The folders `a` and `b` afresh, each holding its files (a name and its text), and
// `link` led to the folder "A" beside it: the start of every run in which another program
// turns the link to "B".
using NamedTexts = std::vector<std::pair<std::string, std::string>>;
void LinkToFreshFolders(const std::string& link, const std::string& a, const NamedTexts& in_a,
                        const std::string& b, const NamedTexts& in_b) {
  MakeEmptyFolder(a);
  MakeEmptyFolder(b);
  for (const auto& [file, text] : in_a) WriteWholeFile(a + "/" + file, text);
  for (const auto& [file, text] : in_b) WriteWholeFile(b + "/" + file, text);
  TurnLink(link, "A");
}

// The id of a process that has ended and been reaped.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

// Runs `work` in a child process as nobody, of the primary group nogroup and the further
// groups `groups`; its exit status, or -1 when the switch failed.
template <typename Work>
int AsNobodyIn(const std::vector<gid_t>& groups, Work work) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(kNogroup) != 0 ||
        ::setuid(kNobody) != 0) {
      ::_exit(100);
    }
    ::_exit(work());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 100 ? -1 : WEXITSTATUS(status);
}

// The same with no further groups.
template <typename Work>
int AsNobody(Work work) {
  return AsNobodyIn({}, work);
}

TEST_F(FilesPosixTest, LeftoversOfAnEndedProcessGoThoseOfARunningOneStay) {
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

TEST_F(FilesPosixTest, AnotherUserCannotReplaceARootOwnedOutput) {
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

  EXPECT_EQ(AsNobody([&] {
              // The premise: the system refuses this user a write into the file.
              if (::open(output.c_str(), O_WRONLY) >= 0) return 11;
              if (ReplaceWholeFile(output, "nobody's") != FileProblem::AccessDenied) return 12;
              // A name of its own in the same folder is no problem.
              if (!Replace(allowed, "nobody's")) return 13;
              // Nor is a folder it cannot list, with either kind of temporary file.
              if (!Replace(drop_box + "/unnamed_neu.plt", "dropped")) return 14;
              Temporaries named(true);
              ScopedOsFiles scope(named);
              return Replace(drop_box + "/named_neu.plt", "dropped") ? 0 : 15;
            }),
            0)
      << "11: the file is writable, 12: not refused as denied, 13: own name refused, 14 and "
         "15: refused in a folder it cannot list";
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
TEST_F(FilesPosixTest, AReplacedOutputKeepsItsGroupOrGrantsNoGroupAccess) {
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
      Temporaries os(named);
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
    EXPECT_EQ(AsNobody([&] {
                // The premise: the system refuses this user's new files the earlier group.
                const std::string probe = folder_ / "probe";
                const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
                if (fd < 0) return 11;
                const bool refused = ::fchown(fd, static_cast<uid_t>(-1), 0) != 0;
                ::close(fd);
                ::unlink(probe.c_str());
                if (!refused) return 12;
                Temporaries os(named);
                ScopedOsFiles scope(os);
                return Replace(output, "nobody's") ? 0 : 13;
              }),
              0)
        << "11: no probe, 12: the group was not refused, 13: the replacement failed";
    EXPECT_EQ(ReadWholeFile(output), "nobody's");
    const Ownership cleared = OwnershipOf(output);
    EXPECT_EQ(cleared.owner, kNobody);
    EXPECT_EQ(cleared.group, kNogroup);
    EXPECT_EQ(cleared.mode, 0604u) << std::oct << cleared.mode;
  }
}

// Names as long as the system takes: where the output's name fits, the temporary's does.
TEST_F(FilesPosixTest, AnOutputNameAtTheLimitsIsWritten) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary" : "unnamed temporary");
    Temporaries os(named);
    ScopedOsFiles scope(os);

    // The last part at its longest, and one byte over.
    const std::string longest = folder_ / std::string(NAME_MAX, 'n');
    EXPECT_TRUE(Replace(longest, "longest"));
    EXPECT_EQ(ReadWholeFile(longest), "longest");
    std::filesystem::remove(longest);
    EXPECT_EQ(ReplaceWholeFile(folder_ / std::string(NAME_MAX + 1, 'n'), "too long"),
              FileProblem::NameTooLong);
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
    EXPECT_EQ(Entries(deep), (std::set<std::string>{file}));
    // And once more over the output it made.
    EXPECT_TRUE(Replace(full, "deeper"));
    EXPECT_EQ(ReadWholeFile(full), "deeper");
    EXPECT_EQ(Entries(deep), (std::set<std::string>{file}));
    std::filesystem::remove_all(folder_ / std::string(200, 'd'));
  }
}

TEST_F(FilesPosixTest, AnUnnamedFileIsPrivateAndInvisible) {
  // Seen by the system itself: no name in the folder, mode 0600 whatever the umask allows.
  ::umask(0);
  OsFiles& os = PlatformOsFiles();
  OsHandle handle = kNoOsHandle;
  if (CreateUnnamed(os, folder_ / "out.plt", &handle) != FileProblem::None) {
    GTEST_SKIP() << "no unnamed files on this file system";
  }
  struct stat info;
  ASSERT_EQ(::fstat(static_cast<int>(handle), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_TRUE(std::filesystem::is_empty(folder_.Name()));
  ASSERT_EQ(LinkUnnamed(os, handle, folder_ / ".named"), FileProblem::None);
  EXPECT_EQ(Entries(folder_.Name()), (std::set<std::string>{".named"}));
  // A taken name is told apart from other failures.
  EXPECT_EQ(LinkUnnamed(os, handle, folder_ / ".named"), FileProblem::Exists);
  EXPECT_EQ(LinkUnnamed(os, handle, folder_ / "missing/.named"), FileProblem::Missing);
  EXPECT_EQ(os.Close(handle), FileProblem::None);
}

TEST_F(FilesPosixTest, ANamedTemporaryIsCreatedPrivateAndNeverThroughALink) {
  ::umask(0);
  OsFiles& os = PlatformOsFiles();
  OsHandle handle = kNoOsHandle;
  ASSERT_EQ(CreateNew(os, folder_ / ".t", &handle), FileProblem::None);
  struct stat info;
  ASSERT_EQ(::fstat(static_cast<int>(handle), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  EXPECT_EQ(::fcntl(static_cast<int>(handle), F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
  // Held from its creation: another open of it gets no hold, and no clean-up removes it.
  const int other = ::open((folder_ / ".t").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(other, 0);
  EXPECT_NE(::flock(other, LOCK_EX | LOCK_NB), 0);
  ::close(other);
  EXPECT_EQ(RemoveUnheld(os, folder_ / ".t"), FileProblem::InUse);
  EXPECT_EQ(os.Close(handle), FileProblem::None);
  EXPECT_EQ(RemoveUnheld(os, folder_ / ".t"), FileProblem::None);
  ASSERT_EQ(::symlink("nowhere", (folder_ / ".l").c_str()), 0);
  EXPECT_EQ(CreateNew(os, folder_ / ".l", &handle), FileProblem::Exists);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "nowhere"));
}

// The mode table once more with outputs that really are another user's, as a folder open
// to all lets them be: what the system reports decides, no seam.
TEST_F(FilesPosixTest, AnOutputGrantsNoMoreThanItsInputWhoeverMadeTheEarlierOne) {
  KURVOLIN_SKIP_UNLESS_ROOT(
      "only root can give a file to another user; the seam test covers "
      "the rule");
  FaultyOsFiles os;
  ExpectModeTable(
      os, [](const std::string& name) { ASSERT_EQ(::chown(name.c_str(), kNobody, kNogroup), 0); });
}

// A folder everyone may write to, sticky as temporary folders are, where another user plants
// outputs and pictures for everyone to read and write before root repairs a private plot.
TEST_F(FilesPosixTest, PlantedOutputsInASharedFolderLendNothing) {
  KURVOLIN_SKIP_UNLESS_ROOT("only root can act as a second user");
  ASSERT_EQ(::chmod(folder_.Name().c_str(), 0755), 0);
  const std::string shared = folder_ / "shared";
  ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  const std::string planted[] = {shared + "/s2_neu.plt", shared + "/s2_neu.png",
                                 shared + "/s2.svg"};
  ASSERT_EQ(AsNobody([&] {
              ::umask(0);
              for (const std::string& name : planted) {
                const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
                if (fd < 0 || ::write(fd, "forged", 6) != 6) return 1;
                ::close(fd);
              }
              return 0;
            }),
            0);
  for (const std::string& name : planted) {
    const Ownership before = OwnershipOf(name);
    ASSERT_EQ(before.owner, kNobody) << name;
    ASSERT_EQ(before.mode, 0666u) << name;
  }

  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary" : "unnamed temporary");
    for (const std::string& name : planted) {
      Temporaries os(named);
      ScopedOsFiles scope(os);
      const FileFacts source = Source(0600);
      ASSERT_EQ(ReplaceWholeFile(name, "root's private plot", &source), FileProblem::None) << name;
      EXPECT_EQ(os.Calls(OsCall::SetGroup), 0) << name;
      const Ownership after = OwnershipOf(name);
      EXPECT_EQ(after.owner, 0u) << name;
      EXPECT_EQ(after.group, ::getegid()) << name;
      EXPECT_EQ(after.mode, 0600u) << name;
    }
    // The second user can neither read the outputs nor write into them, and its own
    // replacement of them the sticky bit refuses.
    const std::string forged = shared + "/forged";
    EXPECT_EQ(AsNobody([&] {
                const int fd = ::open(forged.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
                if (fd < 0) return 4;
                ::close(fd);
                for (const std::string& name : planted) {
                  if (::open(name.c_str(), O_RDONLY) >= 0) return 1;
                  if (::open(name.c_str(), O_WRONLY) >= 0) return 2;
                  if (::rename(forged.c_str(), name.c_str()) == 0) return 3;
                }
                return 0;
              }),
              0)
        << "1: readable, 2: writable, 3: replaceable by the second user, 4: no file of its own";
    std::filesystem::remove(forged);
    for (const std::string& name : planted) {
      EXPECT_EQ(ReadWholeFile(name), "root's private plot");
    }
    // Planted anew for the other kind of temporary file.
    for (const std::string& name : planted) {
      ASSERT_EQ(::chown(name.c_str(), kNobody, kNogroup), 0);
      ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
    }
  }
}

// What the system itself refuses a user: reading a file, writing into a folder, replacing
// a file. Root is refused nothing, so a root test asks as nobody.
TEST_F(FilesPosixTest, TheSystemsRefusalsAreNamed) {
  KURVOLIN_SKIP_UNLESS(RunsAsRoot() || PermissionsBind(), "permissions bind nobody here");
  ASSERT_EQ(::chmod(folder_.Name().c_str(), 0755), 0);
  const std::string unreadable = folder_ / "unreadable.plt";
  WriteWholeFile(unreadable, "IN;");
  ASSERT_EQ(::chmod(unreadable.c_str(), 0200), 0);
  const std::string closed = folder_ / "closed";
  ASSERT_EQ(::mkdir(closed.c_str(), 0755), 0);
  WriteWholeFile(closed + "/out.plt", "earlier");
  ASSERT_EQ(::chmod((closed + "/out.plt").c_str(), 0666), 0);
  ASSERT_EQ(::chmod(closed.c_str(), 0555), 0);
  const auto work = [&] {
    std::string bytes;
    if (ReadWholeFile(unreadable, bytes, nullptr) != FileProblem::AccessDenied) return 1;
    for (const std::string& name : {closed + "/new.plt", closed + "/out.plt"}) {
      for (const bool named : {false, true}) {
        Temporaries os(named);
        ScopedOsFiles scope(os);
        if (ReplaceWholeFile(name, "new") != FileProblem::AccessDenied) return 2;
      }
    }
    return 0;
  };
  EXPECT_EQ(RunsAsRoot() ? AsNobody(work) : work(), 0)
      << "1: the read, 2: a replacement in a closed folder was not denied";
  EXPECT_EQ(Entries(closed), std::set<std::string>{"out.plt"});
  EXPECT_EQ(ReadWholeFile(closed + "/out.plt"), "earlier");
  ::chmod(closed.c_str(), 0755);
}

// Runs `work` in a child with mounts of its own, which end with it: the child's exit
// status, -2 where no such mounts can be had.
template <typename Work>
int InMountNamespace(Work work) {
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      ::_exit(101);
    }
    ::_exit(work());
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 101 ? -2 : WEXITSTATUS(status);
}

// A disk that takes no writes and one that is full, as the system reports them: a folder
// mounted again read-only, and a file system too small for the text.
TEST_F(FilesPosixTest, AReadOnlyDiskAndAFullOneAreNamed) {
  KURVOLIN_SKIP_UNLESS_ROOT("only root can mount file systems");
  const std::string read_only = folder_ / "read_only";
  const std::string full = folder_ / "full";
  for (const std::string& sub : {read_only, full}) {
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    WriteWholeFile(sub + "/out.plt", "earlier");
  }
  const int status = InMountNamespace([&] {
    if (::mount(read_only.c_str(), read_only.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(nullptr, read_only.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) !=
            0 ||
        ::mount("tmpfs", full.c_str(), "tmpfs", 0, "size=64k") != 0) {
      return 101;
    }
    WriteWholeFile(full + "/out.plt", "earlier");
    for (const bool named : {false, true}) {
      Temporaries os(named);
      ScopedOsFiles scope(os);
      for (const std::string file : {"/out.plt", "/new.plt"}) {
        if (ReplaceWholeFile(read_only + file, "new") != FileProblem::ReadOnlyDisk) return 1;
        if (ReplaceWholeFile(full + file, std::string(1 << 20, 'x')) != FileProblem::DiskFull) {
          return 2;
        }
        if (Entries(full) != std::set<std::string>{"out.plt"}) return 3;
        if (ReadWholeFile(full + "/out.plt") != "earlier") return 4;
      }
    }
    return 0;
  });
  if (status == -2) GTEST_SKIP() << "no mounts of a process's own here";
  EXPECT_EQ(status, 0) << "1: not a read-only disk, 2: not a full one, 3: a file left, "
                          "4: the earlier file changed";
  EXPECT_EQ(ReadWholeFile(read_only + "/out.plt"), "earlier");
}

// Writes `name` as a run of its own in this process; in the middle of the move onto the
// final name (the temporary complete, under its temporary name) it says so on `ready` and
// waits for a byte on `go`, when those are given.
class PausingMove : public Temporaries {
 public:
  PausingMove(bool named, int ready, int go) : Temporaries(named), ready_(ready), go_(go) {}
  FileProblem RenameIn(const OsFolder& folder, const std::string& from,
                       const std::string& to) override {
    char byte = 'r';
    if (ready_ >= 0 && ::write(ready_, &byte, 1) != 1) return FileProblem::Other;
    if (go_ >= 0 && ::read(go_, &byte, 1) != 1) return FileProblem::Other;
    return Temporaries::RenameIn(folder, from, to);
  }

 private:
  int ready_;
  int go_;
};

// Runs `work` as the nth process (n > 1) of a process-id namespace of its own, so that no
// other namespace's run can tell by its id whether it runs: the child's exit status, -2
// where no such namespace can be had.
template <typename Work>
int InProcessIdNamespace(int nth, Work work) {
  const pid_t outer = ::fork();
  if (outer < 0) return -1;
  if (outer == 0) {
    if (::unshare(CLONE_NEWPID) != 0) ::_exit(101);
    // The first process in the namespace, its id 1, makes those before the nth one.
    const pid_t first = ::fork();
    if (first < 0) ::_exit(102);
    if (first == 0) {
      for (int id = 2; id < nth; ++id) {
        const pid_t filler = ::fork();
        if (filler == 0) ::_exit(0);
        ::waitpid(filler, nullptr, 0);
      }
      const pid_t worker = ::fork();
      if (worker == 0) ::_exit(::getpid() == nth ? work() : 103);
      int status = 0;
      ::waitpid(worker, &status, 0);
      ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 104);
    }
    int status = 0;
    ::waitpid(first, &status, 0);
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 104);
  }
  int status = 0;
  if (::waitpid(outer, &status, 0) != outer || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status) == 101 ? -2 : WEXITSTATUS(status);
}

// Two runs in separate process-id namespaces share a folder: the second one's clean-up sees
// the first one's complete temporary, under a process id that does not run where it looks,
// and must leave it, as it does only while the file is held.
TEST_F(FilesPosixTest, RunsInOtherProcessIdNamespacesLeaveEachOthersTemporaries) {
  KURVOLIN_SKIP_UNLESS_ROOT("only root can make process-id namespaces");
  constexpr int kRounds = 300;
  ASSERT_EQ(::chmod(folder_.Name().c_str(), 0777), 0);
  int failures = 0;
  int unseen = 0;
  for (int round = 0; round < kRounds; ++round) {
    // Unnamed and named temporaries take turns, two rounds each.
    const bool named = round % 4 >= 2;
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    // The two swap places every round.
    const std::string first_name = folder_ / (round % 2 == 0 ? "a_neu.plt" : "b_neu.plt");
    const std::string second_name = folder_ / (round % 2 == 0 ? "b_neu.plt" : "a_neu.plt");
    const pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
      ::close(ready[0]);
      ::close(go[1]);
      ::_exit(InProcessIdNamespace(2,
                                   [&] {
                                     ForgetCleanedFoldersForTesting();
                                     PausingMove os(named, ready[1], go[0]);
                                     SetOsFilesForTesting(&os);
                                     return Replace(first_name, "first") ? 0 : 1;
                                   }) &
              0xff);
    }
    ::close(ready[1]);
    ::close(go[0]);
    char byte = 0;
    const bool paused = ::read(ready[0], &byte, 1) == 1;
    const int second = InProcessIdNamespace(3, [&] {
      ForgetCleanedFoldersForTesting();
      PausingMove os(named, -1, -1);
      SetOsFilesForTesting(&os);
      const bool written = Replace(second_name, "second");
      // The premise: the first run's temporary was there, and taken for a leftover.
      if (!written) return 1;
      return os.Calls(OsCall::RemoveUnheld) > 0 ? 0 : 2;
    });
    if (second == -2) {
      ::kill(first, SIGKILL);
      ::waitpid(first, nullptr, 0);
      GTEST_SKIP() << "no process-id namespaces here";
    }
    // Without the pause the first run has ended, and nobody would read the byte.
    if (paused) {
      EXPECT_EQ(::write(go[1], "g", 1), 1);
    }
    ::close(ready[0]);
    ::close(go[1]);
    int status = 0;
    ASSERT_EQ(::waitpid(first, &status, 0), first);
    ASSERT_TRUE(paused) << "round " << round;
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) != 0 || second == 1) ++failures;
    if (second == 2) ++unseen;
    ASSERT_TRUE(WEXITSTATUS(status) <= 1 && second >= 0 && second <= 2)
        << "round " << round << ": " << WEXITSTATUS(status) << " and " << second;
  }
  // The last round's second run wrote "a_neu.plt" (the rounds are even in number).
  static_assert(kRounds % 2 == 0);
  EXPECT_EQ(ReadWholeFile(folder_ / "a_neu.plt"), "second");
  EXPECT_EQ(ReadWholeFile(folder_ / "b_neu.plt"), "first");
  EXPECT_EQ(Entries(folder_.Name()), (std::set<std::string>{"a_neu.plt", "b_neu.plt"}));
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(unseen, 0) << "rounds in which the second run's clean-up met no temporary";
}

// A folder link that another program turns to another folder while an output is written
// through it: the output lands whole in the folder the link led to when the write began,
// or (turned before that) whole in the one it leads to then, and nothing at all, neither
// the output nor a temporary, reaches the other. Each step of the write in turn, with
// either kind of temporary.
TEST_F(FilesPosixTest, AFolderLinkTurnedDuringTheWriteSendsNoStepElsewhere) {
  const std::string a = folder_ / "A";
  const std::string b = folder_ / "B";
  const std::string link = folder_ / "cur";
  const auto prepare = [&] {
    LinkToFreshFolders(link, a, {{"x_neu.plt", "A's earlier output"}}, b,
                       {{"x_neu.plt", "B's own file"}});
    ForgetCleanedFoldersForTesting();
  };
  const std::string output = link + "/x_neu.plt";
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary" : "unnamed temporary");
    // A clean run names the steps; each of them then has the link turned just before it.
    prepare();
    std::vector<OsCall> steps;
    {
      Temporaries os(named);
      ScopedOsFiles scope(os);
      ASSERT_EQ(ReplaceWholeFile(output, "new"), FileProblem::None);
      steps = os.Trail();
    }
    ASSERT_FALSE(steps.empty());
    ASSERT_EQ(steps.front(), OsCall::Folder) << "the premise: the folder is opened first";
    std::array<int, kOsCallKinds> seen{};
    for (std::size_t step = 0; step < steps.size(); ++step) {
      const OsCall call = steps[step];
      const int nth = ++seen[static_cast<std::size_t>(call)];
      SCOPED_TRACE(testing::Message() << "turned before step " << step << ", call kind "
                                      << static_cast<int>(call) << " #" << nth);
      prepare();
      Temporaries os(named);
      os.ActBefore(call, nth, [&] { TurnLink(link, "B"); });
      {
        ScopedOsFiles scope(os);
        EXPECT_EQ(ReplaceWholeFile(output, "new"), FileProblem::None);
      }
      ASSERT_TRUE(os.Acted()) << "the run never came as far as the step";
      // Turned before the folder was opened, the write begins in B: the name led there.
      const bool in_b = step == 0;
      EXPECT_EQ(ReadWholeFile(a + "/x_neu.plt"), in_b ? "A's earlier output" : "new");
      EXPECT_EQ(ReadWholeFile(b + "/x_neu.plt"), in_b ? "new" : "B's own file");
      EXPECT_EQ(Entries(a), std::set<std::string>{"x_neu.plt"});
      EXPECT_EQ(Entries(b), std::set<std::string>{"x_neu.plt"});
    }
  }
}

// A plot read through a folder link that another program turns to another folder before
// its output is written, at each step of the read and between the read and the write: the
// output lands beside the plot it was made of, or nowhere, and never over the other
// folder's file of its name (as the repair would replace B's own repair by A's).
TEST_F(FilesPosixTest, AFolderLinkTurnedSinceTheReadSendsNoOutputElsewhere) {
  const std::string a = folder_ / "A";
  const std::string b = folder_ / "B";
  const std::string link = folder_ / "cur";
  const auto prepare = [&] {
    LinkToFreshFolders(link, a, {{"x.plt", "A's plot"}, {"x_neu.plt", "A's repair"}}, b,
                       {{"x.plt", "B's plot"}, {"x_neu.plt", "B's repair"}});
  };
  // The read, then the write of what was made of it, with the link turned before the nth
  // call of a kind: a step of the read, or (OsCall::Folder) the write's first.
  const auto run = [&](OsCall call, int nth, FileProblem* read, FileProblem* written) {
    prepare();
    FaultyOsFiles os;
    os.ActBefore(call, nth, [&] { TurnLink(link, "B"); });
    ScopedOsFiles scope(os);
    std::string bytes;
    FileFacts facts;
    *read = ReadWholeFile(link + "/x.plt", bytes, &facts);
    *written = *read != FileProblem::None
                   ? FileProblem::None
                   : ReplaceWholeFile(link + "/x_neu.plt", "made of " + bytes, &facts);
    return os.Acted();
  };
  std::vector<OsCall> steps;
  {
    prepare();
    FaultyOsFiles os;
    ScopedOsFiles scope(os);
    std::string bytes;
    FileFacts facts;
    ASSERT_EQ(ReadWholeFile(link + "/x.plt", bytes, &facts), FileProblem::None);
    steps = os.Trail();
  }
  ASSERT_FALSE(steps.empty());
  ASSERT_EQ(steps.front(), OsCall::Open) << "the premise: the read begins with the open";
  std::array<int, kOsCallKinds> seen{};
  for (std::size_t step = 0; step <= steps.size(); ++step) {
    // One step past the read: the write's opening of the folder.
    const OsCall call = step < steps.size() ? steps[step] : OsCall::Folder;
    const int nth = step < steps.size() ? ++seen[static_cast<std::size_t>(call)] : 1;
    SCOPED_TRACE(testing::Message() << "turned before step " << step << ", call kind "
                                    << static_cast<int>(call) << " #" << nth);
    FileProblem read = FileProblem::None;
    FileProblem written = FileProblem::None;
    ASSERT_TRUE(run(call, nth, &read, &written)) << "the run never came as far as the step";
    EXPECT_EQ(ReadWholeFile(a + "/x.plt"), "A's plot");
    EXPECT_EQ(ReadWholeFile(b + "/x.plt"), "B's plot");
    if (step == 0) {
      // Turned before the open: B's plot is the one read, and its repair goes beside it.
      EXPECT_EQ(read, FileProblem::None);
      EXPECT_EQ(written, FileProblem::None);
      EXPECT_EQ(ReadWholeFile(a + "/x_neu.plt"), "A's repair");
      EXPECT_EQ(ReadWholeFile(b + "/x_neu.plt"), "made of B's plot");
    } else {
      // Turned while A's plot was read, its name leads to B's by the end; turned after the
      // read, the output would go into B.
      EXPECT_EQ(read == FileProblem::None ? written : read, FileProblem::Changed);
      EXPECT_EQ(ReadWholeFile(a + "/x_neu.plt"), "A's repair");
      EXPECT_EQ(ReadWholeFile(b + "/x_neu.plt"), "B's repair");
    }
    EXPECT_EQ(Entries(a), (std::set<std::string>{"x.plt", "x_neu.plt"}));
    EXPECT_EQ(Entries(b), (std::set<std::string>{"x.plt", "x_neu.plt"}));
  }
}

// A private plot of a group of its own, repaired by its owner into a plot and a picture: the
// copies keep the plot's group where the owner is a member of it, and otherwise grant no
// group anything, never the writer's own group nor a setgid folder's, whatever group an
// earlier output of the writer's had; and a plot that bars its group from what all others
// may (0604) grants the others of a copy outside that group nothing, since the barred
// members are among them then.
TEST_F(FilesPosixTest, AnOutputKeepsTheInputsGroupOrGrantsNoGroupAccess) {
  KURVOLIN_SKIP_UNLESS_ROOT("only root can make files of other groups and act as another user");
  constexpr gid_t kSecret = 4242;   // the plot's group
  constexpr gid_t kFolders = 4343;  // a setgid folder's, and an earlier output's
  ASSERT_EQ(::chmod(folder_.Name().c_str(), 0755), 0);
  struct Case {
    const char* what;
    bool member;   // the writer is a member of the plot's group
    bool setgid;   // the folder gives new files its own group
    bool earlier;  // an earlier output of the writer's own, of another group
    unsigned input_mode;
    gid_t group;  // the outputs' group
    unsigned mode;
  };
  const Case cases[] = {
      {"a member", true, false, false, 0640, kSecret, 0640},
      {"no member", false, false, false, 0640, kNogroup, 0600},
      {"a member, setgid folder", true, true, false, 0640, kSecret, 0640},
      {"no member, setgid folder", false, true, false, 0640, kFolders, 0600},
      {"a member, over an earlier output", true, false, true, 0640, kSecret, 0640},
      {"no member, over an earlier output", false, false, true, 0640, kNogroup, 0600},
      {"no member, all may read", false, false, false, 0644, kNogroup, 0604},
      {"a member, the group barred", true, false, false, 0604, kSecret, 0604},
      {"no member, the group barred", false, false, false, 0604, kNogroup, 0600},
      {"no member, the group barred, setgid folder", false, true, false, 0604, kFolders, 0600},
      {"no member, the group barred, over an earlier output", false, false, true, 0604, kNogroup,
       0600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string place = folder_ / "place";
    std::filesystem::remove_all(place);
    ASSERT_EQ(::mkdir(place.c_str(), 0700), 0);
    ASSERT_EQ(::chown(place.c_str(), kNobody, c.setgid ? kFolders : kNogroup), 0);
    ASSERT_EQ(::chmod(place.c_str(), c.setgid ? 02770 : 0770), 0);
    const std::string input = place + "/x.plt";
    WriteWholeFile(input, "IN;PA0,0;\r\n");
    ASSERT_EQ(::chown(input.c_str(), kNobody, kSecret), 0);
    ASSERT_EQ(::chmod(input.c_str(), c.input_mode), 0);
    const std::string outputs[] = {place + "/x_neu.plt", place + "/x_neu.png"};
    for (const std::string& output : outputs) {
      if (!c.earlier) continue;
      WriteWholeFile(output, "earlier");
      ASSERT_EQ(::chown(output.c_str(), kNobody, kFolders), 0);
      ASSERT_EQ(::chmod(output.c_str(), 0664), 0);
    }
    std::vector<gid_t> groups;
    if (c.member) groups.push_back(kSecret);
    // Member of the earlier outputs' and the setgid folder's group, which must lend nothing.
    groups.push_back(kFolders);
    EXPECT_EQ(AsNobodyIn(groups,
                         [&] {
                           ::umask(022);
                           std::string bytes;
                           FileFacts facts;
                           if (ReadWholeFile(input, bytes, &facts) != FileProblem::None) return 11;
                           for (const std::string& output : outputs) {
                             if (ReplaceWholeFile(output, "new", &facts) != FileProblem::None)
                               return 12;
                           }
                           return 0;
                         }),
              0)
        << "11: the input unread, 12: an output not written";
    for (const std::string& output : outputs) {
      SCOPED_TRACE(output);
      const Ownership made = OwnershipOf(output);
      EXPECT_EQ(made.owner, kNobody);
      EXPECT_EQ(made.group, c.group);
      EXPECT_EQ(made.mode, c.mode) << std::oct << made.mode;
      EXPECT_EQ(ReadWholeFile(output), "new");
    }
  }
}

// A name longer than the system takes, in its last part or as a whole, is named as such,
// for reading and for writing alike, and nothing is written.
TEST_F(FilesPosixTest, ANameTooLongForTheSystemIsNamedSo) {
  std::string deep;
  while (deep.size() <= PATH_MAX) deep += std::string(200, 'd') + "/";
  const std::string names[] = {
      folder_ / std::string(NAME_MAX + 1, 'n'),
      folder_ / (std::string(NAME_MAX + 1, 'n') + "/x.plt"),
      folder_ / (deep + "x.plt"),
  };
  for (const std::string& name : names) {
    SCOPED_TRACE(name.size());
    std::string bytes;
    EXPECT_EQ(ReadWholeFile(name, bytes, nullptr), FileProblem::NameTooLong);
    EXPECT_EQ(ReplaceWholeFile(name, "text"), FileProblem::NameTooLong);
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder_.Name()));
}

// A replacement past the process's file size limit fails as that file's failure, with its
// cause, and leaves nothing, where the limit's signal would otherwise end the process; a
// smaller file after it is written as usual. In a child, whose limit ends with it.
TEST_F(FilesPosixTest, AFileSizeLimitIsTheFilesFailureNotTheProcesssEnd) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named temporary" : "unnamed temporary");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ReportFileSizeLimitAsFailure();
      const struct rlimit limit = {64 * 1024, 64 * 1024};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
      Temporaries os(named);
      ScopedOsFiles scope(os);
      if (ReplaceWholeFile(folder_ / "big_neu.plt", std::string(100 * 1024, 'b')) !=
          FileProblem::TooLarge) {
        ::_exit(11);
      }
      if (ReplaceWholeFile(folder_ / "small_neu.plt", std::string(1024, 's')) !=
          FileProblem::None) {
        ::_exit(12);
      }
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: no limit, 11: not TooLarge, 12: the next failed";
    EXPECT_EQ(Entries(folder_.Name()), std::set<std::string>{"small_neu.plt"});
    std::filesystem::remove(folder_ / "small_neu.plt");
  }
}

}  // namespace
}  // namespace kurvolin
