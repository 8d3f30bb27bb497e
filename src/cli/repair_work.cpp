// A repair of one plot, and the picture of the repaired plot where asked.
#include "cli/file_work.hpp"
#include "cli/output_place.hpp"
#include "cli/picture_name.hpp"
#include "cli/run_cli.hpp"
#include "cli/run_messages.hpp"
#include "cli/shown_name.hpp"
#include "repair/output_name.hpp"
#include "repair/repair_plot.hpp"

namespace kurvolin {

namespace {

PlotRepairer current_repairer = RepairPlotWith;

}  // namespace

PlotRepairer SetPlotRepairer(PlotRepairer repairer) {
  const PlotRepairer before = current_repairer;
  current_repairer = repairer != nullptr ? repairer : RepairPlotWith;
  return before;
}

void RepairOne(const CliRequest& request, const RunLedger& ledger, RunStreams& streams,
               std::size_t index, FileResult& result) {
  const std::string& name = (*ledger.inputs)[index];
  const bool standard_input = name == kStandardStream;
  const bool to_standard_output = OutputToStandardOutput(request.output);
  // Named as the repair names it, placed as asked, once: the repair writes under this very
  // name. Empty for standard output.
  const std::string output = PlacedOutput(request.output, OutputPathFor(NamingInputFor(name)));
  const std::string picture_name =
      request.picture ? PictureNameFor(output, request.format) : std::string();
  if (!to_standard_output) result.failed = Collision(ledger, "output", output, index);
  // The repair's own check keeps the plot from its own input; only this one keeps the
  // picture from it.
  if (result.failed.empty() && request.picture) {
    result.failed = Collision(ledger, "picture", picture_name, ledger.inputs->size());
  }
  if (!result.failed.empty()) return;

  // A plot named as a file goes straight from file to file; what cannot be read twice
  // (standard input, a pipe, a device) is read once first, and what goes to standard output
  // comes back as text.
  if (OutputsBesideInputs(request.output) && NamesSystemStream(name)) {
    result.failed = kNoPlaceBeside;
    return;
  }
  // The repaired text is kept where it goes on to standard output or into the picture.
  RepairOutcome outcome;
  std::string repaired;
  ReplacedFile replaced;
  FileFacts input_facts;
  InputPlot plot;
  const FileFacts* source = nullptr;
  const auto repair = [&](RepairEnds ends) {
    ends.OutputName = output;
    if (to_standard_output || request.picture) ends.repaired = &repaired;
    ends.replaced = &replaced;
    outcome = current_repairer(ends, request.settings);
  };
  bool read_as_stream = standard_input;
  if (!standard_input) {
    RepairEnds ends;
    ends.InputName = name;
    ends.input_read = &input_facts;
    repair(ends);
    source = &input_facts;
    read_as_stream =
        outcome.status == RepairStatus::NoInput && outcome.problem == FileProblem::NotRegular;
  }
  if (read_as_stream) {
    result.failed = ReadStreamedInput(request, streams, name, plot);
    if (!result.failed.empty()) return;
    RepairEnds ends;
    ends.input_bytes = &plot.bytes;
    ends.input_facts = plot.Source();
    repair(ends);
    source = plot.Source();
  }
  if (outcome.status == RepairStatus::AlreadyRepaired) {
    result.note = kAlreadyRepaired;
  } else {
    result.failed = RepairFailure(request.settings, outcome, output);
  }
  // An output whose folder could not be flushed stands under its name all the same, and is
  // this file's as much as one done.
  if (outcome.output_moved) result.written.push_back(WrittenOutput{output, replaced});
  if (outcome.status != RepairStatus::Written) return;
  if (to_standard_output) {
    result.failed = WriteToStandardOutput(streams, repaired);
    if (!result.failed.empty()) return;
  } else {
    result.written.push_back(WrittenOutput{output, replaced});
  }
  result.done = ShownInput(name) + " -> " + ShownOutput(output);
  if (!request.picture) return;

  // The picture shows the plot as this run wrote it, so it is drawn from the very text: the
  // file of that name may be another run's by now. It is as private as the plot it shows.
  Picture picture;
  result.failed =
      WritePicture(request, streams, repaired, source, picture_name, picture, result.written);
  if (!result.failed.empty()) return;
  result.done += ", " + ShownName(picture_name) + SkippedNote(picture);
}

}  // namespace kurvolin
