// One whole repair of a plot file, without any window.
#pragma once

#include <string>

namespace kurvolin {

enum class RepairOutcome {
  NoInput,          // the input could not be opened (or no name was given): nothing written
  Written,          // the repaired copy stands beside the input
  InputReadFailed,  // reading the input failed part-way: nothing written
  CouldNotCreate,   // the output could not be created or written: nothing changed on disk
};

// Reads `InputName`, repairs it and writes `<name>_neu.plt` beside it. `correction_state`
// is the correction box's check state (only 1 corrects); `AttenuationText` the field's text.
RepairOutcome RepairPlotAt(const std::string& InputName, int correction_state,
                           const std::string& AttenuationText);

}  // namespace kurvolin
