// Text search and editing on 1-based byte positions.
//
// The repair never parses HPGL: it finds its places by searching for fixed texts, cuts
// values out by position and length and splices new texts in. Every operation here is a
// pure function that never fails; out-of-range starts, negative lengths and empty texts
// all have defined results, and the repair relies on them (a failed search yields 0, and
// lengths computed from it come out negative).
//
// Positions are 64-bit: the analyser's 32-bit positions are kept exactly for every text
// they can address, and no text the machine can hold makes a computation overflow.
//
// The editing operations take their text by value, so a caller that moves its text in
// (`PlotText = InsertText(std::move(PlotText), ...)`) has it edited in place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kurvolin {

using TextPos = std::int64_t;

// Position of the first occurrence of `pattern` that begins at or after `start` (a start
// below 1 counts as 1); 0 when there is none or either text is empty.
TextPos FindText(std::string_view text, std::string_view pattern, TextPos start);

// At most `length` bytes of `text` from `start` on. A start below 1 counts as 1 without
// shortening the length; a negative length counts as 0.
std::string MidText(std::string_view text, TextPos start, TextPos length);

// `text` without its trailing run of spaces, or of the first byte of `character`.
std::string TrimRight(std::string text);
std::string TrimRight(std::string text, std::string_view character);

TextPos TextLength(std::string_view text);

// Cuts occurrences of `pattern` out of `text` from `start` on: mode 0 exact, mode 1 with
// A-Z equal to a-z; count -1 all of them, N >= 2 the first N, any other count the first.
std::string RemoveText(std::string text, std::string_view pattern, int mode, TextPos start,
                       TextPos count);

// `insertion` placed in front of the byte at `position` (below 1 counts as 1).
std::string InsertText(std::string text, std::string_view insertion, TextPos position);

// Every non-overlapping occurrence of `pattern`, scanned left to right, replaced.
std::string ReplaceText(std::string text, std::string_view pattern, std::string_view replacement);

}  // namespace kurvolin
