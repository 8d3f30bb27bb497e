// The encoding of a text file, as announced by a byte-order mark at its start.
#pragma once

namespace kurvolin {

// Only UTF-8 and UTF-16 little-endian are decoded and encoded; the other marks only decide
// how many bytes are skipped, and the rest of such a file is read as plain bytes.
enum TextFormat {
  TextFormatAscii,
  TextFormatUtf8,
  TextFormatUtf16,
  TextFormatUtf16Be,
  TextFormatUtf32,
  TextFormatUtf32Be,
};

}  // namespace kurvolin
