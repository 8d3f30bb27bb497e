// One open file with its buffer: the inside of the numbered file table, which keeps one
// record per open number. Only the file layer and its tests include this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "files/os_file.hpp"
#include "files/text_format.hpp"

namespace kurvolin {

inline constexpr std::size_t kFileBufferSize = 4096;

enum class BufferDirection { Reading, Writing };

struct FileRecord {
  FileRecord() = default;
  FileRecord(const FileRecord&) = delete;  // `buffer` may point into the record itself
  FileRecord& operator=(const FileRecord&) = delete;

  OsHandle handle = kNoOsHandle;

  // kFileBufferSize bytes, or the two of `spare` when memory could not be had: every read
  // and write then reaches the platform almost at once, with the same results. Two is the
  // least that still lets a 16-bit unit be put back.
  std::unique_ptr<char[]> storage;
  char spare[2] = {};
  char* buffer = spare;
  std::size_t capacity = sizeof spare;

  BufferDirection direction = BufferDirection::Reading;
  // Reading: the latest refill fills buffer[0, filled), and its last `unread` bytes are the
  // read-ahead not yet consumed, so a byte just taken is put back by counting it unread.
  std::size_t filled = 0;
  std::size_t unread = 0;
  // Writing: buffer[0, waiting) holds bytes the caller wrote that the platform has not got.
  std::size_t waiting = 0;

  // Once a read has failed the file ends there for good: a retry could only hand the caller
  // bytes that do not follow the ones it already has.
  bool read_failed = false;
  bool write_failed = false;

  // The platform position, as far as the record's own reads and seeks moved it.
  std::int64_t position = 0;

  // A file opened for reading must hold still until it is read: `opened` is its stamp at
  // the open, and it may yield no byte beyond the length it had then (a file without end
  // would otherwise be read until memory runs out). One byte more ends the reading as a
  // failed read.
  bool watched = false;
  std::string name;
  OsFileStamp opened;

  // A replacement is written under `temporary_name`, or without a name while that is empty,
  // and moved onto `final_name` with `final_permissions` only when it is committed.
  bool replacement = false;
  std::string temporary_name;
  std::string final_name;
  unsigned final_permissions = 0;
};

// A record for a handle just opened, in the reading direction with nothing buffered.
// `capacity` is for tests that show a smaller buffer changes no result.
std::unique_ptr<FileRecord> NewFileRecord(OsHandle handle, std::size_t capacity = kFileBufferSize);

TextFormat DetectRecordFormat(FileRecord& record);
bool RecordAtEnd(FileRecord& record);
// Appends the next line to `text`; on a line too long for the memory left, `text` is left
// as it was and the record counts as failed.
void AppendRecordLine(FileRecord& record, TextFormat format, std::string& text);
std::int64_t WriteRecordText(FileRecord& record, std::string_view text, TextFormat format);

// Hands the waiting bytes to the platform; false (and write_failed set) when it took not all.
bool FlushRecord(FileRecord& record);

// The numbered table's records, for the replacement that builds on the table.
int InstallFileRecord(int number, std::unique_ptr<FileRecord> record);
std::unique_ptr<FileRecord> TakeFileRecord(int number);
// Ends a record's life as CloseFile does.
void ReleaseFileRecord(FileRecord& record);
// Ends a replacement that was never committed: nothing of it stays on the disk.
void AbandonReplacement(FileRecord& record);

}  // namespace kurvolin
