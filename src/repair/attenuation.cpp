// A user of German settings writes "10,5" for ten and a half, and the field takes what it
// is given; read with "." alone, that would be a correction of 10 dB without a word. The
// plot's own numbers always use ".", so only the field's text is read this way.
#include "repair/attenuation.hpp"

#include <algorithm>
#include <string>

#include "text/numbers.hpp"

namespace kurvolin {

namespace {

constexpr char kDecimalComma = ',';
constexpr char kDecimalPoint = '.';

}  // namespace

float AttenuationValue(std::string_view AttenuationText) {
  std::string text(AttenuationText);
  std::replace(text.begin(), text.end(), kDecimalComma, kDecimalPoint);
  return ParseReal(text);
}

}  // namespace kurvolin
