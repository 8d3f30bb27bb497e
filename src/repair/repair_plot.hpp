// One whole repair of a plot file, without any window.
#pragma once

#include <string>

#include "files/file_problem.hpp"
#include "files/read_file.hpp"
#include "files/replace_file.hpp"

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
  // Where the status is CouldNotCreate: the new output stands under its name all the same,
  // since only the folder's flush after the move failed, and may be gone after a power cut
  // together with the earlier one.
  bool output_moved = false;
};

// Reads `InputName`, repairs it as `settings` ask and writes `<name>_neu.plt` beside it.
RepairOutcome RepairPlotAt(const std::string& InputName, const RepairSettings& settings);

// Where a repair takes its plot from and puts its output, for a caller with more ends than
// two files: the command line reads pipes and devices, which cannot be read twice, and
// writes to its standard output.
struct RepairEnds {
  // The plot: the file `InputName`, unless `input_bytes` holds it as read already, and
  // `input_facts` then what is known of the file it came from (null: nothing). The repair
  // takes the bytes over, leaving `*input_bytes` empty, so that a large plot is not held
  // twice while it is repaired.
  std::string InputName;
  std::string* input_bytes = nullptr;
  const FileFacts* input_facts = nullptr;
  // The output: written to `OutputName` by the safe write, unless that is empty; `repaired`,
  // where given, receives the repaired text as well, for the caller to write elsewhere or
  // to draw.
  std::string OutputName;
  std::string* repaired = nullptr;
  // Where given, what the repair came to know on the way: `input_read` what the read told
  // of the file `InputName` (as ReadWholeFile tells it, once it was read whole), `replaced`
  // what became of the output (as ReplaceWholeFile tells it).
  FileFacts* input_read = nullptr;
  ReplacedFile* replaced = nullptr;
};

RepairOutcome RepairPlotWith(const RepairEnds& ends, const RepairSettings& settings);

}  // namespace kurvolin
