#include "files/latin1_utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kurvolin {

namespace {

constexpr char kReplacement = '?';

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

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
  // Consumes the lead byte and up to `most` continuation bytes right behind it.
  auto skip_sequence = [&](std::size_t most) {
    ++in;
    for (std::size_t n = 0; n < most && in < size && IsContinuation(byte_at(in)); ++n) ++in;
  };
  while (in < size) {
    const std::uint8_t b = byte_at(in);
    const std::size_t left = size - in - 1;
    if (b < 0x80) {
      line[out++] = static_cast<char>(b);
      ++in;
    } else if (b >= 0xC0 && b <= 0xDF && left >= 1) {
      if (IsContinuation(byte_at(in + 1))) {
        const unsigned value = ((b & 0x1Fu) << 6) | (byte_at(in + 1) & 0x3Fu);
        line[out++] = value <= 0xFF ? static_cast<char>(value) : kReplacement;
        in += 2;
      } else {
        line[out++] = kReplacement;
        ++in;
      }
    } else if (b >= 0xE0 && b <= 0xEF && left >= 2) {
      line[out++] = kReplacement;
      skip_sequence(2);
    } else if (b >= 0xF0 && b <= 0xF7 && left >= 3) {
      line[out++] = kReplacement;
      skip_sequence(3);
    } else {
      ++in;
    }
  }
  line.resize(out);
  return line;
}

}  // namespace kurvolin
