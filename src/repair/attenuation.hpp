// Reading the attenuation that the user typed.
#pragma once

#include <string_view>

namespace kurvolin {

// The attenuation in dB that `AttenuationText` gives, with "," read as ".": 0 when the
// text holds no number at its start.
float AttenuationValue(std::string_view AttenuationText);

}  // namespace kurvolin
