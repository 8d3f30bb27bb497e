// A plot file's bytes as the lines of 8-bit text that the repair works on.
//
// A byte-order mark at the start tells the encoding. UTF-8 lines are read into ISO 8859-1,
// UTF-16 little-endian ones into the system's 8-bit code page; after any other mark, and
// without one, the bytes are the text. A line ends at CR LF, LF, CR or NUL (in UTF-16 at
// those units).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kurvolin {

// The encoding of a text file, as announced by a byte-order mark at its start. Only UTF-8
// and UTF-16 little-endian are decoded; the other marks only decide how many bytes are
// skipped, and the rest of such a file is read as plain bytes.
enum TextFormat {
  TextFormatAscii,
  TextFormatUtf8,
  TextFormatUtf16,
  TextFormatUtf16Be,
  TextFormatUtf32,
  TextFormatUtf32Be,
};

// The format announced at the start of `bytes`, and in `*mark_length` how many bytes its
// mark takes (0 without one).
TextFormat DetectTextFormat(std::string_view bytes, std::size_t* mark_length);

// The line that starts at `*position`, without its line end, as 8-bit text; `*position`
// moves behind the line end. At `*position == bytes.size()` there is no line left.
std::string ReadLine(std::string_view bytes, std::size_t* position, TextFormat format);

// Makes a whole file's bytes into its text in place: every line that ReadLine gives,
// each followed by CR LF, whatever line end it had (the analyser's own CR LF plots are left
// as they are, without a copy).
void PlotTextFromBytes(std::string& bytes);

// One UTF-8 line as 8-bit text, with ISO 8859-1 as the 8-bit character set: characters up
// to U+00FF keep their byte, every other becomes "?". A sequence is judged within the line
// only: a lead byte whose sequence would run past the line's end, a stray continuation byte
// and the bytes F8 to FF vanish.
std::string Utf8LineToLatin1(std::string line);

}  // namespace kurvolin
