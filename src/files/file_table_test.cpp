/*
 * Runs the numbered file table against real files in a temporary folder and compares lines,
 * formats, byte counts and sizes on disk with expected values. Whole-file reading goes through
 * ReadAll, which keeps the order the table needs: detect, read lines, ask for failure, close.
 * Where a platform call has to fail, be cut short or be recorded, a test puts its own OsFiles in
 * place with ScopedOsFiles before it opens the file. The table is one object for the whole
 * process, so the fixture empties it after each test.
 */
#include "files/file_table.hpp"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/faulty_os_files.hpp"
#include "testing/file_helpers.hpp"
#include "testing/platform_skips.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

using namespace std::string_literals;

constexpr int kIn = 1;
constexpr int kOut = 4;

class FileTableTest : public testing::Test {
 protected:
  // Runs after the test's local objects are gone but before folder_ is destroyed, so files are
  // closed while their folder still exists. Without it a number left open would still be taken
  // when the next test starts.
  void TearDown() override { CloseAllFiles(); }

  std::string Fixture(const std::string& file, const std::string& bytes) {
    const std::string name = folder_ / file;
    WriteWholeFile(name, bytes);
    return name;
  }

  // Asks the platform by name, not the table, so bytes still waiting in a write buffer are not
  // counted. Tests use this to see when the buffer is written out. A name that cannot be looked up
  // gives -1, which no real size equals.
  off_t SizeOf(const std::string& name) {
    struct stat info;
    if (::stat(name.c_str(), &info) != 0) return -1;
    return info.st_size;
  }

  TempFolder folder_;
};

// What a file reads as in the order the repair uses: the mark, every line, and the format
// a second detection at the end finds.
struct Reading {
  TextFormat format = TextFormatAscii;
  std::vector<std::string> lines;
  TextFormat format_at_end = TextFormatAscii;
  bool failed = false;
};

// Detection comes first because it skips the mark, which would otherwise be read as part of the
// first line. The open is checked with EXPECT_NE because an ASSERT macro cannot be used in a
// function that returns a value; if it fails, the free number counts as at its end and the loop
// does not run.
Reading ReadAll(const std::string& name) {
  Reading reading;
  EXPECT_NE(OpenForReading(kIn, name), 0) << name;
  reading.format = DetectTextFormat(kIn);
  while (!AtEndOfFile(kIn)) {
    reading.lines.push_back(ReadLine(kIn, reading.format));
    if (reading.lines.size() > 100000) break;  // a reader that never ends
  }
  reading.format_at_end = DetectTextFormat(kIn);
  // Asked after the last line, so that a change made during reading is noticed too, and before
  // CloseFile, since a free number answers false.
  reading.failed = ReadFailed(kIn);
  CloseFile(kIn);
  return reading;
}

struct ReadCase {
  const char* what;
  // Cases that contain NUL bytes are written with the s suffix; a plain literal would be cut at
  // its first NUL when converted to a string.
  std::string bytes;
  TextFormat format;
  std::vector<std::string> lines;
};

// Characters without an 8-bit form become "?", but the euro sign depends on the encoding: E2 82 AC
// in UTF-8 gives "?", while AC 20 in UTF-16 gives 80. A UTF-8 lead byte followed by an ordinary
// character gives "?" and keeps that character, whereas one cut off by a line end leaves nothing.
// Big-endian UTF-16 and both UTF-32 forms are recognised but read byte by byte, so each NUL ends a
// line: 00 41 00 42 gives "", "A", "B".
const ReadCase kReadCases[] = {
    {"empty file", "", TextFormatAscii, {}},
    {"CR LF", "AB\r\nCD\r\n", TextFormatAscii, {"AB", "CD"}},
    {"LF", "AB\nCD\n", TextFormatAscii, {"AB", "CD"}},
    {"CR", "AB\rCD\r", TextFormatAscii, {"AB", "CD"}},
    {"CR only, the last adds no line", "P\rQ\rR\r", TextFormatAscii, {"P", "Q", "R"}},
    {"LF CR is a line end and an empty line", "A\n\rB", TextFormatAscii, {"A", "", "B"}},
    {"CR CR", "A\r\rB", TextFormatAscii, {"A", "", "B"}},
    {"mixed", "A\r\nB\nC\rD\r\n", TextFormatAscii, {"A", "B", "C", "D"}},
    {"no line end at the end", "A\r\nB", TextFormatAscii, {"A", "B"}},
    {"a lone CR", "\r", TextFormatAscii, {""}},
    {"NUL inside a line", "AB\0CD\r\n"s, TextFormatAscii, {"AB", "CD"}},
    {"CR then NUL", "A\r\0B"s, TextFormatAscii, {"A", "", "B"}},
    {"only NUL bytes", "\0\0\0"s, TextFormatAscii, {"", "", ""}},
    {"8-bit bytes stay", "\xB0\xFF\x80\x03LB\x08", TextFormatAscii, {"\xB0\xFF\x80\x03LB\x08"}},
    {"UTF-8",
     "\xEF\xBB\xBF"
     "A\xC3\xA4\r\n\xC2\xB0\xE2\x82\xAC"
     "B",
     TextFormatUtf8,
     {"A\xE4", "\xB0?B"}},
    {"UTF-8 lead byte cut off by the line end",
     "\xEF\xBB\xBF"
     "a\xC3\nb\xE2\x82\r\nc",
     TextFormatUtf8,
     {"a", "b", "c"}},
    {"UTF-8 invalid bytes",
     "\xEF\xBB\xBF\x80\xFF"
     "A\xC3"
     "B",
     TextFormatUtf8,
     {"A?B"}},
    {"UTF-8 mark only", "\xEF\xBB\xBF", TextFormatUtf8, {}},
    {"UTF-16",
     "\xFF\xFE"
     "A\0\xE4\0\r\0\n\0\xAC\x20\0\x01=\xD8\0\xDE\0\xD8"
     "B\0\n\0C\0"s,
     TextFormatUtf16,
     {"A\xE4", "\x80???B", "C"}},
    {"UTF-16 LF, CR and NUL",
     "\xFF\xFE"
     "P\0\r\0Q\0\n\0\r\0R\0\0\0S\0"s,
     TextFormatUtf16,
     {"P", "Q", "", "R", "S"}},
    {"UTF-16 CR only",
     "\xFF\xFE"
     "P\0\r\0Q\0\r\0R\0\r\0"s,
     TextFormatUtf16,
     {"P", "Q", "R"}},
    {"UTF-16 odd trailing byte",
     "\xFF\xFE"
     "A\0B\0C"s,
     TextFormatUtf16,
     {"AB"}},
    {"UTF-16 odd byte behind a CR",
     "\xFF\xFE"
     "A\0\r\0C"s,
     TextFormatUtf16,
     {"A"}},
    {"UTF-16 mark and one byte", "\xFF\xFE\0"s, TextFormatUtf16, {""}},
    {"UTF-16 a byte 0D is no CR", "\xFF\xFE\x0D\x01\x0A\x01"s, TextFormatUtf16, {"??"}},
    {"UTF-16 big-endian read as bytes", "\xFE\xFF\0A\0B"s, TextFormatUtf16Be, {"", "A", "B"}},
    {"UTF-32",
     "\xFF\xFE\0\0"
     "A\0\0\0"s,
     TextFormatUtf32,
     {"A", "", ""}},
    {"UTF-32 big-endian", "\0\0\xFE\xFF\0\0\0A"s, TextFormatUtf32Be, {"", "", "", "A"}},
    {"half a UTF-8 mark", "\xEF\xBB", TextFormatAscii, {"\xEF\xBB"}},
    {"half a UTF-32 big-endian mark", "\0\0\xFE"s, TextFormatAscii, {"", "", "\xFE"}},
    {"a UTF-16 mark only", "\xFE\xFF", TextFormatUtf16Be, {}},
};

// All cases share one file name, which works because ReadAll closes the file before the next case
// rewrites it. A second detection at the end must find no mark, whatever the first one found.
TEST_F(FileTableTest, ReadsEveryEncodingAndLineEnd) {
  for (const ReadCase& c : kReadCases) {
    const Reading reading = ReadAll(Fixture("case.plt", c.bytes));
    EXPECT_EQ(reading.format, c.format) << c.what;
    EXPECT_EQ(reading.lines, c.lines) << c.what;
    EXPECT_EQ(reading.format_at_end, TextFormatAscii) << c.what;
    EXPECT_FALSE(reading.failed) << c.what;
  }
}

TEST_F(FileTableTest, FindsALineEndAtAnyPlace) {
  // Bytes that differ from a line end only in their top bit end nothing.
  const std::string filler = "x\x8A\x8D\x80\xFFy\x0B\x0C\x01";
  // Lengths 0 to 19 run through the nine filler bytes twice and one further, so the line end is
  // tried at each of the first 20 offsets and behind each filler byte.
  for (const char end : {'\n', '\r', '\0'}) {
    for (std::size_t length = 0; length < 20; ++length) {
      std::string line;
      while (line.size() < length) line += filler[line.size() % filler.size()];
      // The second copy starts with x, or with z when the length is 0, so a CR is never followed
      // by an LF here. Reading it back shows that the reader went on exactly one byte behind the
      // line end.
      const std::string name = Fixture("at.plt", line + end + line + "z");
      ASSERT_NE(OpenForReading(kIn, name), 0);
      EXPECT_EQ(ReadLine(kIn, TextFormatAscii), line) << int{end} << " after " << length;
      EXPECT_EQ(ReadLine(kIn, TextFormatAscii), line + "z") << int{end} << " after " << length;
      EXPECT_TRUE(AtEndOfFile(kIn));
      // Windows lets no one rewrite a file that this program holds open for reading.
      CloseFile(kIn);
    }
  }
}

TEST_F(FileTableTest, EmptyFileIsAtItsEndAtOnce) {
  ASSERT_NE(OpenForReading(kIn, Fixture("empty.plt", "")), 0);
  EXPECT_TRUE(AtEndOfFile(kIn));
  EXPECT_EQ(DetectTextFormat(kIn), TextFormatAscii);
  EXPECT_TRUE(AtEndOfFile(kIn));
  EXPECT_EQ(ReadLine(kIn, TextFormatAscii), "");
}

// Finding out whether a byte is left may need a read from the file, but that byte has to stay
// unread. If the first two calls used up any of the mark, detection would no longer answer UTF-8.
TEST_F(FileTableTest, AtEndOfFileConsumesNothing) {
  ASSERT_NE(OpenForReading(kIn, Fixture("two.plt", "\xEF\xBB\xBFXY")), 0);
  EXPECT_FALSE(AtEndOfFile(kIn));
  EXPECT_FALSE(AtEndOfFile(kIn));
  EXPECT_EQ(DetectTextFormat(kIn), TextFormatUtf8);
  EXPECT_FALSE(AtEndOfFile(kIn));
  EXPECT_EQ(ReadLine(kIn, TextFormatUtf8), "XY");
  EXPECT_TRUE(AtEndOfFile(kIn));
}

TEST_F(FileTableTest, LinesLongerThanTheBufferComeWhole) {
  // Line ends just before, on and just behind the buffer's edge, and a CR at the last byte
  // of one refill with its LF (or the next line) in the following one.
  std::string line(10000, 'x');
  for (std::size_t i = 0; i < line.size(); ++i) line[i] = static_cast<char>('a' + i % 26);
  // The first line is 4095 bytes long, so its CR is byte 4095, the last of the first 4096, and Q
  // opens the next block. The 10000-byte line is longer than two buffers and has to be put
  // together from several refills.
  const std::vector<std::string> lines = {line.substr(0, 4095), "Q", line, line.substr(0, 4094),
                                          "tail"};
  const std::string bytes =
      lines[0] + "\r" + lines[1] + "\n" + lines[2] + "\r\n" + lines[3] + "\r\n" + lines[4];
  EXPECT_EQ(ReadAll(Fixture("long.plt", bytes)).lines, lines);
  // The CR is the last byte of the first 4096 and its LF the first byte behind them. If the two
  // were not joined across the refill, an empty line would appear between the long line and B.
  EXPECT_EQ(ReadAll(Fixture("crlf.plt", std::string(4095, 'a') + "\r\nB")).lines,
            (std::vector<std::string>{std::string(4095, 'a'), "B"}));
}

TEST_F(FileTableTest, AVeryLongSingleLineComesWhole) {
  std::string line(3 << 20, '\0');
  for (std::size_t i = 0; i < line.size(); ++i) line[i] = static_cast<char>('0' + i % 10);
  const Reading reading = ReadAll(Fixture("one.plt", line + "\r\n"));
  ASSERT_EQ(reading.lines.size(), 1u);
  // Compared inside EXPECT_TRUE because a failing EXPECT_EQ would print both strings of three
  // megabytes.
  EXPECT_TRUE(reading.lines[0] == line);
}

TEST_F(FileTableTest, AppendLineGathersLinesIntoOneText) {
  const std::string bytes =
      "\xEF\xBB\xBF"
      "A\xC3\xA4\r\nBB\rC";
  ASSERT_NE(OpenForReading(kIn, Fixture("gather.plt", bytes)), 0);
  // The length counts raw bytes: 12 here, with the three of the mark and the line ends included,
  // although only six characters of text come out. Asking for it must not move the reader, since
  // detection still has to find the mark.
  EXPECT_EQ(FileLength(kIn), static_cast<std::int64_t>(bytes.size()));
  const TextFormat format = DetectTextFormat(kIn);
  std::string text = "head|";
  while (!AtEndOfFile(kIn)) {
    AppendLine(kIn, format, text);
    text += '|';
  }
  EXPECT_EQ(text, "head|A\xE4|BB|C|");
  EXPECT_EQ(FileLength(kOut), -1);
}

// Records the size of every read it passes on.
class ReadSizes : public FaultyOsFiles {
 public:
  std::int64_t Read(OsHandle handle, char* bytes, std::size_t size) override {
    // Notes the size asked for, not the number of bytes that came back, so the list shows how the
    // reader plans its requests.
    sizes.push_back(size);
    return FaultyOsFiles::Read(handle, bytes, size);
  }
  std::vector<std::size_t> sizes;
};

// After the first 4096 bytes, 907 of the 5003 are left, and one more is asked for: 908. That read
// returns 907, so the last one asks for a single byte and gets none. The test leaves out
// detection, whose own reads would appear in the list.
TEST_F(FileTableTest, ReadsTheFile4096BytesAtATime) {
  const std::string name = Fixture("sizes.plt", std::string(5000, 'a') + "\n" + "b\n");
  ReadSizes os;
  // The scope has to begin before the open, so that every read of this file passes through os.
  // Declared after os, it is also destroyed first and never outlives the object it refers to.
  ScopedOsFiles scope(os);
  ASSERT_NE(OpenForReading(kIn, name), 0);
  EXPECT_EQ(ReadLine(kIn, TextFormatAscii).size(), 5000u);
  EXPECT_EQ(ReadLine(kIn, TextFormatAscii), "b");
  EXPECT_TRUE(AtEndOfFile(kIn));
  // A file held still yields no more than its length at the open: the reads ask for no
  // more than one byte beyond it, which shows the end, or that the file grew.
  // The file holds 5003 bytes.
  EXPECT_EQ(os.sizes, (std::vector<std::size_t>{4096, 908, 1}));
  EXPECT_FALSE(ReadFailed(kIn));
}

TEST_F(FileTableTest, AFailedReadEndsTheLineAndIsReported) {
  const std::string name = Fixture("fail.plt", std::string(10000, 'a') + "\nmore\n");
  FaultyOsFiles os;
  // The first read delivers 4096 bytes and the second fails inside the 10000-byte line. What was
  // gathered so far is still returned as a line, so only ReadFailed tells it from a complete one.
  os.FailNth(OsCall::Read, 2);
  ScopedOsFiles scope(os);
  ASSERT_NE(OpenForReading(kIn, name), 0);
  EXPECT_FALSE(ReadFailed(kIn));
  EXPECT_EQ(ReadLine(kIn, TextFormatAscii), std::string(4096, 'a'));
  EXPECT_TRUE(ReadFailed(kIn));
  // The rest is never asked for: it would not follow the bytes already handed over.
  const int reads = os.Calls(OsCall::Read);
  EXPECT_TRUE(AtEndOfFile(kIn));
  EXPECT_EQ(ReadLine(kIn, TextFormatAscii), "");
  EXPECT_EQ(os.Calls(OsCall::Read), reads);
  CloseFile(kIn);
  // The failure belongs to the record, not to the number: once the file is closed, the number is
  // free and reports none.
  EXPECT_FALSE(ReadFailed(kIn));
}

// The file starts with a UTF-16 mark, but with no byte delivered detection falls back to ASCII and
// no line comes. Only the failure flag separates this from an empty file.
TEST_F(FileTableTest, AFailedReadAtTheStartLooksLikeAnEmptyFile) {
  const std::string name = Fixture("fail.plt",
                                   "\xFF\xFE"
                                   "A\0"s);
  FaultyOsFiles os;
  os.FailNth(OsCall::Read, 1);
  ScopedOsFiles scope(os);
  const Reading reading = ReadAll(name);
  EXPECT_EQ(reading.format, TextFormatAscii);
  EXPECT_TRUE(reading.lines.empty());
  EXPECT_TRUE(reading.failed);
}

TEST_F(FileTableTest, AFailedSeekWhileDetectingIsAReadFailure) {
  const std::string name = Fixture("seek.plt",
                                   "\xEF\xBB\xBF"
                                   "abc");
  // Detection seeks at least twice, since failing either the first or the second call must be
  // reported. After a failed seek the reader's place is no longer certain, so the file counts as
  // ended. Each open also closes the file left under the number by the round before.
  for (int nth = 1; nth <= 2; ++nth) {
    FaultyOsFiles os;
    os.FailNth(OsCall::Seek, nth);
    ScopedOsFiles scope(os);
    ASSERT_NE(OpenForReading(kIn, name), 0);
    DetectTextFormat(kIn);
    EXPECT_TRUE(ReadFailed(kIn)) << nth;
    EXPECT_TRUE(AtEndOfFile(kIn)) << nth;
  }
}

// Each name is refused, and the file held under the number before is closed all the same,
// leaving the number free.
void ExpectRefusedForReading(const std::vector<std::string>& names, const std::string& held) {
  for (const std::string& name : names) {
    ASSERT_NE(CreateForWriting(kIn, held), 0);
    EXPECT_EQ(OpenForReading(kIn, name), 0) << name;
    // A write of one byte would return 1 if the earlier file were still held under the number, so
    // 0 shows that it was closed although the new open was refused.
    EXPECT_EQ(WriteText(kIn, "x", TextFormatAscii), 0) << name;
    EXPECT_TRUE(AtEndOfFile(kIn));
  }
}

TEST_F(FileTableTest, OnlyFilesThatExistOpenForReading) {
  const std::string plain = Fixture("plain.plt", "x\n");
  const std::string sub = folder_ / "sub.plt";
  ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
  // The last name holds a NUL behind the path of a file that exists. Passed on as a C string it
  // would end at that NUL and open plain.plt, so it has to be refused by its full length.
  ExpectRefusedForReading({sub, folder_ / "missing.plt", "", plain + "\0x"s}, folder_ / "held.plt");
  EXPECT_NE(OpenForReading(kIn, plain), 0);
  EXPECT_EQ(ReadLine(kIn, TextFormatAscii), "x");
}

// What counts is the file a link leads to: the link to a FIFO is refused like the FIFO itself, and
// the link to a regular file opens. By default, opening a FIFO for reading waits for a writer, so
// a wrong answer here could hang the test.
TEST_F(FileTableTest, OnlyRegularFilesOpenForReading) {
  KURVOLIN_SKIP_UNLESS_POSIX("FIFOs and symbolic links");
  const std::string plain = Fixture("plain.plt", "x\n");
  const std::string fifo = folder_ / "fifo.plt";
  const std::string link_to_fifo = folder_ / "link-fifo.plt";
  const std::string link_to_plain = folder_ / "link-plain.plt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::symlink(fifo.c_str(), link_to_fifo.c_str()), 0);
  ASSERT_EQ(::symlink(plain.c_str(), link_to_plain.c_str()), 0);
  ExpectRefusedForReading({fifo, link_to_fifo}, folder_ / "held.plt");
  EXPECT_NE(OpenForReading(kIn, link_to_plain), 0);
  EXPECT_EQ(ReadLine(kIn, TextFormatAscii), "x");
}

// A device may act on being opened, and reading one may never end.
TEST_F(FileTableTest, NoDeviceOpensForReading) {
  KURVOLIN_SKIP_UNLESS_POSIX("device nodes");
  const std::string device = folder_ / "null.plt";
  // The condition also does the work: mknod makes the node the test needs, and the test is skipped
  // if that call fails.
  KURVOLIN_SKIP_UNLESS(::mknod(device.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0,
                       "making a device node needs privilege");
  ExpectRefusedForReading({device}, folder_ / "held.plt");
}

TEST_F(FileTableTest, ANumberNotOpenDoesNothing) {
  EXPECT_EQ(ReadLine(7, TextFormatAscii), "");
  EXPECT_EQ(WriteText(7, "abc", TextFormatAscii), 0);
  EXPECT_EQ(DetectTextFormat(7), TextFormatAscii);
  EXPECT_TRUE(AtEndOfFile(7));
  EXPECT_FALSE(ReadFailed(7));
  CloseFile(7);
  // The file is written first, so the negative number is the only reason left for the refusal.
  EXPECT_EQ(OpenForReading(-1, Fixture("a.plt", "a")), 0);
  EXPECT_EQ(CreateForWriting(-1, folder_ / "b.plt"), 0);
}

// The largest int works as a number because the table is a map; one indexed by number would need
// room for every number below it.
TEST_F(FileTableTest, HighNumbersWork) {
  const std::string name = folder_ / "high.plt";
  ASSERT_NE(CreateForWriting(2147483647, name), 0);
  EXPECT_EQ(WriteText(2147483647, "high", TextFormatAscii), 4);
  CloseAllFiles();
  EXPECT_EQ(ReadWholeFile(name), "high");
}

TEST_F(FileTableTest, ReopeningANumberClosesItsFileFirst) {
  const std::string first = folder_ / "first.plt";
  const std::string second = folder_ / "second.plt";
  ASSERT_NE(CreateForWriting(kOut, first), 0);
  EXPECT_EQ(WriteText(kOut, "waiting", TextFormatAscii), 7);
  // The seven bytes are counted as handed over but still wait in the buffer, so the file is empty
  // on disk until the next open under this number closes it.
  EXPECT_EQ(SizeOf(first), 0);
  ASSERT_NE(CreateForWriting(kOut, second), 0);
  EXPECT_EQ(ReadWholeFile(first), "waiting");
  EXPECT_EQ(WriteText(kOut, "two", TextFormatAscii), 3);
  ASSERT_NE(OpenForReading(kOut, first), 0);
  EXPECT_EQ(ReadWholeFile(second), "two");
  EXPECT_EQ(ReadLine(kOut, TextFormatAscii), "waiting");
  CloseFile(kOut);
  // Opening the file again gives a new record that starts at byte 0, so the same line is read a
  // second time.
  ASSERT_NE(OpenForReading(kOut, first), 0);
  EXPECT_EQ(ReadLine(kOut, TextFormatAscii), "waiting");
}

TEST_F(FileTableTest, CloseAllFilesWritesEveryFile) {
  const std::string names[] = {folder_ / "a.plt", folder_ / "b.plt", folder_ / "c.plt"};
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(CreateForWriting(i * 10, names[i]), 0);
    WriteText(i * 10, std::string(1, static_cast<char>('a' + i)), TextFormatAscii);
  }
  CloseAllFiles();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ReadWholeFile(names[i]), std::string(1, 'a' + i));
  // Number 0 was in use a moment ago; a result of 0 shows that the table was emptied and not only
  // flushed.
  EXPECT_EQ(WriteText(0, "x", TextFormatAscii), 0);
}

TEST_F(FileTableTest, CreatingReplacesTheWholeContent) {
  const std::string name = Fixture("old.plt", "an old and longer content");
  ASSERT_NE(CreateForWriting(kOut, name), 0);
  // The old content goes at the open and not at the close, before a single new byte is written.
  EXPECT_EQ(SizeOf(name), 0);
  WriteText(kOut, "new", TextFormatAscii);
  CloseFile(kOut);
  EXPECT_EQ(ReadWholeFile(name), "new");
}

TEST_F(FileTableTest, AnEmptyWriteLeavesAnEmptyFile) {
  const std::string name = Fixture("old.plt", "old");
  ASSERT_NE(CreateForWriting(kOut, name), 0);
  // Here 0 means that there was nothing to write, not that the write failed.
  EXPECT_EQ(WriteText(kOut, "", TextFormatAscii), 0);
  CloseFile(kOut);
  EXPECT_EQ(SizeOf(name), 0);
}

TEST_F(FileTableTest, CreatingFallsBackToTruncatingAnExistingFile) {
  const std::string name = Fixture("old.plt", "old content");
  {
    FaultyOsFiles os;
    // With the first Create call failing, CreateForWriting turns to TruncateForWriting, which
    // needs a file that is already there. So old.plt opens in this block, while missing.plt is
    // refused in the next one.
    os.FailNth(OsCall::Create, 1);
    ScopedOsFiles scope(os);
    ASSERT_NE(CreateForWriting(kOut, name), 0);
    WriteText(kOut, "new", TextFormatAscii);
    // Closed inside the block so that the waiting bytes are written while os is still in place.
    CloseFile(kOut);
  }
  EXPECT_EQ(ReadWholeFile(name), "new");
  {
    FaultyOsFiles os;
    os.FailNth(OsCall::Create, 1);
    ScopedOsFiles scope(os);
    EXPECT_EQ(CreateForWriting(kOut, folder_ / "missing.plt"), 0);
  }
  EXPECT_EQ(CreateForWriting(kOut, folder_ / "no/such/folder.plt"), 0);
  EXPECT_EQ(CreateForWriting(kOut, folder_.Name()), 0);
}

TEST_F(FileTableTest, CreatingAWriteOnlyFileTruncatesIt) {
  KURVOLIN_SKIP_UNLESS_PERMISSIONS_BIND("permissions do not bind root; the seam test covers it");
  const std::string name = Fixture("writeonly.plt", "old content");
  // Mode 0200 lets the owner write but not read, so opening with read and write access is refused
  // and only the write-only fallback succeeds. The mode is set back to 0600 afterwards because the
  // check has to read the file.
  ASSERT_EQ(::chmod(name.c_str(), 0200), 0);
  ASSERT_NE(CreateForWriting(kOut, name), 0);
  WriteText(kOut, "new", TextFormatAscii);
  CloseFile(kOut);
  ::chmod(name.c_str(), 0600);
  EXPECT_EQ(ReadWholeFile(name), "new");
}

struct WriteCase {
  TextFormat format;
  std::string text;
  std::string bytes;
};

// The result counts encoded bytes, not characters: the six characters of the UTF-16 case return
// 12, and the five of the UTF-8 case return 7. In UTF-16, 80 becomes AC 20 and 81 becomes 81 00.
// Big-endian UTF-16 and both UTF-32 forms are written as plain bytes, just as they are read.
TEST_F(FileTableTest, WritesEachFormatWithoutAMark) {
  const WriteCase cases[] = {
      {TextFormatAscii, "A\xE4\x80\r\n", "A\xE4\x80\r\n"},
      {TextFormatUtf8, "A\xE4\xB0\r\n", "A\xC3\xA4\xC2\xB0\r\n"},
      {TextFormatUtf16, "A\xE4\x80\x81\r\n", "A\0\xE4\0\xAC\x20\x81\0\r\0\n\0"s},
      {TextFormatUtf16Be, "A\xE4", "A\xE4"},
      {TextFormatUtf32, "A\xE4", "A\xE4"},
      {TextFormatUtf32Be, "A\xE4", "A\xE4"},
  };
  const std::string name = folder_ / "out.plt";
  for (const WriteCase& c : cases) {
    ASSERT_NE(CreateForWriting(kOut, name), 0);
    EXPECT_EQ(WriteText(kOut, c.text, c.format), static_cast<std::int64_t>(c.bytes.size()));
    CloseFile(kOut);
    EXPECT_EQ(ReadWholeFile(name), c.bytes) << c.format;
  }
}

// A text waits only if it is shorter than the free room. The first two fill 4095 of 4096 bytes, so
// "c" pushes them out and waits alone. The 4096 bytes of "d" can never fit, so "c" goes out before
// them to keep the order, and they follow directly. The final 4095 bytes fit into the empty buffer
// and wait for the close.
TEST_F(FileTableTest, ShortTextsWaitInTheBufferAndLongOnesGoAtOnce) {
  const std::string name = folder_ / "out.plt";
  ASSERT_NE(CreateForWriting(kOut, name), 0);
  EXPECT_EQ(WriteText(kOut, std::string(100, 'a'), TextFormatAscii), 100);
  EXPECT_EQ(WriteText(kOut, std::string(3995, 'b'), TextFormatAscii), 3995);
  EXPECT_EQ(SizeOf(name), 0);
  // One byte free: a text of that size no longer fits and pushes the buffer out.
  EXPECT_EQ(WriteText(kOut, "c", TextFormatAscii), 1);
  EXPECT_EQ(SizeOf(name), 4095);
  EXPECT_EQ(WriteText(kOut, std::string(4096, 'd'), TextFormatAscii), 4096);
  EXPECT_EQ(SizeOf(name), 4095 + 1 + 4096);
  EXPECT_EQ(WriteText(kOut, std::string(10000, 'e'), TextFormatAscii), 10000);
  EXPECT_EQ(SizeOf(name), 4095 + 1 + 4096 + 10000);
  EXPECT_EQ(WriteText(kOut, std::string(4095, 'f'), TextFormatAscii), 4095);
  EXPECT_EQ(SizeOf(name), 4095 + 1 + 4096 + 10000);
  CloseFile(kOut);
  EXPECT_EQ(ReadWholeFile(name), std::string(100, 'a') + std::string(3995, 'b') + "c" +
                                     std::string(4096, 'd') + std::string(10000, 'e') +
                                     std::string(4095, 'f'));
}

TEST_F(FileTableTest, ShortWritesAreContinued) {
  const std::string name = folder_ / "out.plt";
  FaultyOsFiles os;
  // At 1000 bytes a call, the long text takes ten writes and the tail one more at the close, hence
  // the 11 expected below.
  os.LimitWrites(1000);
  ScopedOsFiles scope(os);
  ASSERT_NE(CreateForWriting(kOut, name), 0);
  std::string text(10000, 'a');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
  EXPECT_EQ(WriteText(kOut, text, TextFormatAscii), 10000);
  EXPECT_EQ(WriteText(kOut, "tail", TextFormatAscii), 4);
  CloseFile(kOut);
  // The premise: at most 1000 bytes went in each call.
  EXPECT_GE(os.Calls(OsCall::Write), 11);
  EXPECT_EQ(ReadWholeFile(name), text + "tail");
}

TEST_F(FileTableTest, WriteTextCountsOnlyWhatThePlatformTook) {
  const std::string name = folder_ / "out.plt";
  FaultyOsFiles os;
  os.LimitWrites(3000);
  // Two writes of 3000 bytes succeed and the third fails, so the result is 6000: neither the full
  // 9000 nor 0. The bytes not taken are not counted as waiting either.
  os.FailNth(OsCall::Write, 3);
  ScopedOsFiles scope(os);
  ASSERT_NE(CreateForWriting(kOut, name), 0);
  EXPECT_EQ(WriteText(kOut, std::string(9000, 'a'), TextFormatAscii), 6000);
  EXPECT_EQ(SizeOf(name), 6000);
}

TEST_F(FileTableTest, DetectingAfterWritingWritesTheWaitingBytes) {
  const std::string name = folder_ / "out.plt";
  ASSERT_NE(CreateForWriting(kOut, name), 0);
  WriteText(kOut,
            "\xEF\xBB\xBF"
            "abc",
            TextFormatAscii);
  // The mark just written lies behind the current position, byte 6, so detection finds nothing
  // there. It has to write out the waiting bytes before it reads, and the later "def" must still
  // follow at byte 6.
  EXPECT_EQ(DetectTextFormat(kOut), TextFormatAscii);
  EXPECT_EQ(SizeOf(name), 6);
  EXPECT_TRUE(AtEndOfFile(kOut));
  WriteText(kOut, "def", TextFormatAscii);
  CloseFile(kOut);
  EXPECT_EQ(ReadWholeFile(name),
            "\xEF\xBB\xBF"
            "abcdef");
}

}  // namespace
}  // namespace kurvolin
