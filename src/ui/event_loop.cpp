/*
 * Prepares the controls that BuildMainWindow has already created, then turns control events into
 * calls of the enable rule or the repair, each returning before the next event is taken.
 */
#include "ui/event_loop.hpp"

#include "ui/main_window.hpp"
#include "ui/repair_plot_file.hpp"
#include "ui/window_layer.hpp"

namespace kurvolin {

void SetInitialStates() {
  for (const ControlDescription& control : kMainWindowControls) {
    if (control.kind == ControlKind::CheckBox) SetCheckState(control.id, control.start_mark);
    if (!control.starts_enabled) SetControlDisabled(control.id, 1);
  }
}

void RunEventLoop() {
  for (;;) {
    const int code = WaitForEvent();
    if (code == EventControl) {
      // The window number of a control event does not matter: there is one window.
      switch (EventControlId()) {
        case CheckCorrectLevels:
          UpdateCorrectionControls();
          break;
        case ButtonRepair:
          RepairPlotFile();
          break;
        default:
          break;
      }
    } else if (code == EventCloseWindow) {
      // Requests for other windows are passed over. Returning leaves later events queued and the
      // window open until ShutDown.
      if (EventWindowId() == MainWindowId) return;
    }
  }
}

void ShutDown() {
  CloseWindowWithId(MainWindowId);
  ShutDownWindowLayer();
}

}  // namespace kurvolin
