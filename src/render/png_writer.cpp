#include "render/png_writer.hpp"

#include <zlib.h>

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
  const std::size_t start = out.size();
  Put32(out, 0);
  out.append(type, 4);
  return start;
}

void EndChunk(std::string& out, std::size_t start) {
  const std::size_t crc_from = start + 4;
  const auto size = static_cast<std::uint32_t>(out.size() - crc_from - 4);
  for (int i = 0; i < 4; ++i) out[start + i] = static_cast<char>(size >> (24 - 8 * i));
  const auto crc = crc32(0, reinterpret_cast<const Bytef*>(out.data() + crc_from),
                         static_cast<uInt>(out.size() - crc_from));
  Put32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

bool DeflatePngRows(int width, int first, int end, const PngRows& row, PngPiece& piece) {
  piece.bytes.clear();
  piece.adler = adler32(0, nullptr, 0);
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
      piece.adler = adler32(piece.adler, line.data(), static_cast<uInt>(line.size()));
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
