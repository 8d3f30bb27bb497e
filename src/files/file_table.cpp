#include "files/file_table.hpp"

#include <map>
#include <memory>
#include <utility>

#include "files/file_record.hpp"
#include "files/os_file.hpp"

namespace kurvolin {

namespace {

// A map rather than a vector indexed by number: a caller may pick any number, and a high
// one must not cost memory in proportion to it.
std::map<int, std::unique_ptr<FileRecord>>& Table() {
  static std::map<int, std::unique_ptr<FileRecord>> table;
  return table;
}

FileRecord* Find(int number) {
  auto& table = Table();
  const auto found = table.find(number);
  return found == table.end() ? nullptr : found->second.get();
}

int Install(int number, std::unique_ptr<FileRecord> record) {
  Table()[number] = std::move(record);
  return 1;
}

constexpr unsigned kOwnerWrite = 0200;

// Names taken by files that earlier runs left behind (a crash, a reused process id) are
// passed over; this many in a row means something else is wrong.
constexpr unsigned kTemporaryAttempts = 100;

unsigned next_temporary = 0;

// Ends a record's life: the waiting bytes are written, or for a replacement that was never
// committed the temporary file is removed, so that an earlier file of the final name is
// left as it was.
void Release(FileRecord& record) {
  OsFiles& os = CurrentOsFiles();
  if (record.replacement) {
    os.Close(record.handle);
    os.Remove(record.temporary_name);
    return;
  }
  FlushRecord(record);
  os.Close(record.handle);
}

}  // namespace

int OpenForReading(int number, const std::string& name) {
  CloseFile(number);
  if (number < 0) return 0;
  const OsHandle handle = CurrentOsFiles().OpenForReading(name);
  if (handle == kNoOsHandle) return 0;
  return Install(number, NewFileRecord(handle));
}

int CreateForWriting(int number, const std::string& name) {
  CloseFile(number);
  if (number < 0) return 0;
  OsFiles& os = CurrentOsFiles();
  OsHandle handle = os.CreateReadWrite(name);
  if (handle == kNoOsHandle) handle = os.TruncateForWriting(name);
  if (handle == kNoOsHandle) return 0;
  return Install(number, NewFileRecord(handle));
}

TextFormat DetectTextFormat(int number) {
  FileRecord* record = Find(number);
  return record == nullptr ? TextFormatAscii : DetectRecordFormat(*record);
}

bool AtEndOfFile(int number) {
  FileRecord* record = Find(number);
  return record == nullptr || RecordAtEnd(*record);
}

std::string ReadLine(int number, TextFormat format) {
  std::string line;
  AppendLine(number, format, line);
  return line;
}

void AppendLine(int number, TextFormat format, std::string& text) {
  FileRecord* record = Find(number);
  if (record != nullptr) AppendRecordLine(*record, format, text);
}

std::int64_t FileLength(int number) {
  const FileRecord* record = Find(number);
  return record == nullptr ? -1 : CurrentOsFiles().Length(record->handle);
}

bool ReadFailed(int number) {
  const FileRecord* record = Find(number);
  return record != nullptr && record->read_failed;
}

std::int64_t WriteText(int number, std::string_view text, TextFormat format) {
  FileRecord* record = Find(number);
  return record == nullptr ? 0 : WriteRecordText(*record, text, format);
}

void CloseFile(int number) {
  auto& table = Table();
  const auto found = table.find(number);
  if (found == table.end()) return;
  Release(*found->second);
  table.erase(found);
}

void CloseAllFiles() {
  auto& table = Table();
  for (auto& [number, record] : table) Release(*record);
  table.clear();
}

int CreateReplacement(int number, const std::string& name) {
  CloseFile(number);
  if (number < 0 || name.empty()) return 0;
  OsFiles& os = CurrentOsFiles();

  // The rename that commits the file ignores the mode of the file it replaces, so a
  // read-only output is refused here, as writing into it would be refused.
  OsFileStatus status;
  if (!os.LinkStatus(name, &status)) return 0;
  switch (status.kind) {
    case OsFileKind::Directory:
    case OsFileKind::Other:
      return 0;
    case OsFileKind::Regular:
      if ((status.permissions & kOwnerWrite) == 0) return 0;
      break;
    case OsFileKind::Missing:
    case OsFileKind::SymbolicLink:
      break;
  }

  std::string temporary;
  OsHandle handle = kNoOsHandle;
  for (unsigned attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    temporary = os.TemporaryName(name, next_temporary++);
    bool exists = false;
    handle = os.CreateNew(temporary, &exists);
    if (handle != kNoOsHandle || !exists) break;
  }
  if (handle == kNoOsHandle) return 0;

  // A replaced file keeps its permissions; a new one, or one that replaces a symbolic
  // link, has those every new file gets.
  if (status.kind == OsFileKind::Regular && !os.SetPermissions(handle, status.permissions)) {
    os.Close(handle);
    os.Remove(temporary);
    return 0;
  }

  auto record = NewFileRecord(handle);
  record->replacement = true;
  record->temporary_name = std::move(temporary);
  record->final_name = name;
  return Install(number, std::move(record));
}

bool CommitReplacement(int number) {
  auto& table = Table();
  const auto found = table.find(number);
  if (found == table.end()) return false;
  std::unique_ptr<FileRecord> record = std::move(found->second);
  table.erase(found);
  if (!record->replacement) {
    Release(*record);
    return false;
  }

  OsFiles& os = CurrentOsFiles();
  bool written = FlushRecord(*record) && !record->write_failed;
  // The data must be on the disk before the name points at it, or a crash soon after the
  // rename could leave an empty output where the earlier one stood.
  written = written && os.Sync(record->handle);
  written = os.Close(record->handle) && written;
  written = written && os.Rename(record->temporary_name, record->final_name);
  if (!written) {
    os.Remove(record->temporary_name);
    return false;
  }
  // The rename itself is made durable where the platform allows it; the output is complete
  // either way.
  os.SyncFolder(record->final_name);
  return true;
}

}  // namespace kurvolin
