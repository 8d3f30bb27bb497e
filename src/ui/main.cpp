// Kurvolin: repairs the HPGL screen plots of an HP 8594Q spectrum analyser.

#include <cstdio>

#include "files/os_file.hpp"
#include "ui/event_loop.hpp"
#include "ui/main_window.hpp"
#include "ui/window_layer.hpp"

int main() {
  using namespace kurvolin;
  ReportFileSizeLimitAsFailure();
  if (!InitWindowLayer()) {
    std::fputs("kurvolin: no display found, so the window cannot be opened\n", stderr);
    return 1;
  }
  if (!BuildMainWindow()) {
    std::fputs("kurvolin: the main window could not be opened\n", stderr);
    ShutDownWindowLayer();
    return 1;
  }
  SetInitialStates();
  RunEventLoop();
  ShutDown();
  return 0;
}
