#include "files/text_lines.hpp"

#include <cstdint>
#include <cstring>

#include "files/os_file.hpp"

namespace kurvolin {

namespace {

constexpr char kLf = 0x0A;
constexpr char kCr = 0x0D;
constexpr char kNul = 0x00;

constexpr char kReplacement = '?';

bool IsLineEnd(char c) { return c == kLf || c == kCr || c == kNul; }

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// True when one of the eight bytes of `word` is zero (no false answers either way).
constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighs = 0x8080808080808080u;
bool HasZeroByte(std::uint64_t word) { return ((word - kOnes) & ~word & kHighs) != 0; }

// The offset of the first line end in bytes[0, size), or size. Line ends are rare in a
// plot, so the search looks at eight bytes at a time and only then finds the byte within.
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
  while (i < size && !IsLineEnd(bytes[i])) ++i;
  return i;
}

// The byte-order marks, in the order they are tried: FF FE 00 00 must win over FF FE.
struct ByteOrderMark {
  TextFormat format;
  std::string_view bytes;
};
constexpr ByteOrderMark kMarks[] = {
    {TextFormatUtf32, {"\xFF\xFE\x00\x00", 4}},
    {TextFormatUtf16, "\xFF\xFE"},
    {TextFormatUtf8, "\xEF\xBB\xBF"},
    {TextFormatUtf16Be, "\xFE\xFF"},
    {TextFormatUtf32Be, {"\x00\x00\xFE\xFF", 4}},
};

// A line of plain bytes: its bytes, and `*position` behind its line end, CR LF as one.
std::string_view ByteLine(std::string_view bytes, std::size_t* position) {
  const std::size_t start = *position;
  const std::size_t end = start + FindLineEnd(bytes.data() + start, bytes.size() - start);
  *position = end;
  if (end < bytes.size()) {
    *position += bytes[end] == kCr && end + 1 < bytes.size() && bytes[end + 1] == kLf ? 2 : 1;
  }
  return bytes.substr(start, end - start);
}

// A line of 16-bit little-endian units. A single byte left at the end of the file is
// consumed and dropped where a unit is taken, and ends the line: in the middle of a line,
// and in the look for the LF behind a CR. Behind a whole line end (LF, NUL, CR LF) it is
// left for the next line, which it ends at once, so that it gives an empty line of its own.
std::u16string UnitLine(std::string_view bytes, std::size_t* position) {
  std::u16string units;
  std::size_t& at = *position;
  auto unit_at = [&bytes](std::size_t i) {
    return static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                 (static_cast<unsigned char>(bytes[i + 1]) << 8));
  };
  while (bytes.size() - at >= 2) {
    const char16_t unit = unit_at(at);
    at += 2;
    if (unit == kLf || unit == kNul) return units;
    if (unit == kCr) {
      if (bytes.size() - at >= 2) {
        if (unit_at(at) == kLf) at += 2;
      } else {
        at = bytes.size();
      }
      return units;
    }
    units += unit;
  }
  at = bytes.size();
  return units;
}

// The plain-byte text in place: each line end that is not CR LF becomes one, and so does a
// missing last one. Only those make the text longer, so the text grows once by as many
// bytes as they add, and every run of line bytes moves back from the end by the growth
// that is still owed before it. A plot whose every line ends in CR LF is not touched.
void EndEveryLineInCrLf(std::string& bytes) {
  const std::size_t size = bytes.size();
  std::size_t growth = 0;
  for (std::size_t i = 0; (i += FindLineEnd(bytes.data() + i, size - i)) < size; ++i) {
    if (bytes[i] == kCr && i + 1 < size && bytes[i + 1] == kLf) {
      ++i;
    } else {
      ++growth;
    }
  }
  const bool open_end = size > 0 && !IsLineEnd(bytes[size - 1]);
  if (open_end) growth += 2;
  if (growth == 0) return;
  bytes.resize(size + growth);
  char* text = bytes.data();
  std::size_t from = size;
  std::size_t to = size + growth;
  auto put_line_end = [&] {
    text[--to] = kLf;
    text[--to] = kCr;
  };
  if (open_end) put_line_end();
  // Once nothing is owed, all that comes before is in place already.
  while (to > from) {
    const char c = text[from - 1];
    if (!IsLineEnd(c)) {
      std::size_t start = from - 1;
      while (start > 0 && !IsLineEnd(text[start - 1])) --start;
      to -= from - start;
      std::memmove(text + to, text + start, from - start);
      from = start;
    } else {
      // A CR LF pair stays as it is, in its new place; any other line end becomes one.
      from -= c == kLf && from >= 2 && text[from - 2] == kCr ? 2 : 1;
      put_line_end();
    }
  }
}

}  // namespace

TextFormat DetectTextFormat(std::string_view bytes, std::size_t* mark_length) {
  for (const ByteOrderMark& mark : kMarks) {
    if (bytes.starts_with(mark.bytes)) {
      *mark_length = mark.bytes.size();
      return mark.format;
    }
  }
  *mark_length = 0;
  return TextFormatAscii;
}

std::string ReadLine(std::string_view bytes, std::size_t* position, TextFormat format) {
  if (format == TextFormatUtf8) return Utf8LineToLatin1(std::string(ByteLine(bytes, position)));
  if (format == TextFormatUtf16) return CurrentOsFiles().UnitsToCodePage(UnitLine(bytes, position));
  return std::string(ByteLine(bytes, position));
}

void PlotTextFromBytes(std::string& bytes) {
  std::size_t mark = 0;
  const TextFormat format = DetectTextFormat(bytes, &mark);
  if (format == TextFormatUtf8 || format == TextFormatUtf16) {
    // Decoded lines are built anew, in room as large as the bytes had: such files are rare,
    // and their text is rarely longer than their bytes.
    std::string text;
    text.reserve(bytes.capacity());
    for (std::size_t position = mark; position < bytes.size();) {
      text += ReadLine(bytes, &position, format);
      text += "\r\n";
    }
    bytes.swap(text);
    return;
  }
  bytes.erase(0, mark);
  EndEveryLineInCrLf(bytes);
}

std::string Utf8LineToLatin1(std::string line) {
  // The decoded text is never longer than the bytes it comes from, so it is built in the
  // line's own storage: a plot can be one line of many megabytes.
  const std::size_t size = line.size();
  // Plots are plain ASCII: a leading run of bytes below 80 stays where it is, eight at a
  // time.
  std::size_t in = 0;
  for (std::uint64_t word; in + 8 <= size; in += 8) {
    std::memcpy(&word, line.data() + in, sizeof word);
    if ((word & 0x8080808080808080u) != 0) break;
  }
  std::size_t out = in;
  auto byte_at = [&line](std::size_t i) { return static_cast<std::uint8_t>(line[i]); };
  while (in < size) {
    const std::uint8_t b = byte_at(in++);
    if (b < 0x80) {
      line[out++] = static_cast<char>(b);
      continue;
    }
    // The continuation bytes a lead byte announces. A stray continuation byte, a byte that
    // no lead can be, and a lead byte whose sequence would run past the line's end vanish.
    const std::size_t follow = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : 1;
    if (b < 0xC0 || b >= 0xF8 || size - in < follow) continue;
    if (follow == 1 && IsContinuation(byte_at(in))) {
      const unsigned value = ((b & 0x1Fu) << 6) | (byte_at(in++) & 0x3Fu);
      line[out++] = value <= 0xFF ? static_cast<char>(value) : kReplacement;
      continue;
    }
    // A character beyond the 8-bit set, or a sequence cut short: one "?" for the lead byte
    // and the continuation bytes right behind it.
    line[out++] = kReplacement;
    for (std::size_t n = 0; n < follow && in < size && IsContinuation(byte_at(in)); ++n) ++in;
  }
  line.resize(out);
  return line;
}

}  // namespace kurvolin
