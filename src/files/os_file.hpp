// The operating system as the file layer sees it: the one seam between reading and
// replacing files and the platform. Every system call on files goes through the OsFiles in
// force, and nothing else in the program makes one. A test installs its own OsFiles (usually
// one that wraps the platform's and makes a chosen call fail with a chosen cause) with
// SetOsFilesForTesting.
//
// The interface is neutral, so that the POSIX and the Windows backend implement the same
// one: handles are opaque integers, names are 8-bit texts as the caller has them, though
// never with a NUL, which would reach the system cut short, naming another file (the
// operations refuse such a name before it gets here). A call that fails says why in the
// result, from the system's error of that very call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_problem.hpp"

namespace kurvolin {

// A file descriptor, or a Windows HANDLE, as an integer.
using OsHandle = std::intptr_t;
inline constexpr OsHandle kNoOsHandle = -1;

enum class OsFileKind { Missing, Regular, Directory, SymbolicLink, Other };

// The owner's write permission among the permission bits: the one that a replacement
// heeds, and the one that Windows' read-only flag stands for.
inline constexpr unsigned kOwnerWrite = 0200;

// What the name itself is: a symbolic link is reported as a link, not as its target.
struct OsFileStatus {
  OsFileKind kind = OsFileKind::Missing;
  unsigned permissions = 0;  // the 0777 bits
  std::int64_t group = -1;   // the owning group's id, -1 where the platform has none
  // Whether the file belongs to the user the process runs as; false where the platform
  // cannot tell. Only such a file may lend its permissions to the one that replaces it.
  bool own = false;
};

// What tells whether an open file changed: its identity on the disk, length, permission bits
// and the times a write or any change sets, in the platform's own units. A write that a
// coarse clock hides (FAT keeps two seconds) can still show in the length alone.
struct OsFileStamp {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  std::int64_t size = -1;
  std::int64_t modified = 0;
  std::int64_t changed = 0;
  unsigned permissions = 0;  // as in OsFileStatus
  std::int64_t group = -1;   // as in OsFileStatus

  friend bool operator==(const OsFileStamp&, const OsFileStamp&) = default;
};

// A folder held open: its handle, and its name as FolderOf gave it, for a platform whose
// calls take whole names (the handle then keeps the folder from being moved or removed).
struct OsFolder {
  OsHandle handle = kNoOsHandle;
  std::string name;
};

class OsFiles {
 public:
  virtual ~OsFiles() = default;

  // An existing regular file, read-only. Anything else gives its cause (a folder Folder, a
  // FIFO or a device NotRegular), and the attempt never blocks.
  virtual FileProblem OpenForReading(const std::string& name, OsHandle* handle) = 0;
  // *got is 0 at the end of the file.
  virtual FileProblem Read(OsHandle handle, char* bytes, std::size_t size, std::size_t* got) = 0;
  // The open file's stamp, and that of the file a name stands for now (links followed).
  virtual FileProblem Stamp(OsHandle handle, OsFileStamp* stamp) = 0;
  virtual FileProblem NameStamp(const std::string& name, OsFileStamp* stamp) = 0;
  // The handle is released even when the call fails (the last data may then be lost).
  virtual FileProblem Close(OsHandle handle) = 0;

  // What the name itself is; a name that does not exist is no failure but
  // OsFileKind::Missing.
  virtual FileProblem LinkStatus(const std::string& name, OsFileStatus* status) = 0;

  // The calls of a replacement, each on a name `leaf` within one folder held open for the
  // whole of it: a folder name that leads elsewhere meanwhile (a link turned, a folder
  // moved) cannot send one step to one folder and the next to another. A leaf is a name
  // without a folder part; "" stands for the folder itself.
  //
  // The folder `folder` as FolderOf gives it ("" for the current one), opened only to name
  // files in it, without asking to read it: a folder one may write to but not list is
  // still one to write in. Close releases it.
  virtual FileProblem OpenFolder(const std::string& folder, OsFolder* opened) = 0;
  virtual FileProblem LinkStatusIn(const OsFolder& folder, const std::string& leaf,
                                   OsFileStatus* status) = 0;
  // The stamp of what `leaf` stands for now, links followed.
  virtual FileProblem NameStampIn(const OsFolder& folder, const std::string& leaf,
                                  OsFileStamp* stamp) = 0;
  // Whether this process may write the existing file as the system decides it, for the
  // user the process runs as (not the one who started it, should they differ).
  virtual FileProblem MayWriteIn(const OsFolder& folder, const std::string& leaf) = 0;

  // A file for a replacement's text, with read and write access for its owner alone, and
  // held (where the system has such holds) for as long as it stays open, so that
  // RemoveUnheldIn in another process leaves it alone even where process ids mislead.
  // CreateNewIn makes it under `leaf`, never through a link, and gives Exists when the name
  // was taken (by anything, a link included, or by another process's RemoveUnheldIn before
  // the hold), so that another may be tried. CreateUnnamedIn makes it without a name,
  // which LinkUnnamedIn gives it later (Exists when that name was taken), and fails where
  // the system or the file system has no such files; a crash before it is named leaves
  // nothing.
  virtual FileProblem CreateNewIn(const OsFolder& folder, const std::string& leaf,
                                  OsHandle* handle) = 0;
  virtual FileProblem CreateUnnamedIn(const OsFolder& folder, OsHandle* handle) = 0;
  virtual FileProblem LinkUnnamedIn(OsHandle handle, const OsFolder& folder,
                                    const std::string& leaf) = 0;
  // Removes `leaf` only if it is a regular file (not a link) of the user's own that no
  // process holds; a failure, leaving it, otherwise.
  virtual FileProblem RemoveUnheldIn(const OsFolder& folder, const std::string& leaf) = 0;

  // *put may be fewer bytes than asked for.
  virtual FileProblem Write(OsHandle handle, const char* bytes, std::size_t size,
                            std::size_t* put) = 0;
  // Flushes the file's data to the disk.
  virtual FileProblem Sync(OsHandle handle) = 0;
  virtual FileProblem SetPermissions(OsHandle handle, unsigned permissions) = 0;
  // Gives the open file the owning group `group`, an id as OsFileStatus reports it. A
  // failure when the system refuses (the user is not a member of that group); None without
  // a change where files have no owning group.
  virtual FileProblem SetGroup(OsHandle handle, std::int64_t group) = 0;
  // `permissions` less those the user takes off every new file (the umask).
  virtual unsigned NewFilePermissions(unsigned permissions) = 0;
  // Moves `from` onto `to` in one step, replacing whatever `to` names (a symbolic link
  // itself, not its target).
  virtual FileProblem RenameIn(const OsFolder& folder, const std::string& from,
                               const std::string& to) = 0;
  virtual FileProblem RemoveIn(const OsFolder& folder, const std::string& leaf) = 0;
  // Flushes the folder, so that a rename in it survives a crash. Where the system offers
  // no flush of a folder that this user may write but not read, or the file system none of
  // any folder, None without one: the rename then lasts as the file system's own commits
  // make it last.
  virtual FileProblem FlushFolder(const OsFolder& folder) = 0;
  // The names in the folder; empty when it cannot be read.
  virtual std::vector<std::string> ListFolder(const OsFolder& folder) = 0;

  // The folder part of `name` by this platform's rules, with its separator, or "" for a name
  // in the current folder; folder part and file name together give `name` again.
  virtual std::string FolderOf(const std::string& name) = 0;
  // Bytes that no other process can foresee.
  virtual FileProblem RandomBytes(unsigned char* bytes, std::size_t size) = 0;
  virtual std::uint64_t ProcessId() = 0;
  // False only when no process of this id runs now; a process of another user counts.
  virtual bool ProcessRuns(std::uint64_t id) = 0;

  // Says that the `size` bytes at `bytes`, just allocated, are about to be filled in one go,
  // so that the system may back them by large pages: a plot of 64 MiB read into small ones
  // costs a page fault for every 4 KiB, a quarter of a whole repair's time. A hint only.
  virtual void ExpectFill(char* bytes, std::size_t size) = 0;

  // The system's 8-bit code page for 16-bit units. A character the code page cannot hold
  // becomes one "?"; a surrogate pair counts as one character, a lone surrogate too.
  virtual std::string UnitsToCodePage(std::u16string_view units) = 0;
};

// A name with a NUL in it, which no call here may be given.
inline bool HasNul(std::string_view name) { return name.find('\0') != std::string_view::npos; }

// A folder part as FolderOf gives it, in the form the calls that open a folder take: ""
// stands for the current folder, and a Windows drive alone ("C:") for its current folder,
// which "C:." names as a folder.
inline std::string FolderOrCurrent(const std::string& folder) {
  if (folder.empty()) return ".";
  return folder.back() == ':' ? folder + "." : folder;
}

// The two halves of a pair of 16-bit units that stands for one character beyond the first
// 65536, as UnitsToCodePage reads them; either one alone is no character.
inline constexpr bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
inline constexpr bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Called once at a program's start: a write past the largest file size the process may
// write (ulimit -f) then fails as that file's failure (FileProblem::TooLarge), where POSIX
// would otherwise end the whole process at once with a signal.
void ReportFileSizeLimitAsFailure();

// The problem of the system call that has just failed, from its error (errno,
// GetLastError) as the file layer names it: for other backends' calls on files and streams.
FileProblem LastSystemProblem();

// The platform's own implementation; it lives for the whole program.
OsFiles& PlatformOsFiles();

// The implementation in force: the platform's unless a test installed another.
OsFiles& CurrentOsFiles();

// Installs `replacement` (the platform's own again for nullptr) and returns the one in
// force before, so that a test can put it back.
OsFiles* SetOsFilesForTesting(OsFiles* replacement);

}  // namespace kurvolin
