// Reading the attenuation that the user typed.
#pragma once

#include <string_view>

namespace kurvolin {

// Whether `text` is an attenuation the levels may be corrected by: optional spaces, an
// optional sign, digits, optionally one "." or "," with digits after it, optional spaces,
// and a magnitude below 1000 dB. Both the window and the command line refuse anything else
// before any file is touched.
bool IsAttenuationNumber(std::string_view text);

// The attenuation in dB that `AttenuationText` gives, with "," read as ".": 0 when the
// text holds no number at its start.
float AttenuationValue(std::string_view AttenuationText);

}  // namespace kurvolin
