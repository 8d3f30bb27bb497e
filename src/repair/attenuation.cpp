// A user of German settings writes "10,5" for ten and a half, and the field takes what it
// is given; read with "." alone, that would be a correction of 10 dB without a word. The
// plot's own numbers always use ".", so only the field's text is read this way.
#include "repair/attenuation.hpp"

#include <string>

#include "text/characters.hpp"
#include "text/numbers.hpp"
#include "text/text_ops.hpp"

namespace kurvolin {

namespace {

constexpr std::string_view kDecimalComma = ",";
constexpr std::string_view kDecimalPoint = ".";

// The bound is held on the value that is added to the levels, in single precision, not on
// the text: "999.99999" is below it as typed, yet adds 1000.0.
constexpr float kTooLarge = 1000.0f;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsDecimalNumber(std::string_view text) {
  std::size_t at = SkipWhile(text, 0, IsBlank);
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  const std::size_t digits = at;
  at = SkipWhile(text, at, IsAsciiDigit);
  if (at == digits) return false;
  if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
    const std::size_t decimals = ++at;
    at = SkipWhile(text, at, IsAsciiDigit);
    if (at == decimals) return false;
  }
  return SkipWhile(text, at, IsBlank) == text.size();
}

}  // namespace

AttenuationCheck CheckAttenuation(std::string_view text) {
  if (!IsDecimalNumber(text)) return AttenuationCheck::NoNumber;
  // Digits beyond the single range give an infinity, which is too large as well.
  const float value = AttenuationValue(text);
  if (value >= kTooLarge || value <= -kTooLarge) return AttenuationCheck::TooLarge;
  return AttenuationCheck::Number;
}

float AttenuationValue(std::string_view AttenuationText) {
  return ParseReal(ReplaceText(std::string(AttenuationText), kDecimalComma, kDecimalPoint));
}

}  // namespace kurvolin
