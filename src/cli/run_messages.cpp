#include "cli/run_messages.hpp"

#include "cli/joined.hpp"
#include "cli/shown_name.hpp"

namespace kurvolin {

namespace {

// How the program names its standard streams in its lines.
constexpr char kShownStandardInput[] = "standard input";
constexpr char kShownStandardOutput[] = "standard output";

// The words that follow "cannot be opened" or "cannot be created"; empty when the cause
// is not one a user can act on. A name that leads nowhere is a missing file to read, but
// a missing folder to create a file in.
std::string_view Reason(FileProblem problem, bool creating) {
  switch (problem) {
    case FileProblem::Missing:
      return creating ? "its folder does not exist" : "no such file";
    case FileProblem::NotAFolder:
      return creating ? "a file stands where its folder should be" : "no such file";
    case FileProblem::Folder:
      return "it is a folder";
    case FileProblem::NotRegular:
      return "it is no ordinary file";
    case FileProblem::AccessDenied:
      return "permission denied";
    case FileProblem::InUse:
      return "another program is using it";
    case FileProblem::ReadOnly:
      return "it is read-only";
    case FileProblem::ReadOnlyDisk:
      return "the disk is read-only";
    case FileProblem::DiskFull:
      return "the disk is full";
    case FileProblem::TooLarge:
      return "the file size limit is reached";
    case FileProblem::NameTooLong:
      return "the name is too long";
    case FileProblem::BadName:
      return "the system allows no such name";
    case FileProblem::Changed:
      // Reading, the file itself changed, which ReadBrokeOff says in its own words; writing,
      // the safe write found the output's folder no longer the one the plot was read in.
      return creating ? "its folder was changed meanwhile" : "";
    case FileProblem::None:
    case FileProblem::Source:
    case FileProblem::Exists:
    case FileProblem::Other:
      break;
  }
  return "";
}

std::string WithReason(std::string what, std::string_view reason) {
  if (!reason.empty()) what += std::string(": ") + std::string(reason);
  return what;
}

// A failure without a cause to name came from the system as the file was written.
std::string CannotCreate(const std::string& name, FileProblem problem) {
  const std::string_view reason = Reason(problem, true);
  return ShownName(name) +
         " cannot be created: " + std::string(reason.empty() ? "writing it failed" : reason);
}

// The one failure after which the new file stands under its name all the same: the flush
// of its folder after the move, without which the move may be undone by a power cut, and
// the earlier file with it.
std::string NotFlushed(const std::string& name, FileProblem problem) {
  return WithReason(ShownName(name) + " was written but could not be flushed to the disk",
                    Reason(problem, true)) +
         "; it may not survive a power cut";
}

}  // namespace

std::string ShownInput(const std::string& name) {
  return name == kStandardStream ? std::string(kShownStandardInput) : ShownName(name);
}

std::string ShownOutput(const std::string& name) {
  return name.empty() ? std::string(kShownStandardOutput) : ShownName(name);
}

std::string CannotOpen(FileProblem problem) {
  return WithReason("cannot be opened", Reason(problem, false));
}

// Whatever went wrong after the open leaves no output, whichever output it was read for.
std::string ReadBrokeOff(FileProblem problem) {
  if (problem == FileProblem::Changed) return "it changed while it was read; nothing was written";
  return WithReason("reading it failed part-way", Reason(problem, false)) + "; nothing was written";
}

std::string TooLong(std::size_t most) {
  return "it gives more than " + std::to_string(most >> 20) +
         " MiB, which no plot holds; nothing was written";
}

std::string WriteFailure(const std::string& name, FileProblem problem, bool in_place,
                         std::string_view unchanged) {
  if (in_place) return NotFlushed(name, problem);
  return CannotCreate(name, problem) + std::string(unchanged);
}

std::string ClashLine(std::string_view what, const std::string& output, const OutputClash& clash) {
  if (clash.kind == ClashKind::None) return "";
  const std::string why = Joined({"its ", what, " ", ShownName(output)});
  switch (clash.kind) {
    case ClashKind::WrittenBefore:
      return why + " was written from " + ShownName(*clash.input) + " in this run; skipped";
    case ClashKind::NamedInput:
      return why + " is also named as an input of this run; skipped";
    case ClashKind::ReplacesInput:
      return why + " would replace " + ShownName(*clash.input) + ", an input of this run; skipped";
    case ClashKind::None:
      break;
  }
  return "";
}

std::string RepairFailure(const RepairSettings& settings, const RepairOutcome& outcome,
                          const std::string& output) {
  switch (outcome.status) {
    case RepairStatus::NoInput:
      return CannotOpen(outcome.problem);
    case RepairStatus::InputReadFailed:
      return ReadBrokeOff(outcome.problem);
    case RepairStatus::CouldNotCreate:
      return WriteFailure(output, outcome.problem, outcome.output_moved, kNothingChanged);
    case RepairStatus::BadAttenuation:
      // The arguments let no such attenuation through; the repair checks again.
      return "the attenuation " + ShownName(settings.attenuation_text) +
             " is no number; nothing was written";
    case RepairStatus::AttenuationTooLarge:
      return "the attenuation " + ShownName(settings.attenuation_text) +
             " must be below 1000 dB; nothing was written";
    case RepairStatus::NotAPlot:
      return "no HPGL plot";
    case RepairStatus::NoReferenceLevel:
      return "no reference level (REF n dBm) to label the graticule; nothing was written";
    case RepairStatus::NoScale:
      return "no whole scale (LOG n dB/) to label the graticule; nothing was written";
    case RepairStatus::OutputIsInput:
      return "its output " + ShownName(output) +
             " is the input itself (under another name or through a link); "
             "nothing was written";
    case RepairStatus::OutOfMemory:
      return "out of memory; nothing was written";
    case RepairStatus::Written:
    case RepairStatus::AlreadyRepaired:
      break;
  }
  return "";
}

std::string NoPicture(const std::string& picture_name, std::string_view why) {
  if (picture_name.empty()) return Joined({"no picture: ", why});
  return Joined({"no picture ", ShownName(picture_name), ": ", why});
}

std::string SkippedNote(const Picture& picture) {
  std::string note;
  if (picture.skipped > 0) {
    note = std::to_string(picture.skipped) + " unreadable commands or characters passed over";
  }
  if (picture.dropped > 0) {
    if (!note.empty()) note += ", ";
    note += std::to_string(picture.dropped) +
            " points, characters and dash patterns over the budget left out";
  }
  return note.empty() ? note : " (" + note + ")";
}

// A file without any HPGL command is named as the repair names it.
std::string TraceRefusal(TraceProblem problem) {
  if (problem == TraceProblem::NotAPlot) return "no HPGL plot";
  std::string why(TraceProblemText(problem));
  return why + "; nothing was written";
}

// Told on the file's line, so that the gaps are not taken for a fault of the table.
std::string OffScreenNote(const TraceResult& traced) {
  std::size_t count = 0;
  for (const Trace& trace : traced.traces) {
    for (const TracePoint& point : trace.points) count += point.off_screen != 0 ? 1 : 0;
  }
  if (count == 0) return "";
  return " (" + std::to_string(count) + " points on the screen's top or bottom line: no level)";
}

std::string Counter(std::size_t number, std::size_t count) {
  if (count <= 1) return "";
  return Joined({"[", std::to_string(number), "/", std::to_string(count), "] "});
}

std::string CountLine(CliCommand command, std::size_t done, std::size_t skipped,
                      std::size_t failed) {
  std::string_view done_word = command == CliCommand::Render ? "rendered" : "repaired";
  if (command == CliCommand::Trace) done_word = "traced";
  return Joined({"done: ", std::to_string(done), " ", done_word, ", ", std::to_string(skipped),
                 " skipped, ", std::to_string(failed), " failed"});
}

}  // namespace kurvolin
