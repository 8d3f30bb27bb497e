// Both checks are plain searches of the text as read, so that they see the file as the
// user sees it and not as any later edit left it. The command search is deliberately no
// parse: commands may follow each other without a separator, stand behind a device
// escape or a label terminator of the instrument's choosing, and a stricter reading of
// the syntax would refuse real captures that some instrument writes. Lower-case prose
// never matches; what an upper-case word in a text file lets through is only an output
// beside it, never a changed input.
#include "repair/plot_kind.hpp"

#include "repair/plot_texts.hpp"
#include "text/text_ops.hpp"

namespace kurvolin {

namespace {

constexpr std::string_view kPlotCommands[] = {"IN", "DF", "SP", "PA", "PR", "PD", "PU", "LB"};

}  // namespace

bool HoldsPlotCommand(std::string_view PlotText) {
  for (std::string_view command : kPlotCommands) {
    if (PlotText.find(command) != std::string_view::npos) return true;
  }
  return false;
}

bool IsEarlierOutput(std::string_view PlotText) {
  // The text search, not string_view::find: the mark begins with "LB", and a plot dense in
  // slashed zeros holds two of those per zero, each of which find stops at.
  return FindText(PlotText, kDedicationMark, 1) != 0;
}

}  // namespace kurvolin
