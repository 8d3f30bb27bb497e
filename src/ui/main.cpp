// Kurvolin: repairs the HPGL screen plots of an HP 8594Q spectrum analyser.

#include <cstdio>
#include <string>
#include <vector>

#include "files/os_file.hpp"
#include "ui/event_loop.hpp"
#include "ui/main_window.hpp"
#include "ui/window_arguments.hpp"
#include "ui/window_layer.hpp"

int main(int argc, char** argv) {
  using namespace kurvolin;
  ReportFileSizeLimitAsFailure();
  const WindowArguments arguments =
      ReadWindowArguments(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  if (!arguments.usable) {
    std::fprintf(stderr, "kurvolin: %s\n%s\n", arguments.complaint.c_str(), kWindowUsage);
    ShowStartRefusal("Information", arguments.notice);
    return 2;
  }
  if (!InitWindowLayer()) {
    std::fputs("kurvolin: no display found, so the window cannot be opened\n", stderr);
    return 1;
  }
  // A plot named on the command line is only offered: the user still chooses the settings,
  // presses the button and takes it in the dialog.
  if (!arguments.plot.empty()) SetOpenFileDialogStart(arguments.plot);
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
