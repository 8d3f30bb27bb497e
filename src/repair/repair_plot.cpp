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
#include <stdexcept>
#include <utility>

#include "files/file_table.hpp"
#include "files/os_file.hpp"
#include "files/replacement.hpp"
#include "files/text_format.hpp"
#include "repair/attenuation.hpp"
#include "repair/correction.hpp"
#include "repair/output_name.hpp"
#include "repair/overlay.hpp"
#include "repair/plot_kind.hpp"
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

// Whether `name` leads now to the file of `identity`. A name that cannot be looked at
// leads nowhere: the file the repair has just read could always be looked at, and a
// missing output is the usual case.
bool LeadsTo(const std::string& name, const OsFileStamp& identity) {
  OsFileStamp stamp;
  return CurrentOsFiles().NameStamp(name, &stamp) && stamp.device == identity.device &&
         stamp.file == identity.file;
}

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
  bool memory_short = false;
  const std::int64_t input_length = FileLength(kInputFile);
  if (input_length > 0 && static_cast<std::uint64_t>(input_length) < PlotText.max_size() / 2) {
    try {
      PlotText.reserve(static_cast<std::string::size_type>(input_length) + kAddedRoom);
    } catch (const std::bad_alloc&) {
      // Reading shows whether the plot fits after all: a file of 16-bit units needs half
      // its length.
      memory_short = true;
    }
  }
  const TextFormat InputFormat = DetectTextFormat(kInputFile);
  while (!AtEndOfFile(kInputFile)) {
    AppendLine(kInputFile, InputFormat, PlotText);
    PlotText += kLineEnd;
  }
  // What the output must never replace, however its name is spelled or linked: the file
  // that was read. The name's identity is taken first; the check below then finds the
  // name still leading to the open file, so that a name moved to another file in between
  // cannot give a wrong identity.
  OsFileStamp input_identity;
  const bool input_known = CurrentOsFiles().NameStamp(InputName, &input_identity);
  // A failed read ends the lines as the end of the file does; only the file can tell. It
  // also tells whether the input changed while it was read, which would make the lines a
  // mix of two files. A line that finds no memory fails the read too, and the file cannot
  // say which it was: memory is short when the plot's size could not be had at the start,
  // or when the most that the rest of the file could have needed cannot be had now.
  if (ReadFailed(kInputFile)) {
    CloseFile(kInputFile);
    if (memory_short) return RepairOutcome::OutOfMemory;
    const std::uint64_t most = static_cast<std::uint64_t>(input_length > 0 ? input_length : 0);
    if (most < PlotText.max_size() - PlotText.capacity()) {
      try {
        PlotText.reserve(PlotText.capacity() + static_cast<std::string::size_type>(most));
      } catch (const std::bad_alloc&) {
        return RepairOutcome::OutOfMemory;
      }
    }
    return RepairOutcome::InputReadFailed;
  }
  // A repaired copy is as private as its plot.
  const unsigned input_permissions = FilePermissions(kInputFile);
  CloseFile(kInputFile);
  if (!input_known) return RepairOutcome::InputReadFailed;

  // An empty file, a text file or one of wide units read as bytes would come out as a
  // grid with invented levels that looks like a record; an earlier output would get a
  // second overlay and its levels shifted twice. Both are refused as the file was read.
  if (!HoldsPlotCommand(PlotText)) return RepairOutcome::NotAPlot;
  if (IsEarlierOutput(PlotText)) return RepairOutcome::AlreadyRepaired;

  // A link from the input to its own output name, or a second name of the same file,
  // would have the repair put its output in the place of the plot it was made from.
  const std::string output_path = OutputPathFor(InputName);
  if (LeadsTo(output_path, input_identity)) return RepairOutcome::OutputIsInput;

  PlotText = ReplaceText(std::move(PlotText), kSlashedZero, kPlainZero);
  const std::string& AttenuationText = settings.attenuation_text;
  const ReferenceLevel level = AppendOverlay(
      PlotText, settings.correct_levels ? std::string_view(AttenuationText) : kNoAttenuation);
  if (settings.correct_levels) {
    CorrectLevels(PlotText, AttenuationText, level, settings.correct_markers);
  }

  if (CreateReplacement(kOutputFile, output_path, input_permissions) == 0) {
    return RepairOutcome::CouldNotCreate;
  }
  // The output is plain 8-bit text whatever the input's encoding was: a second look for a
  // mark after the last line could only ever find none.
  if (WriteText(kOutputFile, PlotText, TextFormatAscii) < TextLength(PlotText)) {
    CloseFile(kOutputFile);
    return RepairOutcome::CouldNotCreate;
  }
  // The commit moves the output onto whatever its name leads to now; a link to the input
  // put there while the plot was edited and written is the last chance to refuse.
  if (LeadsTo(output_path, input_identity)) {
    CloseFile(kOutputFile);
    return RepairOutcome::OutputIsInput;
  }
  if (!CommitReplacement(kOutputFile)) return RepairOutcome::CouldNotCreate;
  return RepairOutcome::Written;
}

}  // namespace

RepairOutcome RepairPlotAt(const std::string& InputName, const RepairSettings& settings) {
  // A plot larger than the memory left is a run that cannot be done, not a crash: both
  // files are closed, the unfinished output with its temporary file removed. A text too
  // long for a string is the same case. No exception of any other kind is expected; one
  // that comes all the same ends the run as a failure to write, never the program.
  RepairOutcome outcome;
  try {
    return Repair(InputName, settings);
  } catch (const std::bad_alloc&) {
    outcome = RepairOutcome::OutOfMemory;
  } catch (const std::length_error&) {
    outcome = RepairOutcome::OutOfMemory;
  } catch (...) {
    outcome = RepairOutcome::CouldNotCreate;
  }
  // Closing may need memory too, for a name to remove; a file that cannot be closed then
  // is left to the end of the process rather than ending it.
  try {
    CloseFile(kInputFile);
    CloseFile(kOutputFile);
  } catch (...) {
  }
  return outcome;
}

}  // namespace kurvolin
