// One whole repair of a plot file, without any window.
#pragma once

#include <string>

#include "files/file_problem.hpp"

namespace kurvolin {

// What one run is asked to do, whoever asks: the window maps its boxes and its field onto
// this, the command line its options. The repair never sees a check box's state.
struct RepairSettings {
  bool correct_levels = false;  // shift the printed levels by the attenuation
  bool correct_markers = true;  // with correct_levels: the marker readout and label too
  // The attenuator's loss in dB as the user typed it; read only when correct_levels is set,
  // and then it must be a number below 1000 dB (CheckAttenuation).
  std::string attenuation_text = "0.0";
};

enum class RepairStatus {
  NoInput,          // the input could not be opened (or no name was given): nothing written
  Written,          // the repaired copy stands beside the input
  InputReadFailed,  // reading the input failed part-way, or it changed meanwhile: nothing written
  CouldNotCreate,   // the output could not be created or written: nothing changed on disk
  BadAttenuation,   // the levels were to be corrected by a text that is no number
  AttenuationTooLarge,  // ... or by a number of 1000 dB or more
  NotAPlot,             // the input holds no HPGL command at all: nothing written
  AlreadyRepaired,      // the input is an earlier output of the repair: nothing written
  NoReferenceLevel,     // the plot prints no reference level to label the graticule with
  NoScale,              // the plot prints a reference level, but no whole scale in dB/division
  OutputIsInput,        // the output's name leads to the input itself: nothing written
  OutOfMemory,          // the plot does not fit into the memory left: nothing written
};

struct RepairOutcome {
  RepairStatus status = RepairStatus::NoInput;
  // Why, as the failing call itself said, where the status is NoInput, InputReadFailed or
  // CouldNotCreate; None otherwise.
  FileProblem problem = FileProblem::None;
  // The output's full name, written or to be written; empty when no input was named.
  std::string output;
};

// Reads `InputName`, repairs it as `settings` ask and writes `<name>_neu.plt` beside it.
RepairOutcome RepairPlotAt(const std::string& InputName, const RepairSettings& settings);

// The same repair into `OutputName`, for a caller that has named the output already (as
// OutputPathFor names it) to check it against other files first.
RepairOutcome RepairPlotInto(const std::string& InputName, const std::string& OutputName,
                             const RepairSettings& settings);

}  // namespace kurvolin
