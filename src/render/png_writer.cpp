#include "render/png_writer.hpp"

#include <zlib.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace kurvolin {
namespace {

void Put32(std::string& out, std::uint32_t value) {
  const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                         static_cast<char>(value >> 8), static_cast<char>(value)};
  out.append(bytes, 4);
}

// A chunk is its length, type, data, and the CRC of type and data. Its data is appended
// between the two calls, so that the image's compressed rows go straight into the file.
std::size_t BeginChunk(std::string& out, const char* type) {
  // An offset, not a pointer: appending may move the string's storage.
  const std::size_t start = out.size();
  Put32(out, 0);
  out.append(type, 4);
  return start;
}

void EndChunk(std::string& out, std::size_t start) {
  const std::size_t crc_from = start + 4;
  // For IHDR, begun at 8, the string ends at 29 and crc_from is 12: 29 - 12 - 4 = 13 bytes of
  // data.
  const auto size = static_cast<std::uint32_t>(out.size() - crc_from - 4);
  for (int i = 0; i < 4; ++i) out[start + i] = static_cast<char>(size >> (24 - 8 * i));
  const auto crc = crc32(0, reinterpret_cast<const Bytef*>(out.data() + crc_from),
                         static_cast<uInt>(out.size() - crc_from));
  Put32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

// zlib's check walks the bytes one at a time, which on a page of pixels takes as long as a
// fifth of the deflate: sixteen bytes a step give the same sums.
unsigned long PngAdler32(unsigned long adler, const unsigned char* bytes, std::size_t size) {
  constexpr std::uint64_t kBase = 65521;
  // zlib's NMAX: the bytes after which the sums must be reduced before 32 bits overflow.
  constexpr std::size_t kMostAtOnce = 5552;
  std::uint64_t a = adler & 0xffff, b = (adler >> 16) & 0xffff;
  while (size > 0) {
    std::size_t chunk = std::min(size, kMostAtOnce);
    size -= chunk;
#if defined(__SSE2__)
    const std::size_t blocks = chunk / 16;
    if (blocks > 0) {
      // Per block of 16: a grows by the bytes' sum, b by 16 times a before the block and
      // by the bytes weighted 16 down to 1.
      const __m128i zero = _mm_setzero_si128();
      const __m128i first = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
      const __m128i second = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
      __m128i sums = zero, weighted = zero, before = zero;
      for (std::size_t i = 0; i < blocks; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * i));
        before = _mm_add_epi32(before, sums);
        sums = _mm_add_epi32(sums, _mm_sad_epu8(v, zero));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), first));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), second));
      }
      alignas(16) std::uint32_t lanes[3][4];
      _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0]), sums);
      _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1]), weighted);
      _mm_store_si128(reinterpret_cast<__m128i*>(lanes[2]), before);
      const auto total = [](const std::uint32_t* lane) {
        return std::uint64_t{lane[0]} + lane[1] + lane[2] + lane[3];
      };
      b += 16 * blocks * a + 16 * total(lanes[2]) + total(lanes[1]);
      a += total(lanes[0]);
      bytes += 16 * blocks;
      chunk -= 16 * blocks;
    }
#endif
    for (; chunk > 0; --chunk) {
      a += *bytes++;
      b += a;
    }
    a %= kBase;
    b %= kBase;
  }
  return static_cast<unsigned long>(b << 16 | a);
}

bool DeflatePngRows(int width, int first, int end, const PngRows& row, PngPiece& piece) {
  piece.bytes.clear();
  piece.adler = 1;
  piece.length = 0;
  z_stream z{};
  // Raw deflate: the zlib header and check stand once around all the pieces.
  if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return false;
  }
  bool ok = true;
  try {
    std::vector<unsigned char> line(1 + static_cast<std::size_t>(width) * 3);
    std::vector<unsigned char> out(std::size_t{1} << 16);
    const auto drain = [&](int flush) {
      do {
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        if (deflate(&z, flush) == Z_STREAM_ERROR) return false;
        piece.bytes.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
      } while (z.avail_out == 0);
      return true;
    };
    for (int y = first; y < end && ok; ++y) {
      line[0] = 0;  // no filter
      std::memcpy(line.data() + 1, row(y), line.size() - 1);
      piece.adler = PngAdler32(piece.adler, line.data(), line.size());
      piece.length += static_cast<unsigned long>(line.size());
      z.next_in = line.data();
      z.avail_in = static_cast<uInt>(line.size());
      ok = drain(Z_NO_FLUSH);
    }
    // To a byte's end, so that the next piece follows on.
    ok = ok && drain(Z_SYNC_FLUSH);
  } catch (...) {
    deflateEnd(&z);
    throw;
  }
  deflateEnd(&z);
  return ok;
}

bool JoinPng(int width, int height, const std::vector<PngPiece>& pieces, std::string& png) {
  png.assign("\x89PNG\r\n\x1a\n", 8);
  const std::size_t header_chunk = BeginChunk(png, "IHDR");
  Put32(png, static_cast<std::uint32_t>(width));
  Put32(png, static_cast<std::uint32_t>(height));
  // 8 bits per channel, RGB; deflate, the one filter method, no interlace.
  png.append("\x08\x02\x00\x00\x00", 5);
  EndChunk(png, header_chunk);
  const std::size_t data_chunk = BeginChunk(png, "IDAT");
  // The zlib header: deflate with a 32 KiB window, the fastest level.
  png.append("\x78\x01", 2);
  unsigned long adler = adler32(0, nullptr, 0);
  for (const PngPiece& piece : pieces) {
    png += piece.bytes;
    adler = adler32_combine(adler, piece.adler, static_cast<z_off_t>(piece.length));
  }
  // The last block: empty, of fixed codes, marked final.
  png.append("\x03\x00", 2);
  Put32(png, static_cast<std::uint32_t>(adler));
  EndChunk(png, data_chunk);
  EndChunk(png, BeginChunk(png, "IEND"));
  return true;
}

bool EncodePng(int width, int height, const PngRows& row, std::string& png) {
  std::vector<PngPiece> pieces(1);
  return DeflatePngRows(width, 0, height, row, pieces[0]) && JoinPng(width, height, pieces, png);
}

}  // namespace kurvolin
