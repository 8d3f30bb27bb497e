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

// A file is looked at as a whole: its stamp now and that of the file its name stands for
// now must both be the one it had when it was opened.
bool HeldStill(const FileRecord& record) {
  OsFiles& os = CurrentOsFiles();
  OsFileStamp now;
  OsFileStamp named;
  return os.Stamp(record.handle, &now) && now == record.opened &&
         os.NameStamp(record.name, &named) && named == record.opened;
}

}  // namespace

int InstallFileRecord(int number, std::unique_ptr<FileRecord> record) {
  Table()[number] = std::move(record);
  return 1;
}

std::unique_ptr<FileRecord> TakeFileRecord(int number) {
  auto& table = Table();
  const auto found = table.find(number);
  if (found == table.end()) return nullptr;
  std::unique_ptr<FileRecord> record = std::move(found->second);
  table.erase(found);
  return record;
}

// Ends a record's life: the waiting bytes are written, or for a replacement that was never
// committed the temporary file is removed, so that an earlier file of the final name is
// left as it was.
void ReleaseFileRecord(FileRecord& record) {
  if (record.replacement) {
    AbandonReplacement(record);
    return;
  }
  FlushRecord(record);
  CurrentOsFiles().Close(record.handle);
}

int OpenForReading(int number, const std::string& name) {
  CloseFile(number);
  if (number < 0) return 0;
  OsFiles& os = CurrentOsFiles();
  const OsHandle handle = os.OpenForReading(name);
  if (handle == kNoOsHandle) return 0;
  auto record = NewFileRecord(handle);
  record->watched = true;
  record->name = name;
  // Without a stamp nothing could show that the file changed meanwhile: it counts as a file
  // whose reading failed at once.
  if (!os.Stamp(handle, &record->opened)) record->read_failed = true;
  return InstallFileRecord(number, std::move(record));
}

int CreateForWriting(int number, const std::string& name) {
  CloseFile(number);
  if (number < 0) return 0;
  OsFiles& os = CurrentOsFiles();
  OsHandle handle = os.CreateReadWrite(name);
  if (handle == kNoOsHandle) handle = os.TruncateForWriting(name);
  if (handle == kNoOsHandle) return 0;
  return InstallFileRecord(number, NewFileRecord(handle));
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
  FileRecord* record = Find(number);
  if (record == nullptr) return false;
  if (!record->read_failed && record->watched && !HeldStill(*record)) record->read_failed = true;
  return record->read_failed;
}

unsigned FilePermissions(int number) {
  const FileRecord* record = Find(number);
  return record != nullptr && record->watched && !record->read_failed ? record->opened.permissions
                                                                      : kUsualPermissions;
}

std::int64_t WriteText(int number, std::string_view text, TextFormat format) {
  FileRecord* record = Find(number);
  return record == nullptr ? 0 : WriteRecordText(*record, text, format);
}

void CloseFile(int number) {
  auto& table = Table();
  const auto found = table.find(number);
  if (found == table.end()) return;
  ReleaseFileRecord(*found->second);
  table.erase(found);
}

void CloseAllFiles() {
  auto& table = Table();
  for (auto& [number, record] : table) ReleaseFileRecord(*record);
  table.clear();
}

}  // namespace kurvolin
