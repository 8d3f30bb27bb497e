// A user of German settings writes "10,5" for ten and a half, and the field takes what it
// is given; read with "." alone, that would be a correction of 10 dB without a word. The
// plot's own numbers always use ".", so only the field's text is read this way.
#include "repair/attenuation.hpp"

#include <string>

#include "text/numbers.hpp"
#include "text/text_ops.hpp"

namespace kurvolin {

namespace {

constexpr std::string_view kDecimalComma = ",";
constexpr std::string_view kDecimalPoint = ".";

// "1000" has four digits in front of its separator; anything below has at most three once
// leading zeros are passed over.
constexpr std::size_t kMostWholeDigits = 3;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t Skip(std::string_view text, std::size_t at, bool (*is)(char)) {
  while (at < text.size() && is(text[at])) ++at;
  return at;
}

bool IsSpace(char c) { return c == ' '; }
bool IsZero(char c) { return c == '0'; }

}  // namespace

bool IsAttenuationNumber(std::string_view text) {
  std::size_t at = Skip(text, 0, IsSpace);
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t digits = at;
  at = Skip(text, at, IsDigit);
  if (at == digits) return false;
  if (at - Skip(text.substr(0, at), digits, IsZero) > kMostWholeDigits) return false;
  if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
    const std::size_t decimals = ++at;
    at = Skip(text, at, IsDigit);
    if (at == decimals) return false;
  }
  return Skip(text, at, IsSpace) == text.size();
}

float AttenuationValue(std::string_view AttenuationText) {
  return ParseReal(ReplaceText(std::string(AttenuationText), kDecimalComma, kDecimalPoint));
}

}  // namespace kurvolin
