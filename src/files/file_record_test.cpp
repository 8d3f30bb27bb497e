// The buffer of one open file: its size changes no result, and the direction switches.
#include "files/file_record.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "files/os_file.hpp"
#include "testing/file_helpers.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

using namespace std::string_literals;

struct Fixture {
  const char* what;
  std::string bytes;
  TextFormat format;
  std::vector<std::string> lines;
};

std::string ReadRecordLine(FileRecord& record, TextFormat format) {
  std::string line;
  AppendRecordLine(record, format, line);
  return line;
}

std::string RepeatedPattern(std::size_t size) {
  std::string text(size, '\0');
  for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>('a' + i % 26);
  return text;
}

TEST(FileRecordTest, TheBufferSizeChangesNoResult) {
  const std::string long_line = RepeatedPattern(9000);
  // The first case packs the line ends close together, so with the small buffers a pair such as CR
  // LF can be split by a refill. A CR can only be told from a CR LF by what follows it, which may
  // not be in the buffer yet; in UTF-16 that look-ahead takes two bytes.
  const Fixture fixtures[] = {
      {"line ends",
       "A\r\nB\rC\nD\r\rE\0F\r\nG\n\rH"s,
       TextFormatAscii,
       {"A", "B", "C", "D", "", "E", "F", "G", "", "H"}},
      {"long lines",
       long_line + "\r" + long_line + "\r\n\r",
       TextFormatAscii,
       {long_line, long_line, ""}},
      {"UTF-8",
       "\xEF\xBB\xBF\xC3\xA4\xE2\x82\xAC\r\nx\xC3\r\n\xC2",
       TextFormatUtf8,
       {"\xE4?", "x", ""}},
      {"UTF-16",
       "\xFF\xFE"
       "a\0b\0\r\0c\0d\0\r\0\n\0e\0\n\0\r\0\r\0g\0\xAC\x20\r\0Z"s,
       TextFormatUtf16,
       {"ab", "cd", "e", "", "", "g\x80"}},
      {"UTF-16 odd end",
       "\xFF\xFE"
       "a\0\r\0\r\0Z"s,
       TextFormatUtf16,
       {"a", ""}},
      {"UTF-32 big-endian", "\0\0\xFE\xFF\0\0\0A"s, TextFormatUtf32Be, {"", "", "", "A"}},
  };
  TempFolder folder;
  const std::string name = folder / "fixture.plt";
  for (const Fixture& fixture : fixtures) {
    WriteWholeFile(name, fixture.bytes);
    // A capacity of 1 is raised to at least 2, which the check on record->capacity pins down. The
    // odd sizes let a two-byte UTF-16 unit begin in one refill and end in the next.
    for (const std::size_t capacity : {std::size_t{1}, std::size_t{2}, std::size_t{3},
                                       std::size_t{5}, std::size_t{7}, kFileBufferSize}) {
      const OsHandle handle = PlatformOsFiles().OpenForReading(name);
      ASSERT_NE(handle, kNoOsHandle);
      auto record = NewFileRecord(handle, capacity);
      EXPECT_GE(record->capacity, 2u);
      const TextFormat format = DetectRecordFormat(*record);
      std::vector<std::string> lines;
      // The limit of 100 ends the loop if the end is never reported, so that mistake shows as a
      // wrong list of lines and not as a hang.
      while (!RecordAtEnd(*record) && lines.size() < 100) {
        lines.push_back(ReadRecordLine(*record, format));
      }
      EXPECT_EQ(format, fixture.format) << fixture.what << ", buffer " << capacity;
      EXPECT_EQ(lines, fixture.lines) << fixture.what << ", buffer " << capacity;
      EXPECT_EQ(DetectRecordFormat(*record), TextFormatAscii);
      EXPECT_FALSE(record->read_failed);
      PlatformOsFiles().Close(handle);
    }
  }
}

// Reading AAAA and its LF leaves the reader at byte 5, so ZZ replaces bytes 5 and 6. The next line
// then starts at 7 and is BB, "!" replaces byte 10, and CCC remains. With the large buffer the
// first read takes in all 15 bytes, so the write has to go back over the read-ahead to land at
// byte 5.
TEST(FileRecordTest, WritingAfterReadingContinuesWhereTheReaderStands) {
  TempFolder folder;
  const std::string name = folder / "both.plt";
  const std::string before = "AAAA\nBBBB\nCCCC\n";
  OsFiles& os = PlatformOsFiles();
  for (const std::size_t capacity : {std::size_t{3}, kFileBufferSize}) {
    const OsHandle handle = os.CreateReadWrite(name);
    ASSERT_NE(handle, kNoOsHandle);
    ASSERT_EQ(os.Write(handle, before.data(), before.size()),
              static_cast<std::int64_t>(before.size()));
    ASSERT_EQ(os.Seek(handle, 0, OsSeekFrom::Start), 0);
    auto record = NewFileRecord(handle, capacity);
    EXPECT_EQ(ReadRecordLine(*record, TextFormatAscii), "AAAA");
    EXPECT_EQ(WriteRecordText(*record, "ZZ", TextFormatAscii), 2);
    EXPECT_EQ(ReadRecordLine(*record, TextFormatAscii), "BB");
    EXPECT_EQ(WriteRecordText(*record, "!", TextFormatAscii), 1);
    // Detection right after a write finds no mark here and must leave the reader at byte 11, or
    // the next line would not be CCC.
    EXPECT_EQ(DetectRecordFormat(*record), TextFormatAscii);
    EXPECT_EQ(ReadRecordLine(*record, TextFormatAscii), "CCC");
    EXPECT_TRUE(RecordAtEnd(*record));
    EXPECT_TRUE(FlushRecord(*record));
    EXPECT_FALSE(record->write_failed);
    EXPECT_TRUE(os.Close(handle));
    EXPECT_EQ(ReadWholeFile(name), "AAAA\nZZBB\n!CCC\n") << capacity;
  }
}

}  // namespace
}  // namespace kurvolin
