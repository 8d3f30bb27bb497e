// The POSIX backend of the file layer: every system call on files that the program makes.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <limits>
#include <string>

#include "files/cp1252.hpp"
#include "files/os_file.hpp"

namespace kurvolin {

namespace {

// Permission bits for a new file; the umask takes off what the user does not want.
constexpr mode_t kNewFileMode = 0666;

int Descriptor(OsHandle handle) { return static_cast<int>(handle); }

// A file created by name must not become the controlling terminal, nor leak into programs
// the process might start.
constexpr int kCommonFlags = O_CLOEXEC | O_NOCTTY;

// A name with a NUL in it would reach the system cut short, naming another file.
bool Usable(const std::string& name) {
  if (name.find('\0') == std::string::npos) return true;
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

// The folder part of a name by this platform's rules, with its "/", or "" for a name in the
// current folder.
std::string FolderOf(const std::string& name) {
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

// The attempt number of the probe file that CreationProblem makes: far from the small
// numbers the file table counts up, so the two never take the same name.
constexpr unsigned kProbeAttempt = std::numeric_limits<unsigned>::max();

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
    const OsHandle handle = OpenRetrying(name, O_RDWR | O_CREAT | O_EXCL, kNewFileMode);
    *exists = handle == kNoOsHandle && errno == EEXIST;
    return handle;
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

  bool LinkStatus(const std::string& name, OsFileStatus* status) override {
    struct stat info;
    if (!Usable(name)) return false;
    if (::lstat(name.c_str(), &info) != 0) {
      if (errno != ENOENT) return false;
      *status = OsFileStatus{};
      return true;
    }
    status->permissions = static_cast<unsigned>(info.st_mode & 0777);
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

  bool Rename(const std::string& from, const std::string& to) override {
    return Usable(from) && Usable(to) && ::rename(from.c_str(), to.c_str()) == 0;
  }

  bool Remove(const std::string& name) override {
    return Usable(name) && ::unlink(name.c_str()) == 0;
  }

  bool SyncFolder(const std::string& name) override {
    const std::string folder = FolderOf(name);
    const OsHandle handle =
        OpenRetrying(folder.empty() ? std::string(".") : folder, O_RDONLY | O_DIRECTORY);
    if (handle == kNoOsHandle) return false;
    const bool synced = Sync(handle);
    return Close(handle) && synced;
  }

  std::string TemporaryName(const std::string& name, unsigned attempt) override {
    // Short, so that it fits wherever the final name fits; hidden, so that a file left by a
    // crash does not clutter the user's folder.
    return FolderOf(name) + "." + std::to_string(static_cast<long>(::getpid())) + "-" +
           std::to_string(attempt) + ".kurvolin.tmp";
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

  OsProblem CreationProblem(const std::string& name) override {
    struct stat info;
    if (!Usable(name)) return OsProblem::Unknown;
    if (::lstat(name.c_str(), &info) == 0) {
      if (S_ISDIR(info.st_mode)) return OsProblem::Folder;
      if (S_ISREG(info.st_mode) && (info.st_mode & 0200) == 0) return OsProblem::ReadOnly;
      if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) return OsProblem::NotRegular;
    } else if (errno == ENOTDIR) {
      return OsProblem::FolderMissing;
    } else if (errno != ENOENT) {
      return ProblemOf(errno);
    }
    // What the folder allows shows only in trying: permissions, access lists and mounts
    // all have their say.
    const std::string probe = TemporaryName(name, kProbeAttempt);
    const OsHandle handle = OpenRetrying(probe, O_RDWR | O_CREAT | O_EXCL, kNewFileMode);
    if (handle == kNoOsHandle) {
      return errno == ENOENT || errno == ENOTDIR ? OsProblem::FolderMissing : ProblemOf(errno);
    }
    ::close(Descriptor(handle));
    ::unlink(probe.c_str());
    struct statvfs space;
    const std::string folder = FolderOf(name);
    if (::statvfs(folder.empty() ? "." : folder.c_str(), &space) == 0 && space.f_bavail == 0) {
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
