// What a screen plot's annotations say about its axes, its marker and its settings.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "trace/printed_text.hpp"

namespace kurvolin {

// The unit of a logarithmic level as printed; the three the analysers offer.
enum class LevelUnit { dBm, dBmV, dBuV };

struct PrintedValue {
  double value = 0;  // in Hz for a frequency, in the unit for a level
  std::string text;  // the annotation it was read from, as printed
};

struct ScreenLabels {
  std::optional<PrintedValue> reference;  // the top line's level, "REF" or "RL"
  bool reference_is_rl = false;           // "RL", as the HP 856xE prints it
  LevelUnit unit = LevelUnit::dBm;
  bool linear = false;                // "LIN", or a reference level in V or W
  std::optional<PrintedValue> scale;  // dB per division
  std::optional<PrintedValue> start, stop, center, span;
  std::optional<PrintedValue> marker_frequency;
  std::optional<PrintedValue> marker_level;
  std::vector<std::string> settings;  // "RES BW 3.0 kHz", "VBW ...", "SWP ...", "ATTEN ..."
};

// Reads the texts (StackedTexts) in the order the plot prints them. A value is taken
// from the first annotation that holds one readable; a marker level from its own readout
// or the level-alone label printed next to "MKR", and only in the reference level's unit
// (a delta marker's level is a difference in dB).
ScreenLabels ReadScreenLabels(const std::vector<PrintedLine>& texts);

// "dBm", "dBmV", "dBuV".
const char* LevelUnitName(LevelUnit unit);

}  // namespace kurvolin
