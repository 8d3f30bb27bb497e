#include "render/png_writer.hpp"

#include <zlib.h>

#include <cstring>
#include <vector>

namespace kurvolin {
namespace {

void Put32(std::string& out, std::uint32_t value) {
  const char bytes[4] = {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
                         static_cast<char>(value >> 8), static_cast<char>(value)};
  out.append(bytes, 4);
}

// A chunk: length, type, data, and the CRC of type and data.
void PutChunk(std::string& out, const char* type, const unsigned char* data, std::size_t size) {
  Put32(out, static_cast<std::uint32_t>(size));
  const std::size_t crc_from = out.size();
  out.append(type, 4);
  if (size > 0) out.append(reinterpret_cast<const char*>(data), size);
  const auto crc = crc32(0, reinterpret_cast<const Bytef*>(out.data() + crc_from),
                         static_cast<uInt>(out.size() - crc_from));
  Put32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

bool EncodePng(int width, int height, const std::function<const std::uint32_t*(int)>& row,
               std::string& png) {
  png.assign("\x89PNG\r\n\x1a\n", 8);
  unsigned char header[13] = {};
  const auto w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
  const unsigned char size[8] = {
      static_cast<unsigned char>(w >> 24), static_cast<unsigned char>(w >> 16),
      static_cast<unsigned char>(w >> 8),  static_cast<unsigned char>(w),
      static_cast<unsigned char>(h >> 24), static_cast<unsigned char>(h >> 16),
      static_cast<unsigned char>(h >> 8),  static_cast<unsigned char>(h)};
  std::memcpy(header, size, 8);
  header[8] = 8;  // bits per channel
  header[9] = 2;  // RGB
  PutChunk(png, "IHDR", header, sizeof header);

  z_stream z{};
  if (deflateInit(&z, Z_BEST_SPEED) != Z_OK) return false;
  std::vector<unsigned char> line(1 + static_cast<std::size_t>(width) * 3);
  std::vector<unsigned char> out(std::size_t{1} << 16);
  std::string data;
  const auto drain = [&](int flush) {
    do {
      z.next_out = out.data();
      z.avail_out = static_cast<uInt>(out.size());
      if (deflate(&z, flush) == Z_STREAM_ERROR) return false;
      data.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
    } while (z.avail_out == 0);
    return true;
  };
  bool ok = true;
  for (int y = 0; y < height && ok; ++y) {
    const std::uint32_t* pixels = row(y);
    line[0] = 0;  // no filter
    for (int x = 0; x < width; ++x) {
      const std::uint32_t p = pixels[x];
      line[1 + 3 * x] = static_cast<unsigned char>(p >> 16);
      line[2 + 3 * x] = static_cast<unsigned char>(p >> 8);
      line[3 + 3 * x] = static_cast<unsigned char>(p);
    }
    z.next_in = line.data();
    z.avail_in = static_cast<uInt>(line.size());
    ok = drain(Z_NO_FLUSH);
  }
  ok = ok && drain(Z_FINISH);
  deflateEnd(&z);
  if (!ok) return false;
  PutChunk(png, "IDAT", reinterpret_cast<const unsigned char*>(data.data()), data.size());
  PutChunk(png, "IEND", nullptr, 0);
  return true;
}

}  // namespace kurvolin
