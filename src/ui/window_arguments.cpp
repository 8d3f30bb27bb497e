#include "ui/window_arguments.hpp"

namespace kurvolin {

WindowArguments ReadWindowArguments(const std::vector<std::string>& arguments) {
  WindowArguments read;
  bool options_ended = false;
  std::vector<std::string> plots;
  for (const std::string& argument : arguments) {
    if (!options_ended && argument == "--") {
      options_ended = true;
    } else if (!options_ended && argument.size() > 1 && argument[0] == '-') {
      // "-" alone is no option, but no plot either: the window reads no standard input.
      read.complaint = "unknown option " + argument;
      read.notice = "Das Fenster kennt keine Optionen!\nUnbekannt ist: " + argument;
      return read;
    } else {
      plots.push_back(argument);
    }
  }
  if (plots.size() > 1) {
    // One dialog opens on one file; taking the first would pass over the others unsaid.
    read.complaint = "one plot at most, not " + std::to_string(plots.size());
    read.notice =
        "Das Fenster nimmt nur einen Plot auf einmal!\nMehrere Plots repariert kurvolin-cli.";
    return read;
  }
  if (!plots.empty() && (plots[0].empty() || plots[0] == "-")) {
    const bool empty = plots[0].empty();
    read.complaint = empty ? "an empty name is no plot" : "the window reads no standard input";
    read.notice =
        empty ? "Ein leerer Name ist kein Plot!" : "Das Fenster liest keine Standardeingabe!";
    return read;
  }
  read.usable = true;
  if (!plots.empty()) read.plot = plots[0];
  return read;
}

}  // namespace kurvolin
