// The operating system as the file layer sees it: the one seam between the numbered files
// and the platform. Every system call on files goes through the OsFiles in force, and
// nothing else in the program makes one. A test installs its own OsFiles (usually one
// that wraps the platform's and makes a chosen call fail) with SetOsFilesForTesting.
//
// The interface is kept neutral so that a native Windows backend can implement it too:
// handles are opaque integers, names are 8-bit texts as the caller has them, and results
// say only what the file layer needs to tell apart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kurvolin {

// A file descriptor, or a Windows HANDLE, as an integer.
using OsHandle = std::intptr_t;
inline constexpr OsHandle kNoOsHandle = -1;

enum class OsFileKind { Missing, Regular, Directory, SymbolicLink, Other };

// What the name itself is: a symbolic link is reported as a link, not as its target.
struct OsFileStatus {
  OsFileKind kind = OsFileKind::Missing;
  unsigned permissions = 0;  // the 0777 bits; 0200 is the owner's write permission
};

enum class OsSeekFrom { Start, Current };

// Why a name cannot be used, in the kinds that a message to the user tells apart.
enum class OsProblem {
  None,           // nothing stands in the way (now)
  Missing,        // no file of that name
  Folder,         // the name is a folder
  NotRegular,     // a device, a pipe or another special file
  AccessDenied,   // the system refuses access
  InUse,          // another program holds the file
  ReadOnly,       // the file is marked read-only
  FolderMissing,  // the folder the file would go into is not there
  ReadOnlyDisk,   // the disk or file system takes no writes
  DiskFull,
  Unknown,  // a failure of another kind, or a platform that cannot tell
};

class OsFiles {
 public:
  virtual ~OsFiles() = default;

  // An existing regular file, read-only. Anything else (missing, refused, a folder, a FIFO,
  // a device) gives kNoOsHandle, and the attempt never blocks.
  virtual OsHandle OpenForReading(const std::string& name) = 0;

  // Created, or an existing file emptied, with read and write access and the usual
  // permissions for a new file.
  virtual OsHandle CreateReadWrite(const std::string& name) = 0;

  // An existing file, write-only, emptied; its permissions stay as they are.
  virtual OsHandle TruncateForWriting(const std::string& name) = 0;

  // A file that did not exist before, with read and write access and the usual permissions.
  // On failure *exists tells whether the name was already taken, so another may be tried.
  virtual OsHandle CreateNew(const std::string& name, bool* exists) = 0;

  // One read at the platform position: the bytes got, 0 at the end of the file, -1 on
  // failure. Interrupted calls are retried.
  virtual std::int64_t Read(OsHandle handle, char* bytes, std::size_t size) = 0;

  // One write at the platform position: the bytes accepted, which may be fewer than asked
  // for, or -1 on failure. Interrupted calls are retried.
  virtual std::int64_t Write(OsHandle handle, const char* bytes, std::size_t size) = 0;

  // The new platform position, or -1.
  virtual std::int64_t Seek(OsHandle handle, std::int64_t offset, OsSeekFrom from) = 0;

  // The file's length in bytes, or -1.
  virtual std::int64_t Length(OsHandle handle) = 0;

  // Flushes the file's data to the disk.
  virtual bool Sync(OsHandle handle) = 0;

  // The handle is released even when the result is false (the last data may then be lost).
  virtual bool Close(OsHandle handle) = 0;

  virtual bool SetPermissions(OsHandle handle, unsigned permissions) = 0;

  // False when the name cannot be examined; a name that does not exist is no failure but
  // OsFileKind::Missing.
  virtual bool LinkStatus(const std::string& name, OsFileStatus* status) = 0;

  // Moves `from` onto `to` in one step, replacing whatever `to` names (a symbolic link
  // itself, not its target).
  virtual bool Rename(const std::string& from, const std::string& to) = 0;

  virtual bool Remove(const std::string& name) = 0;

  // Flushes the folder that holds `name`, so that a rename into it survives a crash.
  virtual bool SyncFolder(const std::string& name) = 0;

  // A short hidden name in the folder of `name`, different for each `attempt` and for each
  // process, for a file that later replaces `name`.
  virtual std::string TemporaryName(const std::string& name, unsigned attempt) = 0;

  // The system's 8-bit code page and 16-bit units. A character the code page cannot hold
  // becomes one "?"; a surrogate pair counts as one character, a lone surrogate too.
  virtual std::string UnitsToCodePage(std::u16string_view units) = 0;
  virtual std::u16string CodePageToUnits(std::string_view text) = 0;

  // Why OpenForReading(name) fails, found out afresh: the calls that failed report only
  // that they did, and a message to the user is the one place where the cause matters.
  virtual OsProblem ReadingProblem(const std::string& name);

  // Why a file of that name cannot be created, or an earlier one replaced, found out the
  // same way. Nothing on the disk changes (a probe file in the folder is removed at once).
  virtual OsProblem CreationProblem(const std::string& name);
};

// The platform's own implementation; it lives for the whole program.
OsFiles& PlatformOsFiles();

// The implementation in force: the platform's unless a test installed another.
OsFiles& CurrentOsFiles();

// Installs `replacement` (the platform's own again for nullptr) and returns the one in
// force before, so that a test can put it back.
OsFiles* SetOsFilesForTesting(OsFiles* replacement);

}  // namespace kurvolin
