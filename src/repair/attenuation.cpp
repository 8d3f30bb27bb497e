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

}  // namespace

float AttenuationValue(std::string_view AttenuationText) {
  return ParseReal(ReplaceText(std::string(AttenuationText), kDecimalComma, kDecimalPoint));
}

}  // namespace kurvolin
