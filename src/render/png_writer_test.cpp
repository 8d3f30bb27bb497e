#include "render/png_writer.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace kurvolin {
namespace {

// The check is done in blocks of sixteen and reduced every 5552 bytes: lengths and starts
// around both, bytes at their largest (where the sums come nearest to overflowing) and
// mixed, each continued from a check already under way.
TEST(PngAdlerTest, GivesZlibsCheckForEveryLengthStartAndContent) {
  std::vector<unsigned char> bytes(3 * 5552 + 64);
  std::uint32_t state = 12345;
  for (unsigned char& byte : bytes) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<unsigned char>(state >> 24);
  }
  const std::vector<unsigned char> full(bytes.size(), 0xff);
  const std::size_t starts[] = {0, 1, 7, 15};
  const std::size_t sizes[] = {0,    1,    15,   16,    17,    255,   5551,
                               5552, 5553, 5568, 11104, 11121, 16656, 16671};
  const unsigned long befores[] = {1, 0xfff0fff0};
  const std::vector<unsigned char>* contents[] = {&bytes, &full};
  for (const std::vector<unsigned char>* content : contents) {
    for (const std::size_t start : starts) {
      for (const std::size_t size : sizes) {
        for (const unsigned long before : befores) {
          const unsigned char* at = content->data() + start;
          EXPECT_EQ(PngAdler32(before, at, size), adler32(before, at, static_cast<uInt>(size)))
              << "start " << start << ", size " << size;
        }
      }
    }
  }
}

}  // namespace
}  // namespace kurvolin
