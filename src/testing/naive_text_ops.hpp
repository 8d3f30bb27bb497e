// The text operations' rules written the slow and obvious way, one position and one byte at
// a time, with no shortcut that could share a fault with the scanner they check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "text/text_ops.hpp"

namespace kurvolin {

// Whether pattern stands in text at the 0-based index at; fold ignores the case of A-Z.
// An empty pattern stands nowhere.
inline bool NaiveOccursAt(const std::string& text, std::size_t at, const std::string& pattern,
                          bool fold) {
  if (pattern.empty() || at > text.size() || text.size() - at < pattern.size()) return false;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char a = text[at + i];
    char b = pattern[i];
    if (fold) {
      if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
      if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    }
    if (a != b) return false;
  }
  return true;
}

// The 1-based position of the first pattern at or behind start (below 1 counts as 1), or 0.
inline TextPos NaiveFind(const std::string& text, const std::string& pattern, TextPos start) {
  const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start - 1);
  for (std::size_t at = from; at < text.size(); ++at) {
    if (NaiveOccursAt(text, at, pattern, false)) return static_cast<TextPos>(at) + 1;
  }
  return 0;
}

// text with the first limit occurrences of pattern at or behind the 0-based index from
// replaced, left to right without overlaps.
inline std::string NaiveReplace(const std::string& text, const std::string& pattern,
                                const std::string& replacement, bool fold, std::size_t from,
                                std::uint64_t limit) {
  std::string result = text.substr(0, from);
  std::size_t at = from;
  std::uint64_t done = 0;
  while (at < text.size()) {
    if (done < limit && NaiveOccursAt(text, at, pattern, fold)) {
      result += replacement;
      at += pattern.size();
      ++done;
    } else {
      result += text[at++];
    }
  }
  return result;
}

}  // namespace kurvolin
