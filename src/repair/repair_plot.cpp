// One run of the repair, from the chosen input to the output beside it.
//
// The plot is read whole and must hold still while it is read (files/read_file.hpp): a
// read that fails before the end, or an input that changes meanwhile, ends the run
// without writing anything. The output replaces an earlier one only once it stands
// complete on the disk (files/replace_file.hpp), so a full disk or a crash never leaves a
// truncated "_neu.plt" that the user takes for a good one, nor destroys the previous one.
#include "repair/repair_plot.hpp"

#include <new>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "files/read_file.hpp"
#include "files/replace_file.hpp"
#include "files/text_lines.hpp"
#include "repair/attenuation.hpp"
#include "repair/correction.hpp"
#include "repair/output_name.hpp"
#include "repair/overlay.hpp"
#include "repair/plot_kind.hpp"
#include "repair/plot_levels.hpp"
#include "repair/plot_texts.hpp"
#include "text/text_ops.hpp"

namespace kurvolin {

namespace {

// Without the correction the levels stay the plot's own, those of the level labels
// included, whatever the attenuation text holds.
constexpr std::string_view kNoAttenuation = "0";

// Room for everything the overlay and the correction add, so that neither has to move a
// large plot to a bigger buffer once more.
constexpr std::size_t kAddedRoom = 4096;

struct Result {
  RepairStatus status = RepairStatus::CouldNotCreate;
  FileProblem problem = FileProblem::None;
  bool output_moved = false;
};

Result Repair(const RepairEnds& ends, const RepairSettings& settings) {
  const std::string& InputName = ends.InputName;
  const std::string& OutputName = ends.OutputName;
  // A text that is no number would shift the levels by whatever its first digits say, and
  // the plot would still carry the note that they were corrected; no attenuator has a loss
  // of 1000 dB, and a sum with one would no longer show the level's own digits.
  if (settings.correct_levels) {
    switch (CheckAttenuation(settings.attenuation_text)) {
      case AttenuationCheck::Number:
        break;
      case AttenuationCheck::NoNumber:
        return {RepairStatus::BadAttenuation};
      case AttenuationCheck::TooLarge:
        return {RepairStatus::AttenuationTooLarge};
    }
  }
  // A cancelled dialog gives no name, and an output derived from an empty name would not
  // stand beside any input: the run ends without writing anything.
  if (InputName.empty() && ends.input_bytes == nullptr) {
    return {RepairStatus::NoInput, FileProblem::Missing};
  }

  std::string PlotText;
  FileFacts input;
  const FileFacts* source = &input;
  if (ends.input_bytes != nullptr) {
    PlotText = std::move(*ends.input_bytes);
    ends.input_bytes->clear();
    PlotText.reserve(PlotText.size() + kAddedRoom);
    PlotTextFromBytes(PlotText);
    source = ends.input_facts;
  } else if (const FileProblem read = ReadPlotFile(InputName, PlotText, &input, kAddedRoom);
             read != FileProblem::None) {
    return {input.opened ? RepairStatus::InputReadFailed : RepairStatus::NoInput, read};
  } else if (ends.input_read != nullptr) {
    *ends.input_read = input;
  }

  // An empty file, a text file or one of wide units read as bytes would come out as a
  // grid with invented levels that looks like a record; an earlier output would get a
  // second overlay and its levels shifted twice. Both are refused as the file was read.
  if (!HoldsPlotCommand(PlotText)) return {RepairStatus::NotAPlot};
  if (IsEarlierOutput(PlotText)) return {RepairStatus::AlreadyRepaired};

  PlotText = WithPlainZeros(std::move(PlotText));
  // The labels print levels; a plot that does not show both of them in the analyser's form
  // (another instrument, a drawing, another unit) would get levels made up from whatever
  // stands near "REF" and "LOG", or from nothing.
  const PlotLevels levels = ReadPlotLevels(PlotText);
  if (levels.found == LevelsFound::NoReference) return {RepairStatus::NoReferenceLevel};
  if (levels.found == LevelsFound::NoScale) return {RepairStatus::NoScale};
  const std::string& AttenuationText = settings.attenuation_text;
  const ReferenceLevel level =
      AppendOverlay(PlotText, levels,
                    settings.correct_levels ? std::string_view(AttenuationText) : kNoAttenuation);
  if (settings.correct_levels) {
    CorrectLevels(PlotText, AttenuationText, level, settings.correct_markers);
  }

  // The output is plain 8-bit text whatever the input's encoding was, and as private as
  // its plot. A link from the output's name to the input, or a second name of the same
  // file, would have the repair put its output in the place of the plot it was made from:
  // the replacement refuses that, also where the name comes to lead there meanwhile.
  // Without a caller's account, only whether the output stands is wanted, not who it is.
  ReplacedFile own_account;
  own_account.identify = false;
  ReplacedFile& replaced = ends.replaced != nullptr ? *ends.replaced : own_account;
  const FileProblem written = OutputName.empty()
                                  ? FileProblem::None
                                  : ReplaceWholeFile(OutputName, PlotText, source, &replaced);
  // Handed over once written, so that a large plot is not held twice meanwhile.
  if (ends.repaired != nullptr) *ends.repaired = std::move(PlotText);
  if (written == FileProblem::Source) return {RepairStatus::OutputIsInput};
  if (written != FileProblem::None) {
    return {RepairStatus::CouldNotCreate, written, replaced.in_place};
  }
  return {RepairStatus::Written};
}

}  // namespace

namespace {

// A plot larger than the memory left is a run that cannot be done, not a crash: the file
// layer closes the input and removes an unfinished output as the exception passes. A text
// too long for a string is the same case. No exception of any other kind is expected; one
// that comes all the same ends the run as a failure to write, never the program. The
// output's name is made inside too, as it needs memory as well.
template <typename NameOutput>
RepairOutcome Guarded(const RepairEnds& given, NameOutput name_output,
                      const RepairSettings& settings) {
  RepairOutcome outcome;
  Result result;
  try {
    RepairEnds ends = given;
    ends.OutputName = name_output();
    if (!ends.InputName.empty() || ends.input_bytes != nullptr) outcome.output = ends.OutputName;
    result = Repair(ends, settings);
  } catch (const std::bad_alloc&) {
    result = {RepairStatus::OutOfMemory};
  } catch (const std::length_error&) {
    result = {RepairStatus::OutOfMemory};
  } catch (...) {
    result = {RepairStatus::CouldNotCreate, FileProblem::Other};
  }
  outcome.status = result.status;
  outcome.problem = result.problem;
  outcome.output_moved = result.output_moved;
  return outcome;
}

}  // namespace

RepairOutcome RepairPlotAt(const std::string& InputName, const RepairSettings& settings) {
  RepairEnds ends;
  ends.InputName = InputName;
  return Guarded(
      ends, [&] { return OutputPathFor(InputName); }, settings);
}

RepairOutcome RepairPlotWith(const RepairEnds& ends, const RepairSettings& settings) {
  return Guarded(
      ends, [&] { return ends.OutputName; }, settings);
}

}  // namespace kurvolin
