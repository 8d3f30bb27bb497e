#include "files/replace_file.hpp"

#include <charconv>
#include <set>
#include <utility>

#include "files/os_file.hpp"

namespace kurvolin {

namespace {

constexpr unsigned kGroupPermissions = 0070;
constexpr unsigned kOtherPermissions = 0007;

// A planted or left-over file under a random name is passed over for another; this many in
// a row means that something else is wrong (or the random source is not random).
constexpr unsigned kTemporaryAttempts = 100;

// Hidden, so that a left-over file does not clutter the user's folder.
constexpr std::string_view kTemporaryPrefix = ".";
constexpr std::string_view kTemporarySuffix = ".kurvolin.tmp";

// Five bits of each random byte: 60 bits in all, beyond guessing, in letters that every
// file system takes and no case folding mixes up.
constexpr std::string_view kLetters = "0123456789abcdefghijklmnopqrstuv";

// The folders this process has cleaned of leftovers, by their device and file: the same
// folder under another spelling is the same folder.
std::set<std::pair<std::uint64_t, std::uint64_t>> cleaned_folders;

// Removes the temporary files that replacements of processes now gone left in `folder`. A
// file is left where anything is in doubt: a process of that id runs (it may be the one that
// made the file, or a later one given the same id, which cannot be told apart here), the
// file is not a regular one of the user's own, or a process holds it (a run in another
// process-id namespace, whose ids mean nothing here). A left file costs space until a later
// run; a removed live one would cost a run its output.
//
// Leftovers come only from runs that ended before their output stood complete, and one
// look per folder finds all that this process could ever remove: later ones would belong to
// runs that are still going now. Looking again for each output would make a batch over a
// folder of n plots take time in n squared. A folder that cannot be told apart from others
// (no `stamp` of it) is looked at every time.
void RemoveLeftoversOnce(OsFiles& os, const OsFolder& folder, const OsFileStamp* stamp) {
  if (stamp != nullptr && !cleaned_folders.emplace(stamp->device, stamp->file).second) return;
  const std::uint64_t own = os.ProcessId();
  for (const std::string& entry : os.ListFolder(folder)) {
    std::uint64_t process = 0;
    if (IsTemporaryFileName(entry, &process) && process != own && !os.ProcessRuns(process)) {
      os.RemoveUnheldIn(folder, entry);
    }
  }
}

// Offers fresh random names to `take` until it takes one (None): that name in `*taken`. A
// name already there (Exists) is someone else's, passed over for the next; any other
// problem, the random source's included, ends the search with it.
template <typename Take>
FileProblem TakeTemporaryName(OsFiles& os, std::string* taken, Take take) {
  for (unsigned attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    unsigned char random[kTemporaryRandomBytes];
    const FileProblem drawn = os.RandomBytes(random, sizeof random);
    if (drawn != FileProblem::None) return drawn;
    const std::string_view drawn_bytes(reinterpret_cast<const char*>(random), sizeof random);
    std::string candidate = TemporaryFileName(os.ProcessId(), drawn_bytes);
    const FileProblem problem = take(candidate);
    if (problem == FileProblem::None) *taken = std::move(candidate);
    if (problem != FileProblem::Exists) return problem;
  }
  return FileProblem::Other;
}

// The output's folder, held from the first look at the output's name to the flush after
// the move, and closed on every way out.
struct HeldFolder {
  explicit HeldFolder(OsFiles& files) : os(files) {}
  HeldFolder(const HeldFolder&) = delete;
  HeldFolder& operator=(const HeldFolder&) = delete;
  ~HeldFolder() {
    if (folder.handle != kNoOsHandle) os.Close(folder.handle);
  }
  OsFiles& os;
  OsFolder folder;
};

// The file being written, closed on every way out, std::bad_alloc included, and removed
// again unless it was moved onto its final name.
struct Temporary {
  Temporary(OsFiles& files, const OsFolder& in) : os(files), folder(in) {}
  Temporary(const Temporary&) = delete;
  Temporary& operator=(const Temporary&) = delete;
  OsFiles& os;
  const OsFolder& folder;
  OsHandle handle = kNoOsHandle;
  std::string name;  // within the folder; empty while it has none
  bool moved = false;
  ~Temporary() {
    if (handle != kNoOsHandle) os.Close(handle);
    // The removal may need memory for the name, and memory may be what ran out: a file that
    // cannot be removed now is a leftover for a later run's clean-up, never a reason to end
    // the program.
    try {
      if (!moved && !name.empty()) os.RemoveIn(folder, name);
    } catch (...) {
    }
  }
};

// An unnamed file where the system makes one, else one under a random name: either comes
// held, before another run's clean-up could find it.
FileProblem CreateTemporary(Temporary& file) {
  OsFiles& os = file.os;
  if (os.CreateUnnamedIn(file.folder, &file.handle) == FileProblem::None) {
    return FileProblem::None;
  }
  return TakeTemporaryName(os, &file.name, [&](const std::string& candidate) {
    return os.CreateNewIn(file.folder, candidate, &file.handle);
  });
}

// Whether `leaf` in the folder leads now to the file that `file` tells of; a name that
// cannot be looked at leads nowhere, as a missing output does.
bool LeadsToIn(OsFiles& os, const OsFolder& folder, const std::string& leaf,
               const FileFacts& file) {
  OsFileStamp stamp;
  return os.NameStampIn(folder, leaf, &stamp) == FileProblem::None && stamp.device == file.device &&
         stamp.file == file.file;
}

// The rename that puts the new file in place ignores the permissions of the file it
// replaces, so a name that could not be written in place is refused: a file whose owner may
// not write it (root included, who could), and one that this user may not write.
FileProblem Refusal(OsFiles& os, const OsFolder& folder, const std::string& leaf,
                    const OsFileStatus& status) {
  if (status.kind == OsFileKind::Directory) return FileProblem::Folder;
  if (status.kind == OsFileKind::Other) return FileProblem::NotRegular;
  if (status.kind != OsFileKind::Regular) return FileProblem::None;
  if ((status.permissions & kOwnerWrite) == 0) return FileProblem::ReadOnly;
  return os.MayWriteIn(folder, leaf);
}

// An earlier file of the user's own keeps its permissions, as far as the source grants
// them; a new one, one in the place of a link, or one in the place of another user's file
// has those of a new file. Another user's file is no model: in a folder that others may
// write to (as temporary folders are), anyone could plant an output that everyone may read
// and write, and a private plot's repair would then be theirs to read and forge. The owner
// may always write the new file, or the next replacement of it would be refused.
//
// The group bits grant access to the file's group, and a new file belongs to the writer's
// group (or a setgid folder's), which may be another with other members than the one the
// bits were granted to. So the file is given that group (while still private to its
// owner): the source's, whose bits they are, or without a source the earlier file's; where
// the system refuses that group, the writer not being a member, the group bits go, so that
// no group reads what it could not read before. The members of the refused group are then
// among the file's others, and a file may bar its group from what it grants everyone else
// (0604): the others get no more than that group had, or its members would read a copy of
// a file they could not read.
unsigned FinalPermissions(OsFiles& os, OsHandle handle, const OsFileStatus& status,
                          const FileFacts* source) {
  const unsigned granted = source != nullptr ? source->permissions : kUsualPermissions;
  unsigned permissions = os.NewFilePermissions(granted | kOwnerWrite);
  const bool earlier_own = status.kind == OsFileKind::Regular && status.own;
  if (earlier_own) permissions = status.permissions;
  std::int64_t group = -1;
  if (source != nullptr && source->group >= 0) {
    group = source->group;
  } else if (earlier_own) {
    group = status.group;
  }
  if (group >= 0 && os.SetGroup(handle, group) != FileProblem::None) {
    const unsigned model = source != nullptr ? source->permissions : status.permissions;
    const unsigned group_had = (model & kGroupPermissions) >> 3;
    permissions &= ~kGroupPermissions & ~(kOtherPermissions & ~group_had);
  }
  return permissions & ((source != nullptr ? source->permissions : 0777) | kOwnerWrite);
}

FileProblem WriteAll(OsFiles& os, OsHandle handle, std::string_view text) {
  while (!text.empty()) {
    std::size_t put = 0;
    const FileProblem problem = os.Write(handle, text.data(), text.size(), &put);
    if (problem != FileProblem::None) return problem;
    // A write that takes nothing and reports no error would otherwise be asked forever.
    if (put == 0) return FileProblem::Other;
    text.remove_prefix(put);
  }
  return FileProblem::None;
}

FileProblem Replace(OsFiles& os, const std::string& name, std::string_view text,
                    const FileFacts* source, ReplacedFile* replaced) {
  if (name.empty()) return FileProblem::Missing;
  if (HasNul(name)) return FileProblem::Other;
  // Every step from here on names the output within this one folder: a folder name that
  // comes to lead elsewhere meanwhile (a link turned, a folder moved away) would otherwise
  // send the temporary to one folder and the move onto the output to another, and the
  // output over a file of the same name there.
  HeldFolder held(os);
  FileProblem problem = os.OpenFolder(os.FolderOf(name), &held.folder);
  if (problem != FileProblem::None) return problem;
  const OsFolder& folder = held.folder;
  const std::string leaf = name.substr(folder.name.size());
  // Who the folder is: for the leftovers, and to tell that a folder named as the source's
  // was named is still the one the source was read in. A folder link on the way turned
  // since the read would otherwise put the output made of one folder's plot over a file of
  // the same name in another. An output named into another folder goes where it is named;
  // a folder that cannot be looked at is taken as it is.
  OsFileStamp folder_stamp;
  const bool folder_known = os.Stamp(folder.handle, &folder_stamp) == FileProblem::None;
  if (folder_known && source != nullptr && source->folder_known && source->folder == folder.name &&
      (folder_stamp.device != source->folder_device || folder_stamp.file != source->folder_file)) {
    return FileProblem::Changed;
  }
  if (source != nullptr && LeadsToIn(os, folder, leaf, *source)) return FileProblem::Source;
  OsFileStatus status;
  problem = os.LinkStatusIn(folder, leaf, &status);
  if (problem == FileProblem::None) problem = Refusal(os, folder, leaf, status);
  if (problem != FileProblem::None) return problem;

  RemoveLeftoversOnce(os, folder, folder_known ? &folder_stamp : nullptr);
  Temporary file(os, folder);
  problem = CreateTemporary(file);
  if (problem != FileProblem::None) return problem;
  const unsigned permissions = FinalPermissions(os, file.handle, status, source);
  problem = WriteAll(os, file.handle, text);
  // Others may read the file only once it is complete. The permissions go to the disk with
  // the data, which must be there before the name points at it, or a crash soon after the
  // rename could leave an empty file where the earlier one stood.
  if (problem == FileProblem::None) problem = os.SetPermissions(file.handle, permissions);
  if (problem == FileProblem::None) problem = os.Sync(file.handle);
  // An unnamed file cannot take the final name itself, which a link would not replace: it
  // gets a random name first and moves from there like a named one.
  if (problem == FileProblem::None && file.name.empty()) {
    problem = TakeTemporaryName(os, &file.name, [&](const std::string& candidate) {
      return os.LinkUnnamedIn(file.handle, folder, candidate);
    });
  }
  // The move onto whatever the name leads to now: a link to the source put there while the
  // text was written is the last chance to refuse.
  if (problem == FileProblem::None && source != nullptr && LeadsToIn(os, folder, leaf, *source)) {
    problem = FileProblem::Source;
  }
  // The move comes before the close: the hold lasts only while the file is open, and a
  // file under a temporary name that nobody holds is one that another run's clean-up may
  // take for a leftover, where process ids cannot tell it that the run still goes on.
  if (problem == FileProblem::None) problem = os.RenameIn(folder, file.name, leaf);
  if (problem != FileProblem::None) return problem;
  file.moved = true;
  if (replaced != nullptr) {
    replaced->in_place = true;
    // Told as a look at the name tells it, since that is how the caller will look again,
    // and only where the name still leads to the file held: held, it cannot have handed its
    // number on to another. The two are in the one folder held, so on one device; the file
    // numbers alone tell them apart, as not every system names the device of a file renamed
    // while open (wine gives none).
    OsFileStamp held_stamp;
    OsFileStamp named;
    if (replaced->identify && os.Stamp(file.handle, &held_stamp) == FileProblem::None &&
        os.NameStampIn(folder, leaf, &named) == FileProblem::None &&
        named.file == held_stamp.file) {
      replaced->identified = true;
      replaced->facts = FileFacts{named.device, named.file, named.permissions, false, named.group};
    }
  }
  // Every byte is on the disk and named by then: a failing close loses nothing more.
  os.Close(file.handle);
  file.handle = kNoOsHandle;
  // The move itself lasts through a crash only once the folder is flushed. Where that
  // fails, the new file stands under its name now but may be gone after a power cut, with
  // the earlier one gone too: the output is not done, and the user must hear so.
  return os.FlushFolder(folder);
}

}  // namespace

FileProblem ReplaceWholeFile(const std::string& name, std::string_view text,
                             const FileFacts* source, ReplacedFile* replaced) {
  if (replaced != nullptr) {
    const bool identify = replaced->identify;
    *replaced = ReplacedFile{};
    replaced->identify = identify;
  }
  const FileProblem problem = Replace(CurrentOsFiles(), name, text, source, replaced);
  // A taken name means something only where another can be tried.
  return problem == FileProblem::Exists ? FileProblem::Other : problem;
}

void ForgetCleanedFoldersForTesting() { cleaned_folders.clear(); }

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
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == file.size() ||
      file.find_first_not_of(kLetters, dash + 1) != std::string_view::npos) {
    return false;
  }
  // Digits alone, in a 64-bit id: no sign, no space, nothing beyond.
  std::uint64_t id = 0;
  const auto [end, error] = std::from_chars(file.data(), file.data() + dash, id);
  if (error != std::errc() || end != file.data() + dash) return false;
  *process_id = id;
  return true;
}

}  // namespace kurvolin
