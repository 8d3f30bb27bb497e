// The trace of one plot as numbers, made whole in memory and then written as every output
// is: through the safe write, never over the plot itself, and no more readable than it.
#include "cli/file_work.hpp"
#include "cli/output_place.hpp"
#include "cli/run_messages.hpp"
#include "cli/trace_name.hpp"
#include "files/text_lines.hpp"
#include "trace/trace_output.hpp"
#include "trace/trace_plot.hpp"

namespace kurvolin {

void TraceOne(const CliRequest& request, const RunLedger& ledger, RunStreams& streams,
              std::size_t index, FileResult& result) {
  const std::string& name = (*ledger.inputs)[index];
  const std::string output =
      PlacedOutput(request.output, TraceNameFor(NamingInputFor(name), request.trace_format));
  InputPlot plot;
  result.failed = ReadPlotFor(request, ledger, streams, index, output, kTraceReplacesPlot, plot);
  if (!result.failed.empty()) return;
  PlotTextFromBytes(plot.bytes);
  TraceSettings settings;
  settings.correct_levels = request.settings.correct_levels;
  settings.attenuation_text = request.settings.attenuation_text;
  const TraceResult traced = TracePlot(plot.bytes, settings);
  if (traced.problem != TraceProblem::None) {
    result.failed = TraceRefusal(traced.problem);
    return;
  }
  const std::string text =
      request.trace_format == TraceFormat::Json ? TraceJson(traced) : TraceCsv(traced);
  result.failed = WriteOutput(streams, output, text, plot.Source(), kTraceReplacesPlot,
                              kNothingChanged, result.written);
  if (!result.failed.empty()) return;
  result.done = ShownInput(name) + " -> " + ShownOutput(output) + OffScreenNote(traced);
}

}  // namespace kurvolin
