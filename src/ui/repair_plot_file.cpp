#include "ui/repair_plot_file.hpp"

#include "files/path_parts.hpp"
#include "repair/attenuation.hpp"
#include "ui/main_window.hpp"
#include "ui/run_report.hpp"
#include "ui/window_layer.hpp"

namespace kurvolin {

namespace {

constexpr char kDialogTitle[] = "Open File";
// The analyser's plots first, shown at the start as they always were; then the names the
// common plotter emulators give their captures, and every file.
constexpr char kDialogFilter[] = "plt|*.plt|HPGL|*.plt;*.hpgl;*.hpg;*.hgl|Alle Dateien|*.*";
constexpr int kDialogFilterIndex = 0;

constexpr char kBoxCaption[] = "Information";

RepairAction current_action = RepairPlotAt;

// The box first, since the user must close it before anything else; the footer keeps the
// outcome after that.
void Tell(const RunReport& report) {
  if (!report.box_text.empty()) ShowMessageBox(kBoxCaption, report.box_text);
  const auto width = [](const std::string& text) { return ControlTextWidth(TextFooter, text); };
  SetControlText(TextFooter, FooterLine(report, ControlTextRoom(TextFooter), width));
}

}  // namespace

RepairAction SetRepairAction(RepairAction action) {
  const RepairAction before = current_action;
  current_action = action != nullptr ? action : RepairPlotAt;
  return before;
}

void RepairPlotFile() {
  // Only a ticked box counts; the field is read only when it is.
  RepairSettings settings;
  settings.correct_levels = GetCheckState(CheckCorrectLevels) == 1;
  settings.correct_markers = GetCheckState(CheckMarkers) == 1;
  if (settings.correct_levels) {
    settings.attenuation_text = GetControlText(FieldAttenuation);
    // Refused before the user picks a file, which could not be repaired with it anyway.
    const AttenuationCheck check = CheckAttenuation(settings.attenuation_text);
    if (check != AttenuationCheck::Number) {
      Tell(AttenuationRefusal(check));
      return;
    }
  }
  const std::string InputName = ShowOpenFileDialog(kDialogTitle, kDialogFilter, kDialogFilterIndex);
  // A cancel gives no name, and an output named from no name would land in whatever folder
  // the process happens to be in.
  if (InputName.empty()) return;
  const RepairOutcome outcome = current_action(InputName, settings);
  Tell(ReportFor(outcome, FileNameAsText(FilePart(InputName)),
                 FileNameAsText(FilePart(outcome.output))));
}

}  // namespace kurvolin
