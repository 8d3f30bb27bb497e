// The POSIX backend of the file layer: every system call on files that the program makes.
// Each call that fails says why from its own errno, read before anything else can change it.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/cp1252.hpp"
#include "files/os_file.hpp"
#include "files/path_parts.hpp"

namespace kurvolin {

namespace {

int Descriptor(OsHandle handle) { return static_cast<int>(handle); }

// A file opened by name must not become the controlling terminal, nor leak into programs
// the process might start.
constexpr int kCommonFlags = O_CLOEXEC | O_NOCTTY;

// Private until it is complete: the final permissions come only once every byte is written.
constexpr mode_t kPrivateMode = 0600;

FileProblem ProblemOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:  // "plot.plt/x": a plain file where a folder should be
      return FileProblem::Missing;
    case EISDIR:
      return FileProblem::Folder;
    case EACCES:
    case EPERM:
      return FileProblem::AccessDenied;
    case EROFS:
      return FileProblem::ReadOnlyDisk;
    case ENOSPC:
    case EDQUOT:
      return FileProblem::DiskFull;
    case ETXTBSY:
    case EBUSY:
    case EWOULDBLOCK:  // a hold that another process has
      return FileProblem::InUse;
    case EEXIST:
      return FileProblem::Exists;
    case EFBIG:  // the process's file size limit (ulimit -f), or the file system's own
      return FileProblem::TooLarge;
    case ENAMETOOLONG:
      return FileProblem::NameTooLong;
    default:
      return FileProblem::Other;
  }
}

FileProblem Failed() { return ProblemOf(errno); }

// The problem of a call that returns 0 on success and sets errno otherwise.
FileProblem Result(int result) { return result == 0 ? FileProblem::None : Failed(); }

// The problem of a call that gives a count of bytes, or -1 and errno.
FileProblem Counted(ssize_t result, std::size_t* count) {
  if (result < 0) return Failed();
  *count = static_cast<std::size_t>(result);
  return FileProblem::None;
}

// The call made again for as long as a signal interrupts it.
template <typename Call>
auto Retrying(Call call) {
  auto result = call();
  while (result < 0 && errno == EINTR) result = call();
  return result;
}

int OpenRetrying(int folder, const char* name, int flags, mode_t mode = 0) {
  return Retrying([&] { return ::openat(folder, name, flags | kCommonFlags, mode); });
}

// Marks an open file as in use by this process for as long as it stays open, for another
// process's RemoveUnheldIn to see.
FileProblem Hold(int fd) {
  return Result(Retrying([&] { return ::flock(fd, LOCK_EX | LOCK_NB); }));
}

// Only "/" separates: a backslash is a letter of a POSIX name like any other, and a name
// cut at it would be another file's ("plot.plt" for my\plot.plt).
std::string FolderPart(std::string_view name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash + 1));
}

// A folder is opened only to name files in it, without asking to read it, since a folder
// one may write to but not list is still one to write in.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY;

int FolderDescriptor(const OsFolder& folder) { return Descriptor(folder.handle); }

// "" stands for the folder itself, as in "dir/".
const char* Leaf(const std::string& leaf) { return leaf.empty() ? "." : leaf.c_str(); }

// The held folder itself, opened again for reading: what a listing and a flush need.
int ReadableFolder(const OsFolder& folder) {
  return OpenRetrying(FolderDescriptor(folder), ".", O_RDONLY | O_DIRECTORY);
}

std::int64_t Nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// The stamp of what a stat call (its result given) found.
FileProblem Stamped(int result, const struct stat& info, OsFileStamp* stamp) {
  if (result != 0) return Failed();
  stamp->device = static_cast<std::uint64_t>(info.st_dev);
  stamp->file = static_cast<std::uint64_t>(info.st_ino);
  stamp->size = static_cast<std::int64_t>(info.st_size);
  stamp->modified = Nanoseconds(info.st_mtim);
  stamp->changed = Nanoseconds(info.st_ctim);
  stamp->permissions = static_cast<unsigned>(info.st_mode & 0777);
  stamp->group = static_cast<std::int64_t>(info.st_gid);
  return FileProblem::None;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The name under which the system lets an open file be linked without privilege.
// Made in place, with no allocation that could fail while a descriptor waits to be closed.
struct ProcName {
  explicit ProcName(OsHandle handle) {
    constexpr char kPrefix[] = "/proc/self/fd/";
    std::memcpy(text, kPrefix, sizeof kPrefix - 1);
    char* end =
        std::to_chars(text + sizeof kPrefix - 1, text + sizeof text - 1, Descriptor(handle)).ptr;
    *end = '\0';
  }
  const char* Text() const { return text; }
  char text[40];
};

// Where getrandom is refused, as by a sandbox whose list of the calls it allows is older
// than getrandom, the same source by name.
FileProblem UrandomBytes(unsigned char* bytes, std::size_t size) {
  const int fd = OpenRetrying(AT_FDCWD, "/dev/urandom", O_RDONLY);
  if (fd < 0) return Failed();
  FileProblem problem = FileProblem::None;
  for (std::size_t done = 0, got = 0; done < size && problem == FileProblem::None; done += got) {
    problem = Counted(Retrying([&] { return ::read(fd, bytes + done, size - done); }), &got);
    if (problem == FileProblem::None && got == 0) problem = FileProblem::Other;
  }
  ::close(fd);
  return problem;
}

// None for a regular file, else what kind of file it is, for a message.
FileProblem KindProblem(const struct stat& info) {
  if (S_ISREG(info.st_mode)) return FileProblem::None;
  return S_ISDIR(info.st_mode) ? FileProblem::Folder : FileProblem::NotRegular;
}

// What an lstat found, as the name itself is.
OsFileStatus StatusOf(const struct stat& info) {
  OsFileStatus status;
  status.permissions = static_cast<unsigned>(info.st_mode & 0777);
  status.group = static_cast<std::int64_t>(info.st_gid);
  // The effective id, which the files this process creates get.
  status.own = info.st_uid == ::geteuid();
  status.kind = S_ISREG(info.st_mode)   ? OsFileKind::Regular
                : S_ISDIR(info.st_mode) ? OsFileKind::Directory
                : S_ISLNK(info.st_mode) ? OsFileKind::SymbolicLink
                                        : OsFileKind::Other;
  return status;
}

// What the name `name` itself is, relative to the folder `folder` (AT_FDCWD: the current
// one); a name that does not exist is no failure but OsFileKind::Missing.
FileProblem LinkStatusAt(int folder, const char* name, OsFileStatus* status) {
  struct stat info;
  *status = OsFileStatus{};
  if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT || errno == ENOTDIR ? FileProblem::None : Failed();
  }
  *status = StatusOf(info);
  return FileProblem::None;
}

class PosixFiles final : public OsFiles {
 public:
  FileProblem OpenForReading(const std::string& name, OsHandle* handle) override {
    // A FIFO without a writer would block the open, and a device may act on being opened
    // (a tape rewinds): look first, and open without blocking. The name can change between
    // the look and the open, so the open file is checked again.
    struct stat info;
    if (::stat(name.c_str(), &info) != 0) return Failed();
    if (!S_ISREG(info.st_mode)) return KindProblem(info);
    const int fd = OpenRetrying(AT_FDCWD, name.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return Failed();
    const FileProblem problem = ::fstat(fd, &info) != 0 ? Failed() : KindProblem(info);
    if (problem != FileProblem::None) {
      ::close(fd);
      return problem;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    *handle = fd;
    return FileProblem::None;
  }

  FileProblem Read(OsHandle handle, char* bytes, std::size_t size, std::size_t* got) override {
    return Counted(Retrying([&] { return ::read(Descriptor(handle), bytes, size); }), got);
  }

  FileProblem Stamp(OsHandle handle, OsFileStamp* stamp) override {
    struct stat info;
    return Stamped(::fstat(Descriptor(handle), &info), info, stamp);
  }

  FileProblem NameStamp(const std::string& name, OsFileStamp* stamp) override {
    struct stat info;
    return Stamped(::stat(name.c_str(), &info), info, stamp);
  }

  FileProblem Close(OsHandle handle) override {
    // Linux releases the descriptor even when close is interrupted, so it is never retried:
    // a retry could close a descriptor that another open has been given meanwhile.
    return Result(::close(Descriptor(handle)));
  }

  FileProblem LinkStatus(const std::string& name, OsFileStatus* status) override {
    return LinkStatusAt(AT_FDCWD, name.c_str(), status);
  }

  FileProblem OpenFolder(const std::string& folder, OsFolder* opened) override {
    const int fd = OpenRetrying(AT_FDCWD, FolderOrCurrent(folder).c_str(), kFolderFlags);
    // Elsewhere a file on the way is a name that leads nowhere, as for a file to read; the
    // folder to write in is one the user named, and a file there is no missing folder.
    if (fd < 0 && errno == ENOTDIR) return FileProblem::NotAFolder;
    if (fd < 0) return Failed();
    opened->handle = fd;
    opened->name = folder;
    return FileProblem::None;
  }

  FileProblem LinkStatusIn(const OsFolder& folder, const std::string& leaf,
                           OsFileStatus* status) override {
    return LinkStatusAt(FolderDescriptor(folder), Leaf(leaf), status);
  }

  FileProblem NameStampIn(const OsFolder& folder, const std::string& leaf,
                          OsFileStamp* stamp) override {
    struct stat info;
    return Stamped(::fstatat(FolderDescriptor(folder), Leaf(leaf), &info, 0), info, stamp);
  }

  FileProblem MayWriteIn(const OsFolder& folder, const std::string& leaf) override {
    // The effective ids, as the open would be judged: a program run set-user-id must not
    // be let past what its real user may do by a check for the other.
    return Result(::faccessat(FolderDescriptor(folder), Leaf(leaf), W_OK, AT_EACCESS));
  }

  FileProblem CreateNewIn(const OsFolder& folder, const std::string& leaf,
                          OsHandle* handle) override {
    const int at = FolderDescriptor(folder);
    // O_EXCL alone already refuses a link in the name's place; O_NOFOLLOW says so twice.
    // The umask can only narrow 0600; the file is as private as asked either way.
    const int fd =
        OpenRetrying(at, Leaf(leaf), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, kPrivateMode);
    if (fd < 0) return Failed();
    // Between the creation and the hold, a clean-up of another run whose process ids mean
    // nothing here (another process-id namespace) may take the new file for a leftover. One
    // that holds it is about to remove it, one that let go has done so: either way the
    // file is lost, and another name is tried. A system without holds at all leaves the
    // file to the process id in its name.
    bool lost = Hold(fd) == FileProblem::InUse;
    if (!lost) {
      struct stat opened;
      struct stat named;
      lost = ::fstat(fd, &opened) != 0 ||
             ::fstatat(at, Leaf(leaf), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
             !SameFile(opened, named);
    }
    if (lost) {
      ::close(fd);
      return FileProblem::Exists;
    }
    *handle = fd;
    return FileProblem::None;
  }

  FileProblem CreateUnnamedIn(const OsFolder& folder, OsHandle* handle) override {
    const int fd = OpenRetrying(FolderDescriptor(folder), ".", O_RDWR | O_TMPFILE, kPrivateMode);
    if (fd < 0) return Failed();
    // The name is given through /proc, which needs no privilege; without /proc the file
    // might never get one, so a named temporary is made instead.
    if (::access(ProcName(fd).Text(), F_OK) != 0) {
      const FileProblem problem = Failed();
      ::close(fd);
      return problem;
    }
    // Held before it ever has a name that another run could find; where the hold cannot be
    // had, the process id in that name still keeps the file from other runs' clean-up.
    Hold(fd);
    *handle = fd;
    return FileProblem::None;
  }

  FileProblem LinkUnnamedIn(OsHandle handle, const OsFolder& folder,
                            const std::string& leaf) override {
    return Result(::linkat(AT_FDCWD, ProcName(handle).Text(), FolderDescriptor(folder), Leaf(leaf),
                           AT_SYMLINK_FOLLOW));
  }

  FileProblem RemoveUnheldIn(const OsFolder& folder, const std::string& leaf) override {
    const int at = FolderDescriptor(folder);
    struct stat named;
    if (::fstatat(at, Leaf(leaf), &named, AT_SYMLINK_NOFOLLOW) != 0) return Failed();
    if (!S_ISREG(named.st_mode)) return KindProblem(named);
    if (named.st_uid != ::geteuid()) return FileProblem::AccessDenied;
    const int fd = OpenRetrying(at, Leaf(leaf), O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return Failed();
    // The lock is kept until the name is gone, so that no run can take the file up between
    // the look and the removal; the name must still be the file that was locked.
    struct stat opened;
    struct stat again;
    FileProblem problem = FileProblem::InUse;
    if (::fstat(fd, &opened) == 0 && SameFile(opened, named) && Hold(fd) == FileProblem::None &&
        ::fstatat(at, Leaf(leaf), &again, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(again, opened)) {
      problem = Result(::unlinkat(at, Leaf(leaf), 0));
    }
    ::close(fd);
    return problem;
  }

  FileProblem Write(OsHandle handle, const char* bytes, std::size_t size,
                    std::size_t* put) override {
    return Counted(Retrying([&] { return ::write(Descriptor(handle), bytes, size); }), put);
  }

  FileProblem Sync(OsHandle handle) override {
    return Result(Retrying([&] { return ::fsync(Descriptor(handle)); }));
  }

  FileProblem SetPermissions(OsHandle handle, unsigned permissions) override {
    return Result(::fchmod(Descriptor(handle), static_cast<mode_t>(permissions & 0777)));
  }

  FileProblem SetGroup(OsHandle handle, std::int64_t group) override {
    // An id beyond gid_t, or the (gid_t)-1 that fchown reads as "leave it", is no group.
    static_assert(sizeof(gid_t) < sizeof(group));
    if (group < 0 || group >= static_cast<std::int64_t>(static_cast<gid_t>(-1))) {
      return FileProblem::Other;
    }
    return Result(::fchown(Descriptor(handle), static_cast<uid_t>(-1), static_cast<gid_t>(group)));
  }

  unsigned NewFilePermissions(unsigned permissions) override {
    // The mask can only be read by setting it; the program has no other thread that
    // creates files meanwhile.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return permissions & 0777 & ~static_cast<unsigned>(mask);
  }

  FileProblem RenameIn(const OsFolder& folder, const std::string& from,
                       const std::string& to) override {
    const int at = FolderDescriptor(folder);
    return Result(::renameat(at, Leaf(from), at, Leaf(to)));
  }

  FileProblem RemoveIn(const OsFolder& folder, const std::string& leaf) override {
    return Result(::unlinkat(FolderDescriptor(folder), Leaf(leaf), 0));
  }

  FileProblem FlushFolder(const OsFolder& folder) override {
    const int fd = ReadableFolder(folder);
    // A folder that this user may write but not read cannot be opened for a flush, and
    // the system has no other way to ask for one.
    if (fd < 0) return errno == EACCES ? FileProblem::None : Failed();
    // A file system that has no flush for folders at all (VirtualBox's shared folders)
    // refuses every one with EINVAL, which says nothing of the move: it lasts there as that
    // file system makes it last, and every output written there is not a failure.
    FileProblem synced = FileProblem::None;
    if (Retrying([&] { return ::fsync(fd); }) != 0 && errno != EINVAL) synced = Failed();
    const FileProblem closed = Close(fd);
    return synced != FileProblem::None ? synced : closed;
  }

  std::string FolderOf(const std::string& name) override { return FolderPart(name); }

  std::vector<std::string> ListFolder(const OsFolder& folder) override {
    std::vector<std::string> names;
    const int fd = ReadableFolder(folder);
    if (fd < 0) return names;
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
      ::close(fd);
      return names;
    }
    // Closed on every way out: the names need memory that may run short.
    const std::unique_ptr<DIR, int (*)(DIR*)> closer(dir, ::closedir);
    while (const struct dirent* entry = ::readdir(dir)) {
      const std::string_view entry_name = entry->d_name;
      if (entry_name != "." && entry_name != "..") names.emplace_back(entry_name);
    }
    return names;
  }

  FileProblem RandomBytes(unsigned char* bytes, std::size_t size) override {
    for (std::size_t done = 0, got = 0; done < size; done += got) {
      const ssize_t result = Retrying([&] { return ::getrandom(bytes + done, size - done, 0); });
      if (result <= 0) return UrandomBytes(bytes + done, size - done);
      got = static_cast<std::size_t>(result);
    }
    return FileProblem::None;
  }

  std::uint64_t ProcessId() override { return static_cast<std::uint64_t>(::getpid()); }

  bool ProcessRuns(std::uint64_t id) override {
    const auto pid = static_cast<pid_t>(id);
    // An id that does not fit, or that would signal a whole group, is no process at all.
    if (pid <= 0 || static_cast<std::uint64_t>(pid) != id) return false;
    // EPERM: it runs, for another user.
    return ::kill(pid, 0) == 0 || errno != ESRCH;
  }

  void ExpectFill(char* bytes, std::size_t size) override {
    // Large pages come in 2 MiB; the advice takes whole small pages within the buffer.
    constexpr std::size_t kWorthIt = std::size_t{4} << 20;
    const long page = ::sysconf(_SC_PAGESIZE);
    if (size < kWorthIt || page <= 0) return;
    const auto mask = static_cast<std::uintptr_t>(page) - 1;
    const auto start = reinterpret_cast<std::uintptr_t>(bytes);
    const std::uintptr_t first = (start + mask) & ~mask;
    const std::uintptr_t end = (start + size) & ~mask;
    if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
  }

  std::string UnitsToCodePage(std::u16string_view units) override { return UnitsToCp1252(units); }
};

}  // namespace

void ReportFileSizeLimitAsFailure() {
  // The signal's default action ends the process without a word, and with it every file of
  // a batch after the one that grew too large; ignored, the write fails with EFBIG instead.
  ::signal(SIGXFSZ, SIG_IGN);
}

FileProblem LastSystemProblem() { return Failed(); }

OsFiles& PlatformOsFiles() {
  static PosixFiles files;
  return files;
}

std::string PathPart(std::string_view name) { return FolderPart(name); }

}  // namespace kurvolin
