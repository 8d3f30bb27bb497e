#include "ui/repair_plot_file.hpp"

#include "ui/main_window.hpp"
#include "ui/window_layer.hpp"

namespace kurvolin {

namespace {

constexpr char kDialogTitle[] = "Open File";
// One filter; the index past its end is what the program has always asked for, and the
// dialog then shows the only filter there is.
constexpr char kDialogFilter[] = "plt|*.plt";
constexpr int kDialogFilterIndex = 1;

constexpr char kFailureCaption[] = "Information";
constexpr char kFailureText[] = "Konnte Datei nicht erstellen!";

RepairAction current_action = RepairPlotAt;

}  // namespace

RepairAction SetRepairAction(RepairAction action) {
  const RepairAction before = current_action;
  current_action = action != nullptr ? action : RepairPlotAt;
  return before;
}

void RepairPlotFile() {
  const std::string InputName = ShowOpenFileDialog(kDialogTitle, kDialogFilter, kDialogFilterIndex);
  // A cancel gives no name, and an output named from no name would land in whatever folder
  // the process happens to be in.
  if (InputName.empty()) return;
  // Only a ticked box counts; the field is read only when it is.
  RepairSettings settings;
  settings.correct_levels = GetCheckState(CheckCorrectLevels) == 1;
  settings.correct_markers = GetCheckState(CheckMarkers) == 1;
  if (settings.correct_levels) settings.attenuation_text = GetControlText(FieldAttenuation);
  switch (current_action(InputName, settings)) {
    case RepairOutcome::NoInput:
    case RepairOutcome::Written:
    case RepairOutcome::BadAttenuation:
    case RepairOutcome::NotAPlot:
    case RepairOutcome::AlreadyRepaired:
    case RepairOutcome::OutputIsInput:
      break;
    // A read that broke off would give a truncated plot, so nothing was written; to the
    // user that is the same as an output that could not be made.
    case RepairOutcome::InputReadFailed:
    case RepairOutcome::CouldNotCreate:
    case RepairOutcome::OutOfMemory:
      ShowMessageBox(kFailureCaption, kFailureText);
      break;
  }
}

}  // namespace kurvolin
