// PNG files from rows of pixels: 8-bit RGB, no interlace, zlib at its fastest level.
//
// Plot pictures are mostly white, which the fastest level compresses nearly as well as the
// best does, in a fraction of the time; general-purpose image writers spend most of a
// picture's time here. The rows may be deflated in pieces side by side, each piece a run
// of rows of its own (as the painter's bands are), and the pieces joined into one stream:
// each ends on a byte with an empty stored block, and the stream's check is combined from
// theirs, so the file is the same whoever deflated which piece when.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kurvolin {

// `row(y)` gives the y-th row as `width` pixels of three bytes, R, G, B, top first.
using PngRows = std::function<const std::uint8_t*(int)>;

// Rows first to end (excluded), deflated without a header into `piece`.
struct PngPiece {
  std::string bytes;
  unsigned long adler = 1;  // of the rows' bytes as the stream holds them
  unsigned long length = 0;
};
// The Adler-32 check of `size` more bytes after those that gave `adler` (1 for none), as
// zlib's adler32() has it.
unsigned long PngAdler32(unsigned long adler, const unsigned char* bytes, std::size_t size);

// False when zlib fails (out of memory).
bool DeflatePngRows(int width, int first, int end, const PngRows& row, PngPiece& piece);

// The file of a `width` x `height` picture whose rows the pieces hold in order.
bool JoinPng(int width, int height, const std::vector<PngPiece>& pieces, std::string& png);

// The whole picture in one piece.
bool EncodePng(int width, int height, const PngRows& row, std::string& png);

}  // namespace kurvolin
