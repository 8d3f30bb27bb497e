// Reading the attenuation that the user typed.
#pragma once

#include <string_view>

namespace kurvolin {

// What an attenuation text is: a number the levels may be corrected by, no number at all,
// or a number of 1000 dB or more, which no attenuator has and whose sum with a level
// would no longer show the level's own digits.
enum class AttenuationCheck {
  Number,
  NoNumber,
  TooLarge,
};

// A number is: optional spaces and tabs, an optional sign, digits, optionally one "." or
// "," with digits after it, optional spaces and tabs. It is too large when the value the
// correction adds (AttenuationValue) is 1000 dB or more either way. Both the window and
// the command line refuse anything but a Number before any file is touched.
AttenuationCheck CheckAttenuation(std::string_view text);

// Whether `text` is an attenuation the levels may be corrected by.
inline bool IsAttenuationNumber(std::string_view text) {
  return CheckAttenuation(text) == AttenuationCheck::Number;
}

// The attenuation in dB that `AttenuationText` gives, with "," read as ".": 0 when the
// text holds no number at its start.
float AttenuationValue(std::string_view AttenuationText);

}  // namespace kurvolin
