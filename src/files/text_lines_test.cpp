#include "files/text_lines.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kurvolin {
namespace {

using namespace std::string_literals;

// The lines of `bytes` one at a time, as the text is made of them.
std::vector<std::string> LinesOf(const std::string& bytes, TextFormat* format) {
  std::size_t position = 0;
  *format = DetectTextFormat(bytes, &position);
  std::vector<std::string> lines;
  while (position < bytes.size() && lines.size() <= bytes.size()) {
    lines.push_back(ReadLine(bytes, &position, *format));
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string PlotText(std::string bytes) {
  PlotTextFromBytes(bytes);
  return bytes;
}

struct ReadCase {
  const char* what;
  std::string bytes;
  TextFormat format;
  std::vector<std::string> lines;
};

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
    {"UTF-16 a byte 0D is no CR", "\xFF\xFE\x0D\x01\x0A\x01"s, TextFormatUtf16, {"??"}},
    {"UTF-16 big-endian read as bytes", "\xFE\xFF\0A\0B"s, TextFormatUtf16Be, {"", "A", "B"}},
    // Bytes, not units: a last byte at an odd place is no half of a unit, and it stays.
    {"UTF-16 big-endian of odd length", "\xFE\xFF\0A\0BZ"s, TextFormatUtf16Be, {"", "A", "BZ"}},
    {"UTF-16 big-endian mark and one byte", "\xFE\xFFZ"s, TextFormatUtf16Be, {"Z"}},
    {"UTF-32",
     "\xFF\xFE\0\0"
     "A\0\0\0"s,
     TextFormatUtf32,
     {"A", "", ""}},
    {"UTF-32 big-endian", "\0\0\xFE\xFF\0\0\0A"s, TextFormatUtf32Be, {"", "", "", "A"}},
    {"half a UTF-8 mark", "\xEF\xBB", TextFormatAscii, {"\xEF\xBB"}},
    {"half a UTF-32 big-endian mark", "\0\0\xFE"s, TextFormatAscii, {"", "", "\xFE"}},
    {"a UTF-16 big-endian mark only", "\xFE\xFF", TextFormatUtf16Be, {}},
};

TEST(TextLinesTest, ReadsEveryEncodingAndLineEnd) {
  for (const ReadCase& c : kReadCases) {
    TextFormat format = TextFormatAscii;
    EXPECT_EQ(LinesOf(c.bytes, &format), c.lines) << c.what;
    EXPECT_EQ(format, c.format) << c.what;
    EXPECT_EQ(PlotText(c.bytes), Joined(c.lines)) << c.what;
  }
}

// A UTF-16 file of odd length ends in one lone byte. Where a unit is taken it is consumed
// and dropped and ends the line: inside a line, and where a CR looks for its LF. Behind a
// whole line end it is the next line, an empty one.
TEST(TextLinesTest, ALoneLastUtf16ByteEndsTheLineItIsTakenIn) {
  const struct {
    const char* where;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"after a unit",
       "\xFF\xFE"
       "A\0B\0C"s,
       {"AB"}},
      {"after a CR",
       "\xFF\xFE"
       "A\0\r\0C"s,
       {"A"}},
      {"after a CR LF",
       "\xFF\xFE"
       "A\0\r\0\n\0C"s,
       {"A", ""}},
      {"after an LF",
       "\xFF\xFE"
       "A\0\n\0C"s,
       {"A", ""}},
      {"after a NUL",
       "\xFF\xFE"
       "A\0\0\0C"s,
       {"A", ""}},
      {"alone behind the mark", "\xFF\xFE\0"s, {""}},
      {"after a CR LF, the byte a CR",
       "\xFF\xFE"
       "A\0\r\0\n\0\r"s,
       {"A", ""}},
      {"after a CR, the byte an LF",
       "\xFF\xFE"
       "A\0\r\0\n"s,
       {"A"}},
  };
  for (const auto& c : cases) {
    // The premise: the file is one byte longer than its units.
    ASSERT_EQ(c.bytes.size() % 2, 1u) << c.where;
    TextFormat format = TextFormatAscii;
    EXPECT_EQ(LinesOf(c.bytes, &format), c.lines) << c.where;
    EXPECT_EQ(format, TextFormatUtf16) << c.where;
    EXPECT_EQ(PlotText(c.bytes), Joined(c.lines)) << c.where;
  }
}

TEST(TextLinesTest, MarksAreMeasuredAndFfFe0000IsUtf32) {
  const struct {
    std::string bytes;
    TextFormat format;
    std::size_t mark;
  } cases[] = {
      {"\xFF\xFE\0\0"s, TextFormatUtf32, 4},   {"\xFF\xFE\0"s, TextFormatUtf16, 2},
      {"\xEF\xBB\xBFx", TextFormatUtf8, 3},    {"\xFE\xFF", TextFormatUtf16Be, 2},
      {"\0\0\xFE\xFF"s, TextFormatUtf32Be, 4}, {"\xBB\xBF", TextFormatAscii, 0},
  };
  for (const auto& c : cases) {
    std::size_t mark = 99;
    EXPECT_EQ(DetectTextFormat(c.bytes, &mark), c.format) << testing::PrintToString(c.bytes);
    EXPECT_EQ(mark, c.mark) << testing::PrintToString(c.bytes);
  }
}

// The text must be exactly what reading line by line gives, for every short file over the
// bytes that matter (line ends, a plain byte, the bytes of the marks) and behind every mark:
// every CR LF pair, however it lies, and every missing last line end.
TEST(TextLinesTest, TheTextIsTheLinesEachEndedInCrLf) {
  const std::string alphabet = "a\r\n\0\xFF\xFE"s;
  const std::string heads[] = {
      ""s, "\xFE\xFF"s, "\xFF\xFE\0\0"s, "\0\0\xFE\xFF"s, "\xEF\xBB\xBF"s, "\xFF\xFE"s};
  for (const std::string& head : heads) {
    for (std::size_t length = 0; length <= 5; ++length) {
      std::size_t count = 1;
      for (std::size_t i = 0; i < length; ++i) count *= alphabet.size();
      for (std::size_t n = 0; n < count; ++n) {
        std::string bytes = head;
        for (std::size_t i = 0, rest = n; i < length; ++i, rest /= alphabet.size()) {
          bytes += alphabet[rest % alphabet.size()];
        }
        TextFormat format;
        ASSERT_EQ(PlotText(bytes), Joined(LinesOf(bytes, &format)))
            << testing::PrintToString(bytes);
      }
    }
  }
}

TEST(TextLinesTest, FindsALineEndAtAnyPlace) {
  // Bytes that differ from a line end only in their top bit end nothing.
  const std::string filler = "x\x8A\x8D\x80\xFFy\x0B\x0C\x01";
  for (const char end : {'\n', '\r', '\0'}) {
    for (std::size_t length = 0; length < 20; ++length) {
      std::string line;
      while (line.size() < length) line += filler[line.size() % filler.size()];
      const std::string bytes = line + end + line + "z";
      TextFormat format;
      EXPECT_EQ(LinesOf(bytes, &format), (std::vector<std::string>{line, line + "z"}))
          << int{end} << " after " << length;
      EXPECT_EQ(PlotText(bytes), line + "\r\n" + line + "z\r\n");
    }
  }
}

// Lines at every length around the 4096 bytes that reading once came in, each with every
// line end, and a CR LF pair at every place around those edges.
TEST(TextLinesTest, LinesOfAnyLengthComeWhole) {
  std::string pattern(3 << 20, '\0');
  for (std::size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<char>('a' + i % 26);
  for (const std::size_t length :
       {std::size_t{4094}, std::size_t{4095}, std::size_t{4096}, std::size_t{4097},
        std::size_t{8191}, std::size_t{8192}, std::size_t{8193}, pattern.size()}) {
    const std::string line = pattern.substr(0, length);
    for (const std::string& end : {"\r\n"s, "\n"s, "\r"s, "\0"s}) {
      const std::string bytes = line + end + "Q" + end + line;
      TextFormat format;
      const std::vector<std::string> lines = LinesOf(bytes, &format);
      ASSERT_EQ(lines.size(), 3u) << length;
      EXPECT_TRUE(lines[0] == line && lines[1] == "Q" && lines[2] == line) << length;
      EXPECT_TRUE(PlotText(bytes) == line + "\r\nQ\r\n" + line + "\r\n") << length;
    }
  }
}

// The analyser's own plots end every line in CR LF: such a text stays where it was read.
TEST(TextLinesTest, ACrLfPlotIsNeitherCopiedNorMoved) {
  std::string bytes = "IN;\r\nSP1;PA0,0;\r\n";
  bytes.reserve(1000);
  const char* before = bytes.data();
  PlotTextFromBytes(bytes);
  EXPECT_EQ(bytes.data(), before);
  EXPECT_EQ(bytes, "IN;\r\nSP1;PA0,0;\r\n");
  // With room enough for the growth, other line ends move the bytes within the string.
  bytes = "IN;\nSP1;\rPA0,0;";
  PlotTextFromBytes(bytes);
  EXPECT_EQ(bytes.data(), before);
  EXPECT_EQ(bytes, "IN;\r\nSP1;\r\nPA0,0;\r\n");
}

struct Decoding {
  std::string bytes;
  std::string text;
};

TEST(Utf8LineTest, DecodesALineByItsRules) {
  const Decoding cases[] = {
      {"plain", "plain"},
      {"\xC3\xA4", "\xE4"},
      {"\xC2\xB0", "\xB0"},
      {"\xE2\x82\xAC", "?"},
      {"a\xC3\xA4"
       "b",
       "a\xE4"
       "b"},
      // Two bytes with a value beyond FF.
      {"\xC4\x80", "?"},
      {"\xDF\xBF", "?"},
      // An overlong form is not refused: its value is taken.
      {"\xC1\x81", "A"},
      // A two-byte lead without its continuation: "?" and the next byte stands for itself.
      {"\xC3"
       "A",
       "?A"},
      {"\xC3\xC3\xA4", "?\xE4"},
      // Lead bytes whose sequence would run past the line's end vanish.
      {"\xC3", ""},
      {"x\xE2\x82", "x"},
      {"x\xF0\x9F\x98", "x"},
      // Longer sequences take only the continuation bytes right behind them.
      {"\xE2"
       "AB",
       "?AB"},
      {"\xE2\x82"
       "A",
       "?A"},
      {"\xE2\x82\xAC\x80", "?"},
      {"\xF0\x9F\x98\x80", "?"},
      {"\xF0\x9F"
       "AB",
       "?AB"},
      {"\xF7\x80\x80\x80\x80"
       "A",
       "?A"},
      // Stray continuation bytes and bytes no lead can be.
      {"\x80"
       "A\xBF",
       "A"},
      {"\xF8\xF9\xFE\xFF"
       "A",
       "A"},
      {"\xF8\x80\x80\x80"
       "A",
       "A"},
      {"", ""},
      // A long ASCII run before and after the first multi-byte sequence.
      {"abcdefg\xC3\xA4", "abcdefg\xE4"},
      {"abcdefgh\xC3\xA4", "abcdefgh\xE4"},
      {"abcdefghijklmnop\xE2\x82\xAC"
       "abcdefghij\xC3\xA4",
       "abcdefghijklmnop?abcdefghij\xE4"},
  };
  for (const Decoding& c : cases) {
    EXPECT_EQ(Utf8LineToLatin1(c.bytes), c.text) << testing::PrintToString(c.bytes);
  }
}

// Each Latin-1 character written as UTF-8, one or two bytes, comes back as its byte.
TEST(Utf8LineTest, EveryLatin1CharacterComesBack) {
  std::string all;
  std::string utf8;
  for (unsigned b = 1; b < 256; ++b) {
    all += static_cast<char>(b);
    if (b < 0x80) {
      utf8 += static_cast<char>(b);
    } else {
      utf8 += static_cast<char>(0xC0 | (b >> 6));
      utf8 += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  EXPECT_EQ(Utf8LineToLatin1(utf8), all);
}

}  // namespace
}  // namespace kurvolin
