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

  // A replacement is written under `temporary_name` and moved onto `final_name` only when
  // it is committed.
  bool replacement = false;
  std::string temporary_name;
  std::string final_name;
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

}  // namespace kurvolin
