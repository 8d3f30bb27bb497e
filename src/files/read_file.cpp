#include "files/read_file.hpp"

#include <new>
#include <string>
#include <utility>

#include "files/os_file.hpp"
#include "files/text_lines.hpp"

namespace kurvolin {

namespace {

// Closes the file on every way out, std::bad_alloc included.
struct OpenFile {
  OsFiles& os;
  OsHandle handle = kNoOsHandle;
  ~OpenFile() {
    if (handle != kNoOsHandle) os.Close(handle);
  }
};

// The problem of a stamp's call, or Changed where the stamp is not the one at the open.
FileProblem Unchanged(FileProblem problem, const OsFileStamp& now, const OsFileStamp& opened) {
  if (problem != FileProblem::None) return problem;
  return now == opened ? FileProblem::None : FileProblem::Changed;
}

FileProblem ReadOpenFile(OpenFile& file, const std::string& name, std::string& bytes,
                         FileFacts* facts, std::size_t room) {
  OsFiles& os = file.os;
  OsFileStamp opened;
  FileProblem problem = os.Stamp(file.handle, &opened);
  if (problem != FileProblem::None) return problem;
  // One byte more than the file held at the open: a read that gets it shows that the file
  // grew. The string is sized once, with the caller's room, and read into in one go for as
  // long as the system hands out bytes.
  const auto size = static_cast<std::uint64_t>(opened.size < 0 ? 0 : opened.size);
  if (size > bytes.max_size() - 1 || bytes.max_size() - 1 - size < room) throw std::bad_alloc();
  const std::size_t wanted = static_cast<std::size_t>(size) + 1;
  bytes.reserve(wanted + room);
  os.ExpectFill(bytes.data(), bytes.capacity());
  bytes.resize(wanted);
  std::size_t have = 0;
  while (have < wanted) {
    std::size_t got = 0;
    problem = os.Read(file.handle, bytes.data() + have, wanted - have, &got);
    if (problem != FileProblem::None) return problem;
    if (got == 0) break;
    have += got;
  }
  bytes.resize(have);
  if (have > size) return FileProblem::Changed;
  // What was read is the file only if the open file is still the one opened, unchanged,
  // and its name still leads to it: a file moved away and another put in its place would
  // otherwise pass for the one the user chose.
  //
  // The folder is looked at just before the name: a folder link on the way turned before
  // that look sends the name's look elsewhere too, to a file that is not the one opened,
  // and one turned after it leaves the folder that held the file. So where the name still
  // leads to the file, the folder looked at is the one it lay in, which an output beside it
  // is to be written in (ReplaceWholeFile), wherever the link leads by then. Only the
  // facts tell of the folder, so a read without them takes no look at it.
  OsFileStamp now;
  std::string folder;
  OsFileStamp folder_stamp;
  OsFileStamp named;
  problem = Unchanged(os.Stamp(file.handle, &now), now, opened);
  if (problem == FileProblem::None && facts != nullptr) {
    folder = os.FolderOf(name);
    problem = os.NameStamp(FolderOrCurrent(folder), &folder_stamp);
  }
  if (problem == FileProblem::None) problem = Unchanged(os.NameStamp(name, &named), named, opened);
  if (problem == FileProblem::None && facts != nullptr) {
    *facts = FileFacts{opened.device,    opened.file, opened.permissions, true,
                       opened.group,     true,        std::move(folder),  folder_stamp.device,
                       folder_stamp.file};
  }
  return problem;
}

}  // namespace

FileProblem ReadWholeFile(const std::string& name, std::string& bytes, FileFacts* facts,
                          std::size_t room) {
  bytes.clear();
  if (facts != nullptr) *facts = FileFacts{};
  if (HasNul(name)) return FileProblem::Other;
  OpenFile file{CurrentOsFiles()};
  FileProblem problem = file.os.OpenForReading(name, &file.handle);
  if (problem == FileProblem::None) {
    if (facts != nullptr) facts->opened = true;
    problem = ReadOpenFile(file, name, bytes, facts, room);
    // A file that was opened and then went missing was lost while it was read: the user
    // chose a file that was there, and must not be told that it never was.
    if (problem == FileProblem::Missing || problem == FileProblem::NotAFolder) {
      problem = FileProblem::Changed;
    }
  }
  if (problem != FileProblem::None) bytes = std::string();
  return problem;
}

FileProblem ReadPlotFile(const std::string& name, std::string& text, FileFacts* facts,
                         std::size_t room) {
  const FileProblem problem = ReadWholeFile(name, text, facts, room);
  if (problem == FileProblem::None) PlotTextFromBytes(text);
  return problem;
}

bool IsExistingFile(const std::string& name) {
  OsFileStatus status;
  return !name.empty() && !HasNul(name) &&
         CurrentOsFiles().LinkStatus(name, &status) == FileProblem::None &&
         (status.kind == OsFileKind::Regular || status.kind == OsFileKind::SymbolicLink);
}

bool IdentityOf(const std::string& name, FileFacts* facts) {
  OsFileStamp stamp;
  if (name.empty() || HasNul(name) ||
      CurrentOsFiles().NameStamp(name, &stamp) != FileProblem::None) {
    return false;
  }
  *facts = FileFacts{stamp.device, stamp.file, stamp.permissions, false, stamp.group};
  return true;
}

bool LeadsTo(const std::string& name, const FileFacts& file) {
  FileFacts named;
  return IdentityOf(name, &named) && named.device == file.device && named.file == file.file;
}

}  // namespace kurvolin
