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

#include "files/text_format.hpp"

namespace kurvolin {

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

}  // namespace kurvolin
