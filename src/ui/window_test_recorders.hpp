// For tests: recorders in place of the repair action, the file-open dialog and the message
// box, and the number of the second window some tests open, in either build.
#pragma once

#include <string>
#include <vector>

#include "repair/repair_plot.hpp"

namespace kurvolin {

// A second window some tests open beside the main window; closed after each test.
inline constexpr int kOtherWindowId = 1;

struct RepairCall {
  std::string name;
  RepairSettings settings;
};

struct DialogCall {
  std::string title;
  std::string filter;
  int filter_index;
};

struct BoxCall {
  std::string caption;
  std::string text;
};

// What the recorders saw, and what they answer.
struct Recorded {
  std::vector<RepairCall> repairs;
  // What the stand-in repair answers; its output is named as the repair names it.
  RepairStatus repair_answer = RepairStatus::Written;
  FileProblem repair_problem = FileProblem::None;
  std::vector<DialogCall> dialogs;
  std::string dialog_answer = "/nowhere/trace.plt";
  std::vector<BoxCall> boxes;
};

extern Recorded recorded;

// Empties `recorded`, gives it its default answers and puts the recorders in.
void InstallRecorders();

// The real repair action, dialog and box again.
void RestoreRealActions();

}  // namespace kurvolin
