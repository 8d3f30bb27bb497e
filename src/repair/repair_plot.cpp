// One run of the repair, from the chosen input to the output beside it.
//
// The output replaces an earlier one only once it stands complete on the disk: it is
// written into a file of its own beside it and moved onto its name at the end
// (files/replacement.hpp), so a read error, a full disk or a crash never leaves a
// truncated "_neu.plt" that the user takes for a good one, nor destroys the previous one.
// For the same reason a read that fails before the end of the input ends the run without
// writing anything.
#include "repair/repair_plot.hpp"

#include <cstdint>
#include <new>
#include <utility>

#include "files/file_table.hpp"
#include "files/replacement.hpp"
#include "files/text_format.hpp"
#include "repair/attenuation.hpp"
#include "repair/correction.hpp"
#include "repair/output_name.hpp"
#include "repair/overlay.hpp"
#include "text/text_ops.hpp"

namespace kurvolin {

namespace {

constexpr int kInputFile = 1;
constexpr int kOutputFile = 4;

// Without the correction the levels stay the plot's own, those of the level labels
// included, whatever the attenuation text holds.
constexpr std::string_view kNoAttenuation = "0";

// Whatever line ends the input has, every line stands in the plot followed by CR LF.
constexpr std::string_view kLineEnd = "\r\n";

// The analyser writes each zero digit as a label of its own with a "/" struck over it:
// it ends the running label, prints "0", steps back one cell, prints "/", and opens a new
// label behind two empty commands. A plain zero inside one label reads better, and only
// then do texts such as "REF -20.0 dBm" stand in one piece for the searches that follow.
constexpr std::string_view kSlashedZero = "\x03LB0\x08/\x03;;LB";
constexpr std::string_view kPlainZero = "0";

// Room for everything the overlay and the correction add, so that neither has to move a
// large plot to a bigger buffer once more.
constexpr std::string::size_type kAddedRoom = 4096;

RepairOutcome Repair(const std::string& InputName, const RepairSettings& settings) {
  // A text that is no number would shift the levels by whatever its first digits say, and
  // the plot would still carry the note that they were corrected.
  if (settings.correct_levels && !IsAttenuationNumber(settings.attenuation_text)) {
    return RepairOutcome::BadAttenuation;
  }
  // A cancelled dialog gives no name, and an output derived from an empty or unreadable
  // name would not stand beside any input: the run ends without writing anything.
  if (InputName.empty()) return RepairOutcome::NoInput;
  if (OpenForReading(kInputFile, InputName) == 0) return RepairOutcome::NoInput;

  // Sized once from the file, since a plot is often one line of megabytes that would
  // otherwise be moved again at every growth. Only LF line ends, which each become two
  // bytes, can make the text longer than the file; it then simply grows as usual.
  std::string PlotText;
  const std::int64_t input_length = FileLength(kInputFile);
  if (input_length > 0 && static_cast<std::uint64_t>(input_length) < PlotText.max_size() / 2) {
    try {
      PlotText.reserve(static_cast<std::string::size_type>(input_length) + kAddedRoom);
    } catch (const std::bad_alloc&) {
      // Reading shows whether the plot fits after all.
    }
  }
  const TextFormat InputFormat = DetectTextFormat(kInputFile);
  while (!AtEndOfFile(kInputFile)) {
    AppendLine(kInputFile, InputFormat, PlotText);
    PlotText += kLineEnd;
  }
  // A failed read ends the lines as the end of the file does; only the file can tell. It
  // also tells whether the input changed while it was read, which would make the lines a
  // mix of two files.
  if (ReadFailed(kInputFile)) {
    CloseFile(kInputFile);
    return RepairOutcome::InputReadFailed;
  }
  // A repaired copy is as private as its plot.
  const unsigned input_permissions = FilePermissions(kInputFile);
  CloseFile(kInputFile);

  PlotText = ReplaceText(std::move(PlotText), kSlashedZero, kPlainZero);
  const std::string& AttenuationText = settings.attenuation_text;
  const ReferenceLevel level = AppendOverlay(
      PlotText, settings.correct_levels ? std::string_view(AttenuationText) : kNoAttenuation);
  if (settings.correct_levels) CorrectLevels(PlotText, AttenuationText, level);

  const std::string output_path = OutputPathFor(InputName);
  if (CreateReplacement(kOutputFile, output_path, input_permissions) == 0) {
    return RepairOutcome::CouldNotCreate;
  }
  // The output is plain 8-bit text whatever the input's encoding was: a second look for a
  // mark after the last line could only ever find none.
  if (WriteText(kOutputFile, PlotText, TextFormatAscii) < TextLength(PlotText)) {
    CloseFile(kOutputFile);
    return RepairOutcome::CouldNotCreate;
  }
  if (!CommitReplacement(kOutputFile)) return RepairOutcome::CouldNotCreate;
  return RepairOutcome::Written;
}

}  // namespace

RepairOutcome RepairPlotAt(const std::string& InputName, const RepairSettings& settings) {
  // A plot larger than the memory left is a run that cannot be done, not a crash: both
  // files are closed, the unfinished output with its temporary file removed.
  try {
    return Repair(InputName, settings);
  } catch (const std::bad_alloc&) {
    CloseFile(kInputFile);
    CloseFile(kOutputFile);
    return RepairOutcome::CouldNotCreate;
  }
}

}  // namespace kurvolin
