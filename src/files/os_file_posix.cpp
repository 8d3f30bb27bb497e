// The POSIX backend of the file layer: every system call on files that the program makes.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "files/cp1252.hpp"
#include "files/os_file.hpp"
#include "files/os_file_common.hpp"

namespace kurvolin {

namespace {

// Permission bits for a new file; the umask takes off what the user does not want.
constexpr mode_t kNewFileMode = 0666;

int Descriptor(OsHandle handle) { return static_cast<int>(handle); }

// A file created by name must not become the controlling terminal, nor leak into programs
// the process might start.
constexpr int kCommonFlags = O_CLOEXEC | O_NOCTTY;

bool Usable(const std::string& name) {
  if (!HasNul(name)) return true;
  errno = EINVAL;
  return false;
}

OsHandle OpenRetrying(const std::string& name, int flags, mode_t mode = 0) {
  if (!Usable(name)) return kNoOsHandle;
  int fd;
  do {
    fd = ::open(name.c_str(), flags | kCommonFlags, mode);
  } while (fd < 0 && errno == EINTR);
  return fd < 0 ? kNoOsHandle : fd;
}

// Private until it is complete: the final permissions come only once every byte is written.
constexpr mode_t kPrivateMode = 0600;

// The folder part of a name by this platform's rules, with its "/", or "" for a name in the
// current folder.
std::string FolderPart(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

OsProblem ProblemOf(int error) {
  switch (error) {
    case ENOENT:
      return OsProblem::Missing;
    case EACCES:
    case EPERM:
      return OsProblem::AccessDenied;
    case EISDIR:
      return OsProblem::Folder;
    case EROFS:
      return OsProblem::ReadOnlyDisk;
    case ENOSPC:
    case EDQUOT:
      return OsProblem::DiskFull;
    case ETXTBSY:
      return OsProblem::InUse;
    default:
      return OsProblem::Unknown;
  }
}

// A folder is opened only to name files in it: where the system allows, without asking to
// read it, since a folder one may write to but not list is still one to write in.
#ifdef O_PATH
constexpr int kFolderFlags = O_PATH;
#else
constexpr int kFolderFlags = O_RDONLY;
#endif

// A name as its folder, opened, and the last part within it. The calls on temporary files
// go through the folder, so that only the folder's name and the last part each have to fit
// the system's limits: a temporary name beside an output whose full name just fits would
// otherwise be too long as a whole.
class AtName {
 public:
  explicit AtName(const std::string& name) {
    if (!Usable(name)) return;
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) {
      leaf_ = name;
      folder_ = AT_FDCWD;
      return;
    }
    leaf_ = name.substr(slash + 1);
    // "/name" lies in the root folder, whose name is "/" itself.
    const std::string folder = slash == 0 ? std::string("/") : name.substr(0, slash);
    do {
      folder_ = ::open(folder.c_str(), kFolderFlags | O_DIRECTORY | O_CLOEXEC);
    } while (folder_ < 0 && errno == EINTR);
  }
  ~AtName() {
    if (folder_ >= 0) ::close(folder_);
  }
  AtName(const AtName&) = delete;
  AtName& operator=(const AtName&) = delete;

  bool Ok() const { return folder_ >= 0 || folder_ == AT_FDCWD; }
  int Folder() const { return folder_; }
  // "" stands for the folder itself, as in "dir/".
  const char* Leaf() const { return leaf_.empty() ? "." : leaf_.c_str(); }

 private:
  int folder_ = -1;
  std::string leaf_;
};

std::int64_t Nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

OsFileStamp StampOf(const struct stat& info) {
  OsFileStamp stamp;
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.file = static_cast<std::uint64_t>(info.st_ino);
  stamp.size = static_cast<std::int64_t>(info.st_size);
  stamp.modified = Nanoseconds(info.st_mtim);
  stamp.changed = Nanoseconds(info.st_ctim);
  stamp.permissions = static_cast<unsigned>(info.st_mode & 0777);
  return stamp;
}

// The name under which the system lets an open file be linked without privilege.
std::string ProcName(OsHandle handle) {
  return "/proc/self/fd/" + std::to_string(Descriptor(handle));
}

// Where getrandom is missing (an old kernel, a seccomp filter), the same source by name.
bool UrandomBytes(unsigned char* bytes, std::size_t size) {
  const OsHandle handle = OpenRetrying("/dev/urandom", O_RDONLY);
  if (handle == kNoOsHandle) return false;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::read(Descriptor(handle), bytes + done, size - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  ::close(Descriptor(handle));
  return done == size;
}

class PosixFiles final : public OsFiles {
 public:
  OsHandle OpenForReading(const std::string& name) override {
    // A FIFO without a writer would block the open, and a device may act on being opened
    // (a tape rewinds): look first, and open without blocking. The name can change between
    // the look and the open, so the open file is checked again.
    struct stat before;
    if (!Usable(name)) return kNoOsHandle;
    if (::stat(name.c_str(), &before) != 0 || !S_ISREG(before.st_mode)) return kNoOsHandle;
    const OsHandle handle = OpenRetrying(name, O_RDONLY | O_NONBLOCK);
    if (handle == kNoOsHandle) return kNoOsHandle;
    struct stat opened;
    if (::fstat(Descriptor(handle), &opened) != 0 || !S_ISREG(opened.st_mode)) {
      ::close(Descriptor(handle));
      return kNoOsHandle;
    }
    const int flags = ::fcntl(Descriptor(handle), F_GETFL);
    if (flags >= 0) ::fcntl(Descriptor(handle), F_SETFL, flags & ~O_NONBLOCK);
    return handle;
  }

  OsHandle CreateReadWrite(const std::string& name) override {
    return OpenRetrying(name, O_RDWR | O_CREAT | O_TRUNC, kNewFileMode);
  }

  OsHandle TruncateForWriting(const std::string& name) override {
    return OpenRetrying(name, O_WRONLY | O_TRUNC);
  }

  OsHandle CreateNew(const std::string& name, bool* exists) override {
    *exists = false;
    AtName at(name);
    if (!at.Ok()) return kNoOsHandle;
    // O_EXCL alone already refuses a link in the name's place; O_NOFOLLOW says so twice.
    int fd;
    do {
      fd = ::openat(at.Folder(), at.Leaf(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | kCommonFlags,
                    kPrivateMode);
    } while (fd < 0 && errno == EINTR);
    *exists = fd < 0 && errno == EEXIST;
    if (fd < 0) return kNoOsHandle;
    // The umask can only narrow 0600; the file is as private as asked either way.
    //
    // Between the creation and the hold, a clean-up of another run whose process ids mean
    // nothing here (another process-id namespace) may take the new file for a leftover. One
    // that holds it is about to remove it, one that let go has done so: either way the
    // file is lost, and another name is tried. A system without holds at all leaves the
    // file to the process id in its name.
    int held;
    do {
      held = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (held != 0 && errno == EINTR);
    bool lost = held != 0 && errno == EWOULDBLOCK;
    if (!lost) {
      struct stat opened;
      struct stat named;
      lost = ::fstat(fd, &opened) != 0 ||
             ::fstatat(at.Folder(), at.Leaf(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
             opened.st_dev != named.st_dev || opened.st_ino != named.st_ino;
    }
    if (lost) {
      ::close(fd);
      *exists = true;
      errno = EEXIST;
      return kNoOsHandle;
    }
    return fd;
  }

  OsHandle CreateUnnamed(const std::string& name) override {
#ifdef O_TMPFILE
    const std::string folder = FolderOrCurrent(FolderPart(name));
    if (!Usable(folder)) return kNoOsHandle;
    const OsHandle handle = OpenRetrying(folder, O_RDWR | O_TMPFILE, kPrivateMode);
    if (handle == kNoOsHandle) return kNoOsHandle;
    // The name is given through /proc, which needs no privilege; without /proc the file
    // might never get one, so a named temporary is made instead.
    if (::access(ProcName(handle).c_str(), F_OK) != 0) {
      ::close(Descriptor(handle));
      return kNoOsHandle;
    }
    return handle;
#else
    (void)name;
    errno = EOPNOTSUPP;
    return kNoOsHandle;
#endif
  }

  bool LinkUnnamed(OsHandle handle, const std::string& name, bool* exists) override {
    *exists = false;
    AtName at(name);
    if (!at.Ok()) return false;
    int result =
        ::linkat(AT_FDCWD, ProcName(handle).c_str(), at.Folder(), at.Leaf(), AT_SYMLINK_FOLLOW);
#ifdef AT_EMPTY_PATH
    // /proc gone since the file was made: the direct way, which needs privilege.
    if (result != 0 && errno == ENOENT) {
      result = ::linkat(Descriptor(handle), "", at.Folder(), at.Leaf(), AT_EMPTY_PATH);
    }
#endif
    *exists = result != 0 && errno == EEXIST;
    return result == 0;
  }

  bool Hold(OsHandle handle) override {
    int result;
    do {
      result = ::flock(Descriptor(handle), LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    return result == 0;
  }

  bool RemoveUnheld(const std::string& name) override {
    AtName at(name);
    if (!at.Ok()) return false;
    struct stat named;
    if (::fstatat(at.Folder(), at.Leaf(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(named.st_mode) || named.st_uid != ::geteuid()) {
      return false;
    }
    int fd;
    do {
      fd = ::openat(at.Folder(), at.Leaf(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | kCommonFlags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    // The lock is kept until the name is gone, so that no run can take the file up between
    // the look and the removal; the name must still be the file that was locked.
    struct stat opened;
    bool removable = ::fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev &&
                     opened.st_ino == named.st_ino && Hold(fd);
    if (removable) {
      struct stat again;
      removable = ::fstatat(at.Folder(), at.Leaf(), &again, AT_SYMLINK_NOFOLLOW) == 0 &&
                  again.st_dev == opened.st_dev && again.st_ino == opened.st_ino;
    }
    const bool removed = removable && ::unlinkat(at.Folder(), at.Leaf(), 0) == 0;
    ::close(fd);
    return removed;
  }

  std::int64_t Read(OsHandle handle, char* bytes, std::size_t size) override {
    ssize_t got;
    do {
      got = ::read(Descriptor(handle), bytes, size);
    } while (got < 0 && errno == EINTR);
    return got;
  }

  std::int64_t Write(OsHandle handle, const char* bytes, std::size_t size) override {
    ssize_t put;
    do {
      put = ::write(Descriptor(handle), bytes, size);
    } while (put < 0 && errno == EINTR);
    return put;
  }

  std::int64_t Seek(OsHandle handle, std::int64_t offset, OsSeekFrom from) override {
    const off_t position = ::lseek(Descriptor(handle), static_cast<off_t>(offset),
                                   from == OsSeekFrom::Start ? SEEK_SET : SEEK_CUR);
    return position < 0 ? -1 : static_cast<std::int64_t>(position);
  }

  std::int64_t Length(OsHandle handle) override {
    struct stat status;
    if (::fstat(Descriptor(handle), &status) != 0) return -1;
    return static_cast<std::int64_t>(status.st_size);
  }

  bool Stamp(OsHandle handle, OsFileStamp* stamp) override {
    struct stat info;
    if (::fstat(Descriptor(handle), &info) != 0) return false;
    *stamp = StampOf(info);
    return true;
  }

  bool NameStamp(const std::string& name, OsFileStamp* stamp) override {
    struct stat info;
    if (!Usable(name) || ::stat(name.c_str(), &info) != 0) return false;
    *stamp = StampOf(info);
    return true;
  }

  bool FolderStamp(const std::string& name, OsFileStamp* stamp) override {
    return NameStamp(FolderOrCurrent(FolderPart(name)), stamp);
  }

  bool Sync(OsHandle handle) override {
    int result;
    do {
      result = ::fsync(Descriptor(handle));
    } while (result != 0 && errno == EINTR);
    return result == 0;
  }

  bool Close(OsHandle handle) override {
    // Linux releases the descriptor even when close is interrupted, so it is never retried:
    // a retry could close a descriptor that another open has been given meanwhile.
    return ::close(Descriptor(handle)) == 0;
  }

  bool SetPermissions(OsHandle handle, unsigned permissions) override {
    return ::fchmod(Descriptor(handle), static_cast<mode_t>(permissions & 0777)) == 0;
  }

  bool SetGroup(OsHandle handle, std::int64_t group) override {
    // An id beyond gid_t, or the (gid_t)-1 that fchown reads as "leave it", is no group.
    const gid_t id = static_cast<gid_t>(group);
    if (group < 0 || static_cast<std::int64_t>(id) != group || id == static_cast<gid_t>(-1)) {
      return false;
    }
    return ::fchown(Descriptor(handle), static_cast<uid_t>(-1), id) == 0;
  }

  bool LinkStatus(const std::string& name, OsFileStatus* status) override {
    struct stat info;
    if (!Usable(name)) return false;
    if (::lstat(name.c_str(), &info) != 0) {
      if (errno != ENOENT) return false;
      *status = OsFileStatus{};
      return true;
    }
    status->permissions = static_cast<unsigned>(info.st_mode & 0777);
    status->group = static_cast<std::int64_t>(info.st_gid);
    // The effective id, which the files this process creates get.
    status->own = info.st_uid == ::geteuid();
    if (S_ISREG(info.st_mode)) {
      status->kind = OsFileKind::Regular;
    } else if (S_ISDIR(info.st_mode)) {
      status->kind = OsFileKind::Directory;
    } else if (S_ISLNK(info.st_mode)) {
      status->kind = OsFileKind::SymbolicLink;
    } else {
      status->kind = OsFileKind::Other;
    }
    return true;
  }

  bool MayWrite(const std::string& name) override {
    AtName at(name);
    // The effective ids, as the open would be judged: a program run set-user-id must not
    // be let past what its real user may do by a check for the other.
    return at.Ok() && ::faccessat(at.Folder(), at.Leaf(), W_OK, AT_EACCESS) == 0;
  }

  unsigned NewFilePermissions(unsigned permissions) override {
    // The mask can only be read by setting it; the program has no other thread that
    // creates files meanwhile.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return permissions & 0777 & ~static_cast<unsigned>(mask);
  }

  bool Rename(const std::string& from, const std::string& to) override {
    AtName source(from);
    AtName target(to);
    return source.Ok() && target.Ok() &&
           ::renameat(source.Folder(), source.Leaf(), target.Folder(), target.Leaf()) == 0;
  }

  bool Remove(const std::string& name) override {
    AtName at(name);
    return at.Ok() && ::unlinkat(at.Folder(), at.Leaf(), 0) == 0;
  }

  bool SyncFolder(const std::string& name) override {
    const OsHandle handle = OpenRetrying(FolderOrCurrent(FolderPart(name)), O_RDONLY | O_DIRECTORY);
    if (handle == kNoOsHandle) return false;
    const bool synced = Sync(handle);
    return Close(handle) && synced;
  }

  std::string FolderOf(const std::string& name) override { return FolderPart(name); }

  std::vector<std::string> FolderEntries(const std::string& name) override {
    std::vector<std::string> names;
    const std::string folder = FolderOrCurrent(FolderPart(name));
    if (!Usable(folder)) return names;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return names;
    while (const struct dirent* entry = ::readdir(dir)) {
      const std::string entry_name = entry->d_name;
      if (entry_name != "." && entry_name != "..") names.push_back(entry_name);
    }
    ::closedir(dir);
    return names;
  }

  bool RandomBytes(unsigned char* bytes, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      const ssize_t got = ::getrandom(bytes + done, size - done, 0);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return UrandomBytes(bytes + done, size - done);
      done += static_cast<std::size_t>(got);
    }
    return true;
  }

  std::uint64_t ProcessId() override { return static_cast<std::uint64_t>(::getpid()); }

  bool ProcessRuns(std::uint64_t id) override {
    const auto pid = static_cast<pid_t>(id);
    // An id that does not fit, or that would signal a whole group, is no process at all.
    if (pid <= 0 || static_cast<std::uint64_t>(pid) != id) return false;
    // EPERM: it runs, for another user.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
  }

  std::string UnitsToCodePage(std::u16string_view units) override { return UnitsToCp1252(units); }

  std::u16string CodePageToUnits(std::string_view text) override { return Cp1252ToUnits(text); }

  OsProblem ReadingProblem(const std::string& name) override {
    struct stat info;
    if (!Usable(name)) return OsProblem::Unknown;
    if (::stat(name.c_str(), &info) != 0) {
      // A name that runs through a plain file, "plot.plt/x", names no file either.
      return errno == ENOTDIR ? OsProblem::Missing : ProblemOf(errno);
    }
    if (S_ISDIR(info.st_mode)) return OsProblem::Folder;
    if (!S_ISREG(info.st_mode)) return OsProblem::NotRegular;
    const OsHandle handle = OpenRetrying(name, O_RDONLY | O_NONBLOCK);
    if (handle == kNoOsHandle) return ProblemOf(errno);
    ::close(Descriptor(handle));
    return OsProblem::None;
  }

  OsProblem CreationProblem(const std::string& name, const std::string& probe) override {
    struct stat info;
    if (!Usable(name)) return OsProblem::Unknown;
    if (::lstat(name.c_str(), &info) == 0) {
      if (S_ISDIR(info.st_mode)) return OsProblem::Folder;
      if (S_ISREG(info.st_mode) && (info.st_mode & kOwnerWrite) == 0) return OsProblem::ReadOnly;
      if (S_ISREG(info.st_mode) && !MayWrite(name)) return OsProblem::AccessDenied;
      if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return OsProblem::NotRegular;
    } else if (errno == ENOTDIR) {
      return OsProblem::FolderMissing;
    } else if (errno != ENOENT) {
      return ProblemOf(errno);
    }
    // What the folder allows shows only in trying: permissions, access lists and mounts
    // all have their say.
    if (probe.empty()) return OsProblem::Unknown;
    // Through the folder, as the temporary file would be made: the probe's whole name may be
    // too long where the output's is not.
    bool exists = false;
    const OsHandle handle = CreateNew(probe, &exists);
    if (handle == kNoOsHandle) {
      return errno == ENOENT || errno == ENOTDIR ? OsProblem::FolderMissing : ProblemOf(errno);
    }
    ::close(Descriptor(handle));
    Remove(probe);
    struct statvfs space;
    if (::statvfs(FolderOrCurrent(FolderPart(name)).c_str(), &space) == 0 && space.f_bavail == 0) {
      return OsProblem::DiskFull;
    }
    return OsProblem::None;
  }
};

}  // namespace

OsFiles& PlatformOsFiles() {
  static PosixFiles files;
  return files;
}

}  // namespace kurvolin
