#include "files/replacement.hpp"

#include <memory>
#include <set>
#include <utility>

#include "files/file_record.hpp"
#include "files/file_table.hpp"
#include "files/os_file.hpp"

namespace kurvolin {

namespace {

constexpr unsigned kGroupPermissions = 0070;

// A planted or left-over file under a random name is passed over for another; this many in
// a row means that something else is wrong (or the random source is not random).
constexpr unsigned kTemporaryAttempts = 100;

// Hidden, so that a left-over file does not clutter the user's folder.
constexpr std::string_view kTemporaryPrefix = ".";
constexpr std::string_view kTemporarySuffix = ".kurvolin.tmp";

// Five bits of each random byte: 60 bits in all, beyond guessing, in letters that every
// file system takes and no case folding mixes up.
constexpr std::string_view kLetters = "0123456789abcdefghijklmnopqrstuv";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLetter(char c) { return kLetters.find(c) != std::string_view::npos; }

// Removes the temporary files that replacements of processes now gone left in the folder
// of `name`. A file is left where anything is in doubt: a process of that id runs (it may
// be the one that made the file, or a later one given the same id, which cannot be told
// apart here), the file is not a regular one of the user's own, or a process holds it (a
// run in another process-id namespace, whose ids mean nothing here). A left file costs
// space until a later run; a removed live one would cost a run its output.
void RemoveLeftovers(OsFiles& os, const std::string& name) {
  const std::string folder = os.FolderOf(name);
  const std::uint64_t own = os.ProcessId();
  for (const std::string& entry : os.FolderEntries(name)) {
    std::uint64_t process = 0;
    if (!IsTemporaryFileName(entry, &process)) continue;
    if (process == own || os.ProcessRuns(process)) continue;
    os.RemoveUnheld(folder + entry);
  }
}

// The folders this process has cleaned of leftovers, by their device and file: the same
// folder under another spelling is the same folder.
std::set<std::pair<std::uint64_t, std::uint64_t>>& CleanedFolders() {
  static std::set<std::pair<std::uint64_t, std::uint64_t>> folders;
  return folders;
}

// Leftovers come only from runs that ended before their commit, and one look per folder
// finds all that this process could ever remove: later ones would belong to runs that are
// still going now. Looking again for each output would make a batch over a folder of n
// plots take time in n squared. A folder that cannot be told apart from others is looked
// at every time.
void RemoveLeftoversOnce(OsFiles& os, const std::string& name) {
  OsFileStamp folder;
  if (os.FolderStamp(name, &folder) &&
      !CleanedFolders().emplace(folder.device, folder.file).second) {
    return;
  }
  RemoveLeftovers(os, name);
}

// Offers fresh random names in the folder of `name` to `take`, which reports whether it
// took the name and, where not, whether the name was already there, until one is taken:
// that name, or "" when the random source failed, `take` failed for another reason, or
// every name offered was taken already.
template <typename Take>
std::string TakeTemporaryName(OsFiles& os, const std::string& name, Take take) {
  for (unsigned attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    std::string temporary = NewTemporaryName(os, name);
    if (temporary.empty()) break;
    bool exists = false;
    if (take(temporary, &exists)) return temporary;
    if (!exists) break;
  }
  return std::string();
}

}  // namespace

std::string NewTemporaryName(OsFiles& os, const std::string& name) {
  unsigned char random[kTemporaryRandomBytes];
  if (!os.RandomBytes(random, sizeof random)) return std::string();
  const std::string file = TemporaryFileName(
      os.ProcessId(), std::string_view(reinterpret_cast<const char*>(random), sizeof random));
  return os.FolderOf(name) + file;
}

std::string TemporaryFileName(std::uint64_t process_id, std::string_view random) {
  if (random.size() < kTemporaryRandomBytes) return std::string();
  std::string file(kTemporaryPrefix);
  file += std::to_string(process_id);
  file += '-';
  for (std::size_t i = 0; i < kTemporaryRandomBytes; ++i) {
    file += kLetters[static_cast<unsigned char>(random[i]) % kLetters.size()];
  }
  file += kTemporarySuffix;
  return file;
}

bool IsTemporaryFileName(std::string_view file, std::uint64_t* process_id) {
  // The prefix and the suffix must not overlap: ".kurvolin.tmp" itself has both.
  if (file.size() > kLongestTemporaryName ||
      file.size() < kTemporaryPrefix.size() + kTemporarySuffix.size() ||
      !file.starts_with(kTemporaryPrefix) || !file.ends_with(kTemporarySuffix)) {
    return false;
  }
  file.remove_prefix(kTemporaryPrefix.size());
  file.remove_suffix(kTemporarySuffix.size());
  const std::size_t dash = file.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 20 || dash + 1 == file.size()) {
    return false;
  }
  std::uint64_t id = 0;
  for (std::size_t i = 0; i < dash; ++i) {
    if (!IsDigit(file[i])) return false;
    const std::uint64_t digit = static_cast<std::uint64_t>(file[i] - '0');
    if (id > (UINT64_MAX - digit) / 10) return false;
    id = id * 10 + digit;
  }
  for (std::size_t i = dash + 1; i < file.size(); ++i) {
    if (!IsLetter(file[i])) return false;
  }
  *process_id = id;
  return true;
}

namespace {

// `limit` bounds the final permissions whatever else gives them: only what the input grants
// (and its owner's write), so that no output shows a plot to more readers than the plot does.
int CreateLimitedReplacement(int number, const std::string& name, unsigned new_permissions,
                             unsigned limit) {
  CloseFile(number);
  if (number < 0 || name.empty()) return 0;
  OsFiles& os = CurrentOsFiles();

  // The rename that commits the file ignores the permissions of the file it replaces, so
  // an output that could not be written in place is refused here: one whose owner may not
  // write it (root included, who could), and one that this user may not write.
  OsFileStatus status;
  if (!os.LinkStatus(name, &status)) return 0;
  switch (status.kind) {
    case OsFileKind::Directory:
    case OsFileKind::Other:
      return 0;
    case OsFileKind::Regular:
      if ((status.permissions & kOwnerWrite) == 0 || !os.MayWrite(name)) return 0;
      break;
    case OsFileKind::Missing:
    case OsFileKind::SymbolicLink:
      break;
  }

  RemoveLeftoversOnce(os, name);

  std::string temporary;
  OsHandle handle = os.CreateUnnamed(name);
  if (handle != kNoOsHandle) {
    // Held before it ever has a name that another run could find; where the hold cannot be
    // had, the process id in that name still keeps the file from other runs' clean-up. A
    // named file comes held from its creation.
    os.Hold(handle);
  } else {
    temporary = TakeTemporaryName(os, name, [&](const std::string& candidate, bool* exists) {
      handle = os.CreateNew(candidate, exists);
      return handle != kNoOsHandle;
    });
    if (temporary.empty()) return 0;
  }

  // An earlier output of the user's own keeps its permissions, as far as the input grants
  // them; a new one, one in the place of a link, or one in the place of another user's file
  // has those of a new file. Another user's file is no model: in a folder that others may
  // write to (as temporary folders are), anyone could plant an output that everyone may
  // read and write, and a private plot's repair would then be theirs to read and forge.
  // The owner may always write the output, or the next replacement of it would be refused.
  unsigned final_permissions = os.NewFilePermissions(new_permissions | kOwnerWrite);
  if (status.kind == OsFileKind::Regular && status.own) {
    final_permissions = status.permissions;
    // The kept group bits were granted to the earlier file's group, while the new file
    // belongs to the user's own group, which may be another with other members. So it is
    // given the earlier group (while still private to its owner); where the system refuses
    // that, the user not being a member, the group bits go, so that no group reads what it
    // could not read before.
    if (!os.SetGroup(handle, status.group)) final_permissions &= ~kGroupPermissions;
  }
  final_permissions &= limit | kOwnerWrite;

  auto record = NewFileRecord(handle);
  record->replacement = true;
  record->temporary_name = std::move(temporary);
  record->final_name = name;
  record->final_permissions = final_permissions;
  return InstallFileRecord(number, std::move(record));
}

}  // namespace

int CreateReplacement(int number, const std::string& name) {
  return CreateLimitedReplacement(number, name, kUsualPermissions, 0777);
}

int CreateReplacement(int number, const std::string& name, unsigned input_permissions) {
  return CreateLimitedReplacement(number, name, input_permissions, input_permissions);
}

void ForgetCleanedFoldersForTesting() { CleanedFolders().clear(); }

void AbandonReplacement(FileRecord& record) {
  OsFiles& os = CurrentOsFiles();
  os.Close(record.handle);
  if (!record.temporary_name.empty()) os.Remove(record.temporary_name);
}

int CommitReplacement(int number) {
  std::unique_ptr<FileRecord> record = TakeFileRecord(number);
  if (record == nullptr) return 0;
  if (!record->replacement) {
    ReleaseFileRecord(*record);
    return 0;
  }

  OsFiles& os = CurrentOsFiles();
  bool written = FlushRecord(*record) && !record->write_failed;
  // Others may read the file only once it is complete. The permissions go to the disk with
  // the data, which must be there before the name points at it, or a crash soon after the
  // rename could leave an empty output where the earlier one stood.
  written = written && os.SetPermissions(record->handle, record->final_permissions);
  written = written && os.Sync(record->handle);
  // An unnamed file cannot take the final name itself, which a link would not replace: it
  // gets a random name first and moves from there like a named one.
  if (written && record->temporary_name.empty()) {
    record->temporary_name =
        TakeTemporaryName(os, record->final_name, [&](const std::string& candidate, bool* exists) {
          return os.LinkUnnamed(record->handle, candidate, exists);
        });
    written = !record->temporary_name.empty();
  }
  // The move comes before the close: the hold lasts only while the file is open, and a
  // file under a temporary name that nobody holds is one that another run's clean-up may
  // take for a leftover, where process ids cannot tell it that the run still goes on.
  written = written && os.Rename(record->temporary_name, record->final_name);
  // Every byte is on the disk and named by then: a failing close loses nothing more.
  os.Close(record->handle);
  if (!written) {
    if (!record->temporary_name.empty()) os.Remove(record->temporary_name);
    return 0;
  }
  // The rename itself is made durable where the platform allows it; the output is complete
  // either way.
  os.SyncFolder(record->final_name);
  return 1;
}

}  // namespace kurvolin
