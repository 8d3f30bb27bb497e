// What the window's command line may say: nothing, or the one plot the file-open dialog is
// to open on, as a file manager's "Open with" or a double click on a plot passes it.
#pragma once

#include <string>
#include <vector>

namespace kurvolin {

struct WindowArguments {
  bool usable = false;    // false: the line says something the window cannot take
  std::string plot;       // the plot named, or empty for none
  std::string complaint;  // why the line was refused, for standard error
  // The same for a user who reads no standard error (plots dropped onto the .exe), in the
  // window's language.
  std::string notice;
};

// `arguments` leaves out the program's own name. "--" ends the options, so that a plot
// whose name begins with "-" can be named; the window has no option of its own.
WindowArguments ReadWindowArguments(const std::vector<std::string>& arguments);

// The one line that says how the window is started, for a refused command line.
inline constexpr char kWindowUsage[] =
    "usage: kurvolin [PLOT]  (kurvolin-cli repairs many plots at once)";

}  // namespace kurvolin
