#include "ui/window_test_recorders.hpp"

#include "repair/output_name.hpp"
#include "ui/repair_plot_file.hpp"
#include "ui/window_layer.hpp"

namespace kurvolin {

Recorded recorded;

namespace {

RepairOutcome RecordRepair(const std::string& name, const RepairSettings& settings) {
  recorded.repairs.push_back(RepairCall{name, settings});
  // The answers are read at each call, so a test can change them between calls.
  return RepairOutcome{recorded.repair_answer, recorded.repair_problem, OutputPathFor(name)};
}

std::string RecordDialog(const std::string& title, const std::string& filter, int filter_index) {
  recorded.dialogs.push_back(DialogCall{title, filter, filter_index});
  return recorded.dialog_answer;
}

void RecordBox(const std::string& caption, const std::string& text) {
  recorded.boxes.push_back(BoxCall{caption, text});
}

}  // namespace

void InstallRecorders() {
  // This also resets the answers, so a test sets its own after this call.
  recorded = Recorded{};
  SetRepairAction(RecordRepair);
  SetOpenFileDialogHook(RecordDialog);
  SetMessageBoxHook(RecordBox);
}

void RestoreRealActions() {
  SetRepairAction(nullptr);
  SetOpenFileDialogHook(nullptr);
  SetMessageBoxHook(nullptr);
}

}  // namespace kurvolin
