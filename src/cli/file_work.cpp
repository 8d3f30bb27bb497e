#include "cli/file_work.hpp"

#include "cli/console.hpp"
#include "cli/output_place.hpp"
#include "cli/run_messages.hpp"
#include "files/replace_file.hpp"

namespace kurvolin {

std::string Collision(const RunLedger& ledger, std::string_view what, const std::string& output,
                      std::size_t index) {
  return ClashLine(what, output, ClashOf(ledger, output, index));
}

std::string ReadPlotFor(const CliRequest& request, const RunLedger& ledger, RunStreams& streams,
                        std::size_t index, const std::string& output,
                        std::string_view replaces_plot, InputPlot& plot) {
  const std::string& name = (*ledger.inputs)[index];
  const bool to_standard_output = OutputToStandardOutput(request.output);
  OutputClash clash;
  if (!to_standard_output) {
    if (output == name) return std::string(replaces_plot);
    clash = ClashOf(ledger, output, index);
    if (clash.kind != ClashKind::None) return ClashLine("output", output, clash);
  }
  if (OutputsBesideInputs(request.output) && NamesSystemStream(name)) return kNoPlaceBeside;
  std::string failed = ReadWholeInput(request, streams, name, plot);
  if (!failed.empty()) return failed;
  // Names that differ can still lead to one file: "TRACE.PNG" and "TRACE.png" on Windows.
  // The ledger looked at the output's name already; told before the output is made, which
  // would be in vain. The safe write refuses the plot itself too, should the name come to
  // lead there meanwhile.
  if (clash.exists && plot.known && clash.key == KeyOf(plot.facts)) {
    return std::string(replaces_plot);
  }
  return "";
}

std::string WriteOutput(RunStreams& streams, const std::string& output, std::string_view bytes,
                        const FileFacts* source, std::string_view replaces_plot,
                        std::string_view unchanged, std::vector<WrittenOutput>& written) {
  if (output.empty()) return WriteToStandardOutput(streams, bytes);
  ReplacedFile replaced;
  const FileProblem problem = ReplaceWholeFile(output, bytes, source, &replaced);
  if (replaced.in_place) written.push_back(WrittenOutput{output, replaced});
  if (problem == FileProblem::None) return "";
  if (problem == FileProblem::Source) return std::string(replaces_plot);
  return WriteFailure(output, problem, replaced.in_place, unchanged);
}

}  // namespace kurvolin
