// The Windows backend of the file layer: every system call on files that the program makes.
// Names are handed to the ANSI ("A") calls as they are, in the system code page, which is
// what the file-open dialog gives.
// rand_s, which draws on the system's random source, is declared only when asked for,
// before any header brings in stdlib.h.
#ifndef _CRT_RAND_S
#define _CRT_RAND_S
#endif
#include <stdlib.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/os_file.hpp"
#include "files/path_parts.hpp"

namespace kurvolin {

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows' wide characters are 16-bit units");

HANDLE Native(OsHandle handle) { return reinterpret_cast<HANDLE>(handle); }

// Opened only to be looked at, shared with everyone, and closed again at once.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A name as the wide calls take it. The ANSI calls take only whole names shorter than
// MAX_PATH, and a temporary file's name is longer than that beside an output whose whole name
// just fits but whose last part is shorter than the temporary's. Longer names go in the
// "\\?\" form, which the system takes as it stands: a full name with backslashes alone.
std::wstring WideName(const std::string& name) {
  std::wstring wide;
  const int count = static_cast<int>(std::min<std::size_t>(name.size(), INT_MAX));
  const int size = MultiByteToWideChar(CP_ACP, 0, name.data(), count, nullptr, 0);
  if (size <= 0) return wide;
  wide.resize(static_cast<std::size_t>(size));
  MultiByteToWideChar(CP_ACP, 0, name.data(), count, wide.data(), size);
  if (wide.size() < MAX_PATH || wide.starts_with(L"\\\\?\\")) return wide;
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  const DWORD length = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return wide;
  full.resize(length);
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

// The calls take DWORD and int counts: larger requests go in pieces, which every caller
// handles already (a read or write may take fewer bytes than asked for).
constexpr std::size_t kMostPerCall = std::size_t{1} << 30;
DWORD Piece(std::size_t size) { return static_cast<DWORD>(std::min(size, kMostPerCall)); }

// Both "\\" and "/" separate, and "C:name" lies in the current folder of drive C.
std::string FolderPart(std::string_view name) {
  const std::size_t separator = name.find_last_of("\\/");
  if (separator != std::string_view::npos) return std::string(name.substr(0, separator + 1));
  if (name.size() >= 2 && name[1] == ':') return std::string(name.substr(0, 2));
  return std::string();
}

// Attributes the replacing file takes over from the one it replaces, as a file truncated
// in place would keep them. Read-only is not among them: such a file is never replaced.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
constexpr DWORD kNormal = FILE_ATTRIBUTE_NORMAL;

// Only these reparse points are links that a rename replaces; others (files kept in a
// cloud, deduplicated files) are ordinary files to the user.
bool IsLink(const std::string& name) {
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(name.c_str(), &found);
  // A reparse point whose tag cannot be read is taken for a link: replacing the name itself
  // is the safe reading either way.
  if (search == INVALID_HANDLE_VALUE) return true;
  FindClose(search);
  const DWORD tag = found.dwReserved0;
  return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 &&
         (tag == IO_REPARSE_TAG_SYMLINK || tag == IO_REPARSE_TAG_MOUNT_POINT);
}

FileProblem ProblemOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
      return FileProblem::Missing;
    case ERROR_ACCESS_DENIED:
      return FileProblem::AccessDenied;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return FileProblem::InUse;
    case ERROR_WRITE_PROTECT:
      return FileProblem::ReadOnlyDisk;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return FileProblem::DiskFull;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return FileProblem::Exists;
    case ERROR_FILE_TOO_LARGE:
      return FileProblem::TooLarge;
    case ERROR_FILENAME_EXCED_RANGE:
      return FileProblem::NameTooLong;
    // A double quote, "<", ">", "|", "?", "*" or a control character, which POSIX names
    // may hold and Windows names may not.
    case ERROR_INVALID_NAME:
      return FileProblem::BadName;
    default:
      return FileProblem::Other;
  }
}

FileProblem Failed() { return ProblemOf(GetLastError()); }

// The problem of a call on `name` that has just failed. Windows refuses a folder, and a
// read-only file to a writer, with the one "access denied" it gives for every refusal: a
// look at the name tells those apart.
FileProblem FailedAt(const std::string& name, bool writing) {
  const DWORD error = GetLastError();
  if (error == ERROR_ACCESS_DENIED) {
    const DWORD attributes = GetFileAttributesA(name.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
      if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return FileProblem::Folder;
      if (writing && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return FileProblem::ReadOnly;
    }
  }
  return ProblemOf(error);
}

FileProblem Succeeded(BOOL result) { return result ? FileProblem::None : Failed(); }

// The permission bits that the read-only flag stands for: the one permission Windows keeps
// of this kind, for everyone.
unsigned PermissionsOf(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 0444 : 0666;
}

FileProblem StampOf(HANDLE file, OsFileStamp* stamp) {
  BY_HANDLE_FILE_INFORMATION info;
  FILE_BASIC_INFO basic;
  if (!GetFileInformationByHandle(file, &info) ||
      !GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) {
    return Failed();
  }
  stamp->device = info.dwVolumeSerialNumber;
  stamp->file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  stamp->size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) |
                                          info.nFileSizeLow);
  stamp->modified = basic.LastWriteTime.QuadPart;
  stamp->changed = basic.ChangeTime.QuadPart;
  stamp->permissions = PermissionsOf(info.dwFileAttributes);
  return FileProblem::None;
}

class Win32Files final : public OsFiles {
 public:
  FileProblem OpenForReading(const std::string& name, OsHandle* handle) override {
    // Other processes may read the file meanwhile, but not write it.
    const HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FailedAt(name, false);
    // A name such as CON, COM1 or a pipe opens a device: reading one could wait for ever.
    if (GetFileType(file) != FILE_TYPE_DISK) {
      CloseHandle(file);
      return FileProblem::NotRegular;
    }
    *handle = reinterpret_cast<OsHandle>(file);
    return FileProblem::None;
  }

  FileProblem Read(OsHandle handle, char* bytes, std::size_t size, std::size_t* got) override {
    DWORD count = 0;
    const BOOL read = ReadFile(Native(handle), bytes, Piece(size), &count, nullptr);
    *got = count;
    return Succeeded(read);
  }

  FileProblem Stamp(OsHandle handle, OsFileStamp* stamp) override {
    return StampOf(Native(handle), stamp);
  }

  FileProblem NameStamp(const std::string& name, OsFileStamp* stamp) override {
    // By the wide name: a folder whose name is too long for the ANSI calls can still hold
    // outputs, each of a name short enough.
    const HANDLE file = CreateFileW(WideName(name).c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Failed();
    const FileProblem problem = StampOf(file, stamp);
    CloseHandle(file);
    return problem;
  }

  FileProblem Close(OsHandle handle) override { return Succeeded(CloseHandle(Native(handle))); }

  FileProblem LinkStatus(const std::string& name, OsFileStatus* status) override {
    *status = OsFileStatus{};
    const DWORD attributes = GetFileAttributesA(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      const DWORD error = GetLastError();
      return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? FileProblem::None
                                                                            : ProblemOf(error);
    }
    status->permissions = PermissionsOf(attributes);
    // No file is taken for the user's own, and so none lends its permissions to the one
    // that replaces it: a new file's access comes from its folder's rules alone, never
    // from the file it replaces, whoever made that, and the one permission of the kind
    // here, the read-only flag, is one that a replaced file never had.
    status->own = false;
    const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && IsLink(name);
    status->kind = link                                           ? OsFileKind::SymbolicLink
                   : (attributes & FILE_ATTRIBUTE_DEVICE) != 0    ? OsFileKind::Other
                   : (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? OsFileKind::Directory
                                                                  : OsFileKind::Regular;
    return FileProblem::None;
  }

  // The system's calls here take whole names; what holds the folder still is its handle,
  // which shares everything but its deletion, so that nobody can move the folder away or
  // remove it while a replacement in it goes on, and its name keeps leading to it.
  FileProblem OpenFolder(const std::string& folder, OsFolder* opened) override {
    // FolderOrCurrent names "C:" alone, the current folder of drive C, as "C:.".
    const std::string path = FolderOrCurrent(folder);
    const std::wstring wide = WideName(path);
    HANDLE handle =
        CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    // A program that already holds the folder for its deletion (an Explorer window about to
    // rename it) leaves only a shared open: the folder is then held as far as it can be.
    if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION) {
      handle = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    }
    if (handle == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      // "plot.plt\" names a file as a folder, which the system takes for a bad name: it is a
      // plain file where a folder should be, as POSIX systems tell.
      std::string bare = path;
      while (bare.size() > 1 && (bare.back() == '\\' || bare.back() == '/')) bare.pop_back();
      const DWORD attributes = GetFileAttributesA(bare.c_str());
      if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        return FileProblem::NotAFolder;
      }
      return ProblemOf(error);
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) {
      CloseHandle(handle);
      return FileProblem::Missing;
    }
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      CloseHandle(handle);
      return FileProblem::NotAFolder;
    }
    opened->handle = reinterpret_cast<OsHandle>(handle);
    opened->name = folder;
    return FileProblem::None;
  }

  FileProblem LinkStatusIn(const OsFolder& folder, const std::string& leaf,
                           OsFileStatus* status) override {
    return LinkStatus(folder.name + leaf, status);
  }

  FileProblem NameStampIn(const OsFolder& folder, const std::string& leaf,
                          OsFileStamp* stamp) override {
    return NameStamp(folder.name + leaf, stamp);
  }

  FileProblem MayWriteIn(const OsFolder& folder, const std::string& leaf) override {
    return MayWriteNamed(folder.name + leaf);
  }

  FileProblem CreateNewIn(const OsFolder& folder, const std::string& leaf,
                          OsHandle* handle) override {
    return CreateNewNamed(folder.name + leaf, handle);
  }

  FileProblem RemoveUnheldIn(const OsFolder& folder, const std::string& leaf) override {
    return RemoveUnheldNamed(folder.name + leaf);
  }

  FileProblem RenameIn(const OsFolder& folder, const std::string& from,
                       const std::string& to) override {
    return RenameNamed(folder.name + from, folder.name + to);
  }

  FileProblem MayWriteNamed(const std::string& name) {
    // The access rules, the read-only flag and a program that holds the file against
    // writers all show in one open for writing, which changes nothing in the file. The
    // replacement removes the file too, in its rename: a program that lets others write but
    // not remove the file shows here as well, as a file in use.
    const HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE | DELETE, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return FailedAt(name, true);
    CloseHandle(file);
    return FileProblem::None;
  }

  FileProblem CreateNewNamed(const std::string& name, OsHandle* handle) {
    // Shared with no reader or writer while it is open: the folder's access rules, which a
    // new file takes on, may let others read, and this is what keeps them out until the
    // file is complete. It is the hold too, which the unshared open of RemoveUnheldIn does not
    // get past. Its deletion is shared, so that it can move onto its final name while still
    // open, and so still held. CREATE_NEW fails on any name that is taken, a link included.
    const HANDLE file =
        CreateFileW(WideName(name).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Failed();
    *handle = reinterpret_cast<OsHandle>(file);
    return FileProblem::None;
  }

  // Windows can delete a file on its close but not take that back, so every temporary file
  // here has a name.
  FileProblem CreateUnnamedIn(const OsFolder&, OsHandle*) override { return FileProblem::Other; }

  FileProblem LinkUnnamedIn(OsHandle, const OsFolder&, const std::string&) override {
    return FileProblem::Other;
  }

  FileProblem RemoveUnheldNamed(const std::string& name) {
    // Opened unshared, so that this fails while any process has the file open, and deleted
    // through the handle, so that the file looked at is the one removed. Whose the file is
    // the folder's access rules decide: a file the user may not delete stays.
    const HANDLE file = CreateFileW(WideName(name).c_str(), DELETE | FILE_READ_ATTRIBUTES, 0,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Failed();
    BY_HANDLE_FILE_INFORMATION info;
    constexpr DWORD kNotOurs =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_READONLY;
    FileProblem problem = Succeeded(GetFileInformationByHandle(file, &info));
    if (problem == FileProblem::None && (info.dwFileAttributes & kNotOurs) != 0) {
      problem = FileProblem::NotRegular;
    }
    if (problem == FileProblem::None) {
      FILE_DISPOSITION_INFO disposition;
      disposition.DeleteFile = TRUE;
      problem = Succeeded(
          SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition));
    }
    CloseHandle(file);
    return problem;
  }

  FileProblem Write(OsHandle handle, const char* bytes, std::size_t size,
                    std::size_t* put) override {
    DWORD count = 0;
    const BOOL written = WriteFile(Native(handle), bytes, Piece(size), &count, nullptr);
    *put = count;
    return Succeeded(written);
  }

  FileProblem Sync(OsHandle handle) override { return Succeeded(FlushFileBuffers(Native(handle))); }

  FileProblem SetPermissions(OsHandle handle, unsigned permissions) override {
    FILE_BASIC_INFO info;
    if (!GetFileInformationByHandleEx(Native(handle), FileBasicInfo, &info, sizeof info)) {
      return Failed();
    }
    DWORD attributes = info.FileAttributes & ~(kNormal | FILE_ATTRIBUTE_READONLY);
    if ((permissions & kOwnerWrite) == 0) attributes |= FILE_ATTRIBUTE_READONLY;
    // Zero would mean "leave the attributes as they are".
    info.FileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
    // The times stay as they are too.
    info.CreationTime.QuadPart = info.LastAccessTime.QuadPart = 0;
    info.LastWriteTime.QuadPart = info.ChangeTime.QuadPart = 0;
    return Succeeded(SetFileInformationByHandle(Native(handle), FileBasicInfo, &info, sizeof info));
  }

  // A file here has no owning group that grants access: a new one takes the folder's
  // access rules.
  FileProblem SetGroup(OsHandle, std::int64_t) override { return FileProblem::None; }

  // Windows takes nothing off a new file's permissions: the folder's access rules apply.
  unsigned NewFilePermissions(unsigned permissions) override { return permissions & 0777; }

  FileProblem RenameNamed(const std::string& from, const std::string& to) {
    const std::wstring source = WideName(from);
    const DWORD replaced = GetFileAttributesA(to.c_str());
    if (replaced != INVALID_FILE_ATTRIBUTES && (replaced & FILE_ATTRIBUTE_REPARSE_POINT) == 0 &&
        (replaced & kKeptAttributes) != 0) {
      const DWORD own = GetFileAttributesW(source.c_str());
      if (own == INVALID_FILE_ATTRIBUTES ||
          !SetFileAttributesW(source.c_str(),
                              (own & ~kKeptAttributes & ~kNormal) | (replaced & kKeptAttributes))) {
        return Failed();
      }
    }
    // Write-through: the move is on the disk when the call returns, which the folder flush
    // of other systems is for.
    if (MoveFileExW(source.c_str(), WideName(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return FileProblem::None;
    }
    return FailedAt(to, true);
  }

  FileProblem RemoveIn(const OsFolder& folder, const std::string& leaf) override {
    return Succeeded(DeleteFileW(WideName(folder.name + leaf).c_str()));
  }

  // Folders cannot be flushed here, and need not be: the move is made with write-through.
  FileProblem FlushFolder(const OsFolder&) override { return FileProblem::None; }

  std::string FolderOf(const std::string& name) override { return FolderPart(name); }

  std::vector<std::string> ListFolder(const OsFolder& folder) override {
    std::vector<std::string> names;
    const std::string pattern = folder.name + "*";
    WIN32_FIND_DATAA found;
    const HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    // Closed on every way out: the names need memory that may run short.
    const std::unique_ptr<void, BOOL(WINAPI*)(HANDLE)> closer(search, FindClose);
    do {
      const std::string_view entry = found.cFileName;
      if (entry != "." && entry != "..") names.emplace_back(entry);
    } while (FindNextFileA(search, &found));
    return names;
  }

  FileProblem RandomBytes(unsigned char* bytes, std::size_t size) override {
    for (std::size_t done = 0; done < size;) {
      unsigned int value = 0;
      if (rand_s(&value) != 0) return FileProblem::Other;
      const std::size_t piece = std::min(size - done, sizeof value);
      std::memcpy(bytes + done, &value, piece);
      done += piece;
    }
    return FileProblem::None;
  }

  std::uint64_t ProcessId() override { return GetCurrentProcessId(); }

  bool ProcessRuns(std::uint64_t id) override {
    if (id > 0xFFFFFFFFu) return false;
    const HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, static_cast<DWORD>(id));
    // Refused for a process of another user, which runs all the same; only an id that
    // names no process at all is an invalid parameter.
    if (process == nullptr) return GetLastError() != ERROR_INVALID_PARAMETER;
    // A process that has ended but is still held open by someone keeps its id for a while;
    // a wait that cannot be had tells nothing, and so the process counts as running.
    const bool runs = WaitForSingleObject(process, 0) != WAIT_OBJECT_0;
    CloseHandle(process);
    return runs;
  }

  // Large pages need a privilege that users do not have.
  void ExpectFill(char*, std::size_t) override {}

  std::string UnitsToCodePage(std::u16string_view units) override {
    // No system code page but UTF-8 holds characters beyond the first 65536; for the others
    // a surrogate pair becomes its first half alone, which converts to one default
    // character, where some versions of the conversion give one for each half.
    const bool utf8 = GetACP() == CP_UTF8;
    std::u16string collapsed;
    if (!utf8) {
      collapsed.reserve(units.size());
      for (std::size_t i = 0; i < units.size(); ++i) {
        collapsed += units[i];
        if (IsHighSurrogate(units[i]) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) {
          ++i;
        }
      }
      units = collapsed;
    }
    // No look-alikes: a character the code page cannot hold becomes its default character
    // ("?"), never a similar letter that would say something else. UTF-8 takes no such
    // flag, and has no characters to lose.
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    std::string text;
    while (!units.empty()) {
      std::size_t piece = std::min(units.size(), kMostPerCall);
      // A surrogate pair is one character and must not be cut in two.
      if (piece < units.size() && IsHighSurrogate(units[piece - 1])) --piece;
      const auto* wide = reinterpret_cast<const wchar_t*>(units.data());
      const int count = static_cast<int>(piece);
      const std::size_t at = text.size();
      int size = WideCharToMultiByte(CP_ACP, flags, wide, count, nullptr, 0, nullptr, nullptr);
      text.resize(at + static_cast<std::size_t>(std::max(size, 0)));
      if (size > 0) {
        size = WideCharToMultiByte(CP_ACP, flags, wide, count, text.data() + at, size, nullptr,
                                   nullptr);
        text.resize(at + static_cast<std::size_t>(std::max(size, 0)));
      }
      units.remove_prefix(piece);
    }
    return text;
  }
};

}  // namespace

// No signal here ends a process for a file grown too large: the write fails instead.
void ReportFileSizeLimitAsFailure() {}

FileProblem LastSystemProblem() { return Failed(); }

OsFiles& PlatformOsFiles() {
  static Win32Files files;
  return files;
}

std::string PathPart(std::string_view name) { return FolderPart(name); }

}  // namespace kurvolin
