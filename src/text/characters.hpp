// Characters as plots and file names spell them: ASCII, whatever the locale says. The
// <cctype> tests ask the locale, under which a byte above 127 of a plot's 8-bit text may
// count as a letter, and a Turkish one lower-cases "I" to a dotless i.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kurvolin {

constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

constexpr bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// "A" to "Z" as "a" to "z"; every other byte as it is.
constexpr char AsciiLowerCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string AsciiLowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = AsciiLowerCase(c);
  return lower;
}

// Whether the two texts are the same but for the case of their letters.
constexpr bool SameInAnyCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiLowerCase(a[i]) != AsciiLowerCase(b[i])) return false;
  }
  return true;
}

// Where the run of characters from `at` on that `is` holds for ends: `at` itself when it
// holds for none, the text's size when it runs to the end.
constexpr std::size_t SkipWhile(std::string_view text, std::size_t at, bool (*is)(char)) {
  while (at < text.size() && is(text[at])) ++at;
  return at;
}

}  // namespace kurvolin
