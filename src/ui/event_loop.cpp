#include "ui/event_loop.hpp"

#include "ui/main_window.hpp"
#include "ui/repair_plot_file.hpp"
#include "ui/window_layer.hpp"

namespace kurvolin {

void SetInitialStates() {
  SetCheckState(CheckCorrectLevels, 0);
  SetCheckState(CheckMarkers, 1);
  SetControlDisabled(FieldAttenuation, 1);
  SetControlDisabled(CheckMarkers, 1);
  SetControlDisabled(CheckCleanGrid, 1);
  SetControlDisabled(CheckShowFileName, 1);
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
      if (EventWindowId() == MainWindowId) return;
    }
  }
}

void ShutDown() {
  CloseWindowWithId(MainWindowId);
  ShutDownWindowLayer();
}

}  // namespace kurvolin
