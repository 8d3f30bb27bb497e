#include "files/file_record.hpp"

#include <cstring>
#include <new>
#include <string>

#include "files/latin1_utf8.hpp"

namespace kurvolin {

namespace {

constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kCr = 0x0D;
constexpr std::uint8_t kNul = 0x00;

// The three bytes that end a line, as bits, so that one test per byte finds them.
constexpr std::uint32_t kLineEndBits = (1u << kNul) | (1u << kLf) | (1u << kCr);

bool IsLineEnd(std::uint8_t byte) { return byte <= kCr && ((kLineEndBits >> byte) & 1u) != 0; }

// True when one of the eight bytes of `word` is zero (no false answers either way).
constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighs = 0x8080808080808080u;
bool HasZeroByte(std::uint64_t word) { return ((word - kOnes) & ~word & kHighs) != 0; }

// Line ends are rare in a plot, so the search looks at eight bytes at a time and only
// then finds the byte within them.
std::size_t FindLineEnd(const char* bytes, std::size_t size) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    if (HasZeroByte(word) || HasZeroByte(word ^ (kOnes * kLf)) ||
        HasZeroByte(word ^ (kOnes * kCr))) {
      break;
    }
  }
  for (; i < size; ++i) {
    if (IsLineEnd(static_cast<std::uint8_t>(bytes[i]))) return i;
  }
  return size;
}

// Reads into buffer[keep, capacity) behind `keep` bytes that stay unread, and makes that
// the latest refill. False at the end of the file and after a failed read.
bool RefillBehind(FileRecord& record, std::size_t keep) {
  if (record.read_failed) return false;
  std::size_t room = record.capacity - keep;
  if (record.watched) {
    const std::int64_t left = record.opened.size + 1 - record.position;
    if (left <= 0) {
      record.read_failed = true;
      return false;
    }
    if (static_cast<std::uint64_t>(left) < room) room = static_cast<std::size_t>(left);
  }
  const std::int64_t got = CurrentOsFiles().Read(record.handle, record.buffer + keep, room);
  if (got < 0) record.read_failed = true;
  if (got <= 0) return false;
  record.position += got;
  if (record.watched && record.position > record.opened.size) {
    // The file grew while it was read: what it holds now is not what was opened.
    record.read_failed = true;
    return false;
  }
  record.filled = keep + static_cast<std::size_t>(got);
  record.unread = record.filled;
  return true;
}

bool Refill(FileRecord& record) {
  record.filled = record.unread = 0;
  return RefillBehind(record, 0);
}

const char* NextUnread(const FileRecord& record) {
  return record.buffer + (record.filled - record.unread);
}

// Hands bytes to the platform until it took them all; the count it took.
std::int64_t WriteAll(FileRecord& record, const char* bytes, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const std::int64_t put = CurrentOsFiles().Write(record.handle, bytes + done, size - done);
    if (put <= 0) {
      // A write that takes nothing and reports no error would otherwise be asked forever.
      record.write_failed = true;
      break;
    }
    done += static_cast<std::size_t>(put);
  }
  return static_cast<std::int64_t>(done);
}

void SwitchToReading(FileRecord& record) {
  if (record.direction == BufferDirection::Reading) return;
  FlushRecord(record);
  record.direction = BufferDirection::Reading;
  record.filled = record.unread = 0;
}

// The read-ahead is dropped and the platform moved back to where the caller stands, so
// that the bytes land right behind the last one consumed.
bool SwitchToWriting(FileRecord& record) {
  if (record.direction == BufferDirection::Writing) return true;
  if (record.unread > 0) {
    const std::int64_t position = CurrentOsFiles().Seek(
        record.handle, -static_cast<std::int64_t>(record.unread), OsSeekFrom::Current);
    if (position < 0) {
      record.write_failed = true;
      return false;
    }
    record.position = position;
  }
  record.filled = record.unread = 0;
  record.direction = BufferDirection::Writing;
  record.waiting = 0;
  return true;
}

bool TakeByte(FileRecord& record, std::uint8_t* byte) {
  if (record.unread == 0 && !Refill(record)) return false;
  *byte = static_cast<std::uint8_t>(*NextUnread(record));
  --record.unread;
  return true;
}

// A 16-bit little-endian unit. A single byte left at the end of the file is consumed and
// dropped.
bool TakeUnit(FileRecord& record, char16_t* unit) {
  if (record.unread == 0 && !Refill(record)) return false;
  if (record.unread == 1) {
    // The unit's second byte lies beyond this refill. Its first moves to the front, so
    // that both stand in the next refill and the unit can still be put back whole.
    record.buffer[0] = record.buffer[record.filled - 1];
    if (!RefillBehind(record, 1)) {
      record.filled = record.unread = 0;
      return false;
    }
  }
  const auto* bytes = reinterpret_cast<const unsigned char*>(NextUnread(record));
  *unit = static_cast<char16_t>(bytes[0] | (bytes[1] << 8));
  record.unread -= 2;
  return true;
}

void AppendByteLine(FileRecord& record, std::string& line) {
  for (;;) {
    if (record.unread == 0 && !Refill(record)) break;
    // Whole runs up to the next line end go into the line at once: a plot is often one
    // line of many kilobytes, and a single line may be far larger.
    const char* run = NextUnread(record);
    const std::size_t length = FindLineEnd(run, record.unread);
    line.append(run, length);
    record.unread -= length;
    if (record.unread == 0) continue;
    const auto end = static_cast<std::uint8_t>(run[length]);
    --record.unread;
    std::uint8_t next;
    if (end == kCr && TakeByte(record, &next) && next != kLf) ++record.unread;
    break;
  }
}

std::u16string ReadUnitLine(FileRecord& record) {
  std::u16string line;
  char16_t unit;
  while (TakeUnit(record, &unit)) {
    if (unit == kLf || unit == kNul) break;
    if (unit == kCr) {
      char16_t next;
      if (TakeUnit(record, &next) && next != kLf) record.unread += 2;
      break;
    }
    line += unit;
  }
  return line;
}

std::string UnitsAsBytes(const std::u16string& units) {
  std::string bytes(units.size() * 2, '\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    bytes[2 * i] = static_cast<char>(units[i] & 0xFF);
    bytes[2 * i + 1] = static_cast<char>(units[i] >> 8);
  }
  return bytes;
}

std::int64_t WriteBytes(FileRecord& record, std::string_view bytes) {
  if (!SwitchToWriting(record)) return 0;
  const std::size_t size = bytes.size();
  if (size < record.capacity - record.waiting) {
    std::memcpy(record.buffer + record.waiting, bytes.data(), size);
    record.waiting += size;
    return static_cast<std::int64_t>(size);
  }
  FlushRecord(record);
  if (size >= record.capacity) return WriteAll(record, bytes.data(), size);
  std::memcpy(record.buffer, bytes.data(), size);
  record.waiting = size;
  return static_cast<std::int64_t>(size);
}

// The byte-order marks, in the order they are tried: FF FE 00 00 must win over FF FE.
struct ByteOrderMark {
  TextFormat format;
  std::size_t length;
  unsigned char bytes[4];
};
constexpr ByteOrderMark kMarks[] = {
    {TextFormatUtf32, 4, {0xFF, 0xFE, 0x00, 0x00}},   {TextFormatUtf16, 2, {0xFF, 0xFE}},
    {TextFormatUtf8, 3, {0xEF, 0xBB, 0xBF}},          {TextFormatUtf16Be, 2, {0xFE, 0xFF}},
    {TextFormatUtf32Be, 4, {0x00, 0x00, 0xFE, 0xFF}},
};

}  // namespace

std::unique_ptr<FileRecord> NewFileRecord(OsHandle handle, std::size_t capacity) {
  auto record = std::make_unique<FileRecord>();
  record->handle = handle;
  if (capacity > sizeof record->spare) {
    record->storage.reset(new (std::nothrow) char[capacity]);
    if (record->storage) {
      record->buffer = record->storage.get();
      record->capacity = capacity;
    }
  }
  return record;
}

bool FlushRecord(FileRecord& record) {
  if (record.direction != BufferDirection::Writing || record.waiting == 0) return true;
  const std::size_t size = record.waiting;
  record.waiting = 0;
  return WriteAll(record, record.buffer, size) == static_cast<std::int64_t>(size);
}

TextFormat DetectRecordFormat(FileRecord& record) {
  SwitchToReading(record);
  const std::int64_t platform = CurrentOsFiles().Seek(record.handle, 0, OsSeekFrom::Current);
  if (platform < 0) {
    record.read_failed = true;
    record.filled = record.unread = 0;
    return TextFormatAscii;
  }
  record.position = platform;
  const std::int64_t start = platform - static_cast<std::int64_t>(record.unread);
  unsigned char head[4];
  std::size_t got = 0;
  while (got < sizeof head && TakeByte(record, &head[got])) ++got;

  TextFormat format = TextFormatAscii;
  std::size_t skip = 0;
  for (const ByteOrderMark& mark : kMarks) {
    if (got >= mark.length && std::memcmp(head, mark.bytes, mark.length) == 0) {
      format = mark.format;
      skip = mark.length;
      break;
    }
  }
  // The bytes looked at may span two refills, so they cannot all be put back: the
  // read-ahead is dropped and the platform set to the first byte behind the mark (or back
  // to where the caller stood), and the next read refills from there.
  record.filled = record.unread = 0;
  const std::int64_t position = CurrentOsFiles().Seek(
      record.handle, start + static_cast<std::int64_t>(skip), OsSeekFrom::Start);
  if (position < 0) {
    record.read_failed = true;
  } else {
    record.position = position;
  }
  return format;
}

bool RecordAtEnd(FileRecord& record) {
  SwitchToReading(record);
  return record.unread == 0 && !Refill(record);
}

void AppendRecordLine(FileRecord& record, TextFormat format, std::string& text) {
  SwitchToReading(record);
  const std::size_t before = text.size();
  try {
    switch (format) {
      case TextFormatUtf8: {
        std::string bytes;
        AppendByteLine(record, bytes);
        text += Utf8LineToLatin1(bytes);
        return;
      }
      case TextFormatUtf16:
        text += CurrentOsFiles().UnitsToCodePage(ReadUnitLine(record));
        return;
      case TextFormatAscii:
      case TextFormatUtf16Be:
      case TextFormatUtf32:
      case TextFormatUtf32Be:
        break;
    }
    AppendByteLine(record, text);
  } catch (const std::bad_alloc&) {
    // A line too long for the memory left: the caller gets no line and learns that the
    // file could not be read to its end.
    text.resize(before);
    record.read_failed = true;
    record.filled = record.unread = 0;
  }
}

std::int64_t WriteRecordText(FileRecord& record, std::string_view text, TextFormat format) {
  if (text.empty()) return 0;
  switch (format) {
    case TextFormatUtf8:
      return WriteBytes(record, Latin1ToUtf8(text));
    case TextFormatUtf16:
      return WriteBytes(record, UnitsAsBytes(CurrentOsFiles().CodePageToUnits(text)));
    case TextFormatAscii:
    case TextFormatUtf16Be:
    case TextFormatUtf32:
    case TextFormatUtf32Be:
      break;
  }
  return WriteBytes(record, text);
}

}  // namespace kurvolin
