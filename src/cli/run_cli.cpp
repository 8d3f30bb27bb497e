#include "cli/run_cli.hpp"

#include <cerrno>
#include <cstdint>
#include <map>
#include <new>
#include <system_error>

#include "cli/arguments.hpp"
#include "cli/picture_name.hpp"
#include "cli/shown_name.hpp"
#include "files/file_problem.hpp"
#include "files/read_file.hpp"
#include "files/replace_file.hpp"
#include "repair/output_name.hpp"
#include "repair/plot_kind.hpp"
#include "repair/repair_plot.hpp"
#include "version.hpp"

namespace kurvolin {

namespace {

constexpr char kProgram[] = "kurvolin-cli";

PictureRenderer current_renderer = RenderPicture;
PlotRepairer current_repairer = RepairPlotInto;

// The words that follow "cannot be opened" or "cannot be created"; empty when the cause
// is not one a user can act on. A name that leads nowhere is a missing file to read, but
// a missing folder to create a file in.
std::string_view Reason(FileProblem problem, bool creating) {
  switch (problem) {
    case FileProblem::Missing:
      return creating ? "its folder does not exist" : "no such file";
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
    case FileProblem::None:
    case FileProblem::Changed:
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

std::string CannotOpen(FileProblem problem) {
  return WithReason("cannot be opened", Reason(problem, false));
}

// Whatever went wrong after the open leaves no output, whichever output it was read for.
std::string ReadBrokeOff(FileProblem problem) {
  if (problem == FileProblem::Changed) return "it changed while it was read; nothing was written";
  return WithReason("reading it failed part-way", Reason(problem, false)) + "; nothing was written";
}

constexpr char kReplacesPlot[] = "the picture would replace the plot itself";

// A failure without a cause to name came from the system as the file was written.
std::string CannotCreate(const std::string& name, FileProblem problem) {
  const std::string_view reason = Reason(problem, true);
  return ShownName(name) +
         " cannot be created: " + std::string(reason.empty() ? "writing it failed" : reason);
}

PictureOptions OptionsOf(const CliRequest& request) {
  PictureOptions options;
  options.format = request.format;
  options.width = request.width;
  options.background = request.background;
  options.pens = request.pens;
  options.page = request.page;
  return options;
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

// Draws the plot and writes the picture through the file layer's safe replacement, so that
// an earlier picture stays whole until the new one is. `plot` is the file `source` as it
// was read: the picture never replaces it, and is as private as it is, since it shows the
// plot to whoever may read it. Empty when done, else why not.
std::string WritePicture(std::string_view plot, const FileFacts& source,
                         const std::string& picture_name, const PictureOptions& options,
                         Picture& picture) {
  picture = current_renderer(plot, options);
  if (!picture.made) {
    return "no picture " + ShownName(picture_name) + ": " +
           (picture.error.empty() ? std::string("drawing failed") : picture.error);
  }
  // Plain bytes: every byte value passes unchanged.
  const FileProblem problem = ReplaceWholeFile(picture_name, picture.bytes, &source);
  if (problem == FileProblem::Source) return kReplacesPlot;
  if (problem != FileProblem::None) return CannotCreate(picture_name, problem);
  return "";
}

// One file's result: a line for `out` when something was written, one for `err` when
// anything failed, and one for `err` that is no failure (a file passed over on purpose).
struct FileResult {
  std::string done;
  std::string failed;
  std::string note;
  std::vector<std::string> written;  // the outputs this file wrote, in order
};

// Who the file behind a name is, as the file layer's identity (IdentityOf) tells
// files apart: one key for every spelling and link of one file. Taken once per name, so
// that a batch of N files compares keys, not N times N names on the disk.
struct FileKey {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  friend auto operator<=>(const FileKey&, const FileKey&) = default;
};

bool KeyOf(const std::string& name, FileKey* key) {
  FileFacts facts;
  if (name.empty() || !IdentityOf(name, &facts)) return false;
  *key = FileKey{facts.device, facts.file};
  return true;
}

// What one run has read and written so far, so that no file of the run overwrites what an
// earlier one wrote or what any one of them reads.
struct RunFilesSeen {
  const std::vector<std::string>* inputs = nullptr;
  // The inputs under each key and each name, in the order given.
  std::map<FileKey, std::vector<std::size_t>> input_keys;
  std::map<std::string, std::vector<std::size_t>> input_names;
  // The input each output was written from.
  std::map<FileKey, std::size_t> written_keys;
  std::map<std::string, std::size_t> written_names;
};

RunFilesSeen SeeInputs(const std::vector<std::string>& inputs) {
  RunFilesSeen seen;
  seen.inputs = &inputs;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    seen.input_names[inputs[i]].push_back(i);
    FileKey key;
    if (KeyOf(inputs[i], &key)) seen.input_keys[key].push_back(i);
  }
  return seen;
}

void NoteWritten(RunFilesSeen& seen, const std::string& output, std::size_t input) {
  seen.written_names.emplace(output, input);
  FileKey key;
  if (KeyOf(output, &key)) seen.written_keys.emplace(key, input);
}

// The name of the first input among `numbers` that is not number `self`, or null.
const std::string* OtherThan(const RunFilesSeen& seen, const std::vector<std::size_t>& numbers,
                             std::size_t self) {
  for (const std::size_t i : numbers) {
    if (i != self) return &(*seen.inputs)[i];
  }
  return nullptr;
}

// Whether the file is an earlier output of the repair, as the repair itself would tell when
// it reads it. Outputs are plain bytes, so the file's bytes serve. False when it cannot be
// read: then it is taken for a plot of its own.
bool IsEarlierOutputFile(const std::string& name) {
  std::string bytes;
  return ReadWholeFile(name, bytes, nullptr) == FileProblem::None && IsEarlierOutput(bytes);
}

// Why `output`, the output or the picture (`what`) of input number `self`, may not be
// written; empty when it may. `self` is past the inputs where the output must not be the
// input itself either.
std::string Collision(const RunFilesSeen& seen, std::string_view what, const std::string& output,
                      std::size_t self) {
  FileKey key;
  const bool exists = KeyOf(output, &key);
  const std::string* written_from = nullptr;
  if (auto named = seen.written_names.find(output); named != seen.written_names.end()) {
    written_from = &(*seen.inputs)[named->second];
  } else if (auto keyed = seen.written_keys.find(key); exists && keyed != seen.written_keys.end()) {
    written_from = &(*seen.inputs)[keyed->second];
  }
  const std::string* input = nullptr;
  if (auto named = seen.input_names.find(output); named != seen.input_names.end()) {
    input = OtherThan(seen, named->second, self);
  }
  if (auto keyed = seen.input_keys.find(key);
      input == nullptr && exists && keyed != seen.input_keys.end()) {
    input = OtherThan(seen, keyed->second, self);
  }
  // An input that is itself an earlier repair ("repair *.plt" run again in a folder) is
  // skipped when its turn comes, and replacing it is what the repair of its plot is for;
  // only a plot of its own must never be lost to another plot's output.
  if (written_from == nullptr && input != nullptr && IsEarlierOutputFile(*input)) input = nullptr;
  if (written_from == nullptr && input == nullptr) return "";
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about a literal put in
  // front of a text with "+".
  std::string why = "its ";
  why += what;
  why += ' ';
  why += ShownName(output);
  if (written_from != nullptr) {
    return why + " was written from " + ShownName(*written_from) + " in this run; skipped";
  }
  return why + " would replace " + ShownName(*input) + ", an input of this run; skipped";
}

// The picture of `plot`, drawn and written; a failure, out of memory included, is the
// picture's alone and leaves what was done before it.
std::string WritePictureOf(std::string_view plot, const FileFacts& source,
                           const std::string& picture_name, const PictureOptions& options,
                           Picture& picture) {
  try {
    return WritePicture(plot, source, picture_name, options, picture);
  } catch (const std::bad_alloc&) {
    return "no picture " + ShownName(picture_name) + ": out of memory";
  }
}

void RepairOne(const CliRequest& request, const RunFilesSeen& seen, std::size_t index,
               FileResult& result) {
  const std::string& name = (*seen.inputs)[index];
  // Named as the repair names it, beside the input as the user gave it, once: the repair
  // writes under this very name.
  const std::string output = OutputPathFor(name);
  const std::string picture_name =
      request.picture ? PictureNameFor(output, request.format) : std::string();
  result.failed = Collision(seen, "output", output, index);
  // The repair's own check keeps the plot from its own input; only this one keeps the
  // picture from it.
  if (result.failed.empty() && request.picture) {
    result.failed = Collision(seen, "picture", picture_name, seen.inputs->size());
  }
  if (!result.failed.empty()) return;
  const RepairOutcome outcome = current_repairer(name, output, request.settings);
  switch (outcome.status) {
    case RepairStatus::Written:
      break;
    case RepairStatus::NoInput:
      result.failed = CannotOpen(outcome.problem);
      return;
    case RepairStatus::InputReadFailed:
      result.failed = ReadBrokeOff(outcome.problem);
      return;
    case RepairStatus::CouldNotCreate:
      result.failed = CannotCreate(output, outcome.problem) + "; nothing was changed";
      return;
    case RepairStatus::BadAttenuation:
      // The arguments let no such attenuation through; the repair checks again.
      result.failed = "the attenuation " + ShownName(request.settings.attenuation_text) +
                      " is no number; nothing was written";
      return;
    case RepairStatus::AttenuationTooLarge:
      result.failed = "the attenuation " + ShownName(request.settings.attenuation_text) +
                      " must be below 1000 dB; nothing was written";
      return;
    case RepairStatus::NotAPlot:
      result.failed = "no HPGL plot";
      return;
    case RepairStatus::NoReferenceLevel:
      result.failed = "no reference level (REF n dBm) to label the graticule; nothing was written";
      return;
    case RepairStatus::NoScale:
      result.failed = "no whole scale (LOG n dB/) to label the graticule; nothing was written";
      return;
    case RepairStatus::AlreadyRepaired:
      result.note = "already repaired, skipped";
      return;
    case RepairStatus::OutputIsInput:
      result.failed = "its output " + ShownName(output) +
                      " is the input itself (under another name or through a link); "
                      "nothing was written";
      return;
    case RepairStatus::OutOfMemory:
      result.failed = "out of memory; nothing was written";
      return;
  }
  result.written.push_back(output);
  result.done = ShownName(name) + " -> " + ShownName(output);
  if (!request.picture) return;

  // The picture shows the plot as it was written, so it is drawn from the file itself.
  std::string plot;
  FileFacts facts;
  if (const FileProblem read = ReadWholeFile(output, plot, &facts); read != FileProblem::None) {
    result.failed =
        WithReason("the repaired " + ShownName(output) + " cannot be read back for its picture",
                   Reason(read, false));
    return;
  }
  Picture picture;
  result.failed = WritePictureOf(plot, facts, picture_name, OptionsOf(request), picture);
  if (!result.failed.empty()) return;
  result.written.push_back(picture_name);
  result.done += ", " + ShownName(picture_name) + SkippedNote(picture);
}

void RenderOne(const CliRequest& request, const RunFilesSeen& seen, std::size_t index,
               FileResult& result) {
  const std::string& name = (*seen.inputs)[index];
  const std::string picture_name = PictureNameFor(name, request.format);
  if (picture_name == name) {
    result.failed = kReplacesPlot;
    return;
  }
  result.failed = Collision(seen, "output", picture_name, index);
  if (!result.failed.empty()) return;
  std::string plot;
  FileFacts facts;
  const FileProblem read = ReadWholeFile(name, plot, &facts);
  if (read != FileProblem::None) {
    result.failed = facts.opened ? ReadBrokeOff(read) : CannotOpen(read);
    return;
  }
  // Names that differ can still lead to one file: "TRACE.PNG" and "TRACE.png" on Windows.
  // Told before the drawing, which would be in vain; the replacement refuses the plot
  // itself too, should the name come to lead there meanwhile.
  if (LeadsTo(picture_name, facts)) {
    result.failed = kReplacesPlot;
    return;
  }
  Picture picture;
  result.failed = WritePictureOf(plot, facts, picture_name, OptionsOf(request), picture);
  if (!result.failed.empty()) return;
  result.written.push_back(picture_name);
  result.done = ShownName(name) + " -> " + ShownName(picture_name) + SkippedNote(picture);
}

// One file, whatever happens to it: a failure of any kind is this file's alone, so that
// the next one goes on.
FileResult DoOne(const CliRequest& request, const RunFilesSeen& seen, std::size_t index) {
  FileResult result;
  const char* failure = nullptr;
  try {
    if (request.command == CliCommand::Repair) {
      RepairOne(request, seen, index, result);
    } else {
      RenderOne(request, seen, index, result);
    }
    return result;
  } catch (const std::bad_alloc&) {
    failure = "out of memory";
  } catch (...) {
    failure = "an unexpected failure";
  }
  // An output begun and not finished went with its temporary file as the exception passed.
  result.failed = failure;
  if (!result.written.empty())
    result.failed += " after writing " + ShownName(result.written.back());
  else
    result.failed += "; nothing was written";
  return result;
}

// The first failure to write one of the program's own streams, with the system's reason
// as it stood right after it.
struct StreamFailure {
  bool failed = false;
  std::string reason;
};

void Watch(const std::ostream& stream, StreamFailure& failure) {
  if (failure.failed || stream.good()) return;
  failure.failed = true;
  const int error = errno;
  if (error != 0) failure.reason = std::generic_category().message(error);
}

// Writes one line and flushes it, so that a long run shows how far it got.
void WriteLine(std::ostream& stream, std::string_view line, StreamFailure& failure) {
  errno = 0;
  stream << line << std::endl;
  Watch(stream, failure);
}

struct Streams {
  std::ostream& out;
  std::ostream& err;
  StreamFailure out_failure;
  StreamFailure err_failure;
};

int RunFiles(const CliRequest& request, Streams& streams) {
  const std::size_t count = request.files.size();
  const std::string total = std::to_string(count);
  const std::string prefix = std::string(kProgram) + ": ";
  RunFilesSeen seen = SeeInputs(request.files);
  bool all_done = true;
  for (std::size_t i = 0; i < count; ++i) {
    const FileResult result = DoOne(request, seen, i);
    for (const std::string& output : result.written) NoteWritten(seen, output, i);
    std::string counter;
    if (count > 1) {
      // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about a literal put in
      // front of a text with "+".
      counter = "[";
      counter += std::to_string(i + 1);
      counter += "/";
      counter += total;
      counter += "] ";
    }
    const std::string shown = ShownName(request.files[i]);
    if (!result.done.empty()) WriteLine(streams.out, counter + result.done, streams.out_failure);
    if (!result.note.empty()) {
      WriteLine(streams.err, prefix + counter + shown + ": " + result.note, streams.err_failure);
    }
    if (!result.failed.empty()) {
      WriteLine(streams.err, prefix + counter + shown + ": " + result.failed, streams.err_failure);
      all_done = false;
    }
  }
  return all_done ? kExitDone : kExitFileFailed;
}

int RunRequest(const std::vector<std::string>& arguments, Streams& streams) {
  const ParsedArguments parsed = ParseArguments(arguments, IsExistingFile);
  if (!parsed.usable) {
    WriteLine(streams.err, std::string(kProgram) + ": " + parsed.error, streams.err_failure);
    WriteLine(streams.err, std::string("Try \"") + kProgram + " --help\".", streams.err_failure);
    return kExitUsage;
  }
  switch (parsed.request.command) {
    case CliCommand::Help:
      streams.out << HelpText();
      Watch(streams.out, streams.out_failure);
      return kExitDone;
    case CliCommand::Version:
      WriteLine(streams.out, std::string(kProgram) + " " + KURVOLIN_VERSION, streams.out_failure);
      return kExitDone;
    case CliCommand::Repair:
    case CliCommand::Render:
      break;
  }
  return RunFiles(parsed.request, streams);
}

}  // namespace

PictureRenderer SetPictureRenderer(PictureRenderer renderer) {
  const PictureRenderer before = current_renderer;
  current_renderer = renderer != nullptr ? renderer : RenderPicture;
  return before;
}

PlotRepairer SetPlotRepairer(PlotRepairer repairer) {
  const PlotRepairer before = current_repairer;
  current_repairer = repairer != nullptr ? repairer : RepairPlotInto;
  return before;
}

std::string HelpText() {
  return std::string("Usage: ") + kProgram +
         " repair [--attenuation DB [--keep-markers]] [--picture png|svg|pdf]\n"
         "                           [--page SHEET] [COLOURS] [--] FILE...\n"
         "       kurvolin-cli render [--format png|svg|pdf] [--width PIXELS] [--page SHEET]\n"
         "                           [COLOURS] [--] FILE...\n"
         "       kurvolin-cli FILE...\n"
         "       kurvolin-cli --help | --version\n"
         "\n"
         "Repairs screen plots (HPGL, .plt) of the HP 8594Q spectrum analyser exactly as the\n"
         "Kurvolin window does, many at once, and draws plots as pictures.\n"
         "\n"
         "repair  writes each FILE repaired beside it: trace.plt becomes trace_neu.plt.\n"
         "  --attenuation DB   shift the printed levels by an external attenuator of DB dB,\n"
         "                     as the window does with its box ticked and DB in its field;\n"
         "                     without it the levels stay (the box clear, the field 0.0).\n"
         "                     DB is digits with an optional sign and an optional decimal\n"
         "                     part after \".\" or \",\", spaces around it allowed, below\n"
         "                     1000 dB: 10, -3.5, 10,5 and \" 10 \" are numbers; .5, 5.,\n"
         "                     1e3, 10dB and 1000 are not.\n"
         "  --keep-markers     with --attenuation: leave the marker readout and the marker\n"
         "                     label as printed, as the window does with its marker box\n"
         "                     cleared; the reference and its softkey are still shifted.\n"
         "  --picture FORMAT   also draw each repaired plot beside it: trace_neu.png\n"
         "                     (png, svg or pdf, in any case), 1600 pixels wide.\n"
         "  A plot that is already a repair (it carries the repair's dedication) is skipped\n"
         "  with a line on standard error, and is no failure; a file that holds no HPGL\n"
         "  command at all (an empty or a text file) fails as \"no HPGL plot\". An output\n"
         "  that would replace another FILE of the run fails, unless that FILE is itself\n"
         "  an earlier repair (so \"repair *.plt\" can be run again in a folder).\n"
         "render  draws each FILE as a picture beside it: trace.plt becomes trace.png.\n"
         "  --format FORMAT    png (the default), svg or pdf, in any case.\n"
         "  --width PIXELS     the width, 16 to 10000 (default 1600); SVG and PDF are\n"
         "                     scaled to the same size in their own units.\n"
         "  --page SHEET       the plotter's sheet for the picture: a4, a3, a or b, in any\n"
         "                     case. Without it, a plot that draws beyond an A4 sheet is\n"
         "                     drawn for the smallest sheet that holds it, as a plotter\n"
         "                     emulator answers.\n"
         "COLOURS, for render and for repair --picture:\n"
         "  --background white|black\n"
         "                     the page's colour (default white), in any case; on black,\n"
         "                     as on an instrument's screen, pen 1 draws white.\n"
         "  --pens LIST        pen colours, as 1=#000000,2=#c00000 (pens 1 to 255); the\n"
         "                     pens not named keep their usual colours.\n"
         "\n"
         "kurvolin-cli FILE..., when the first FILE is an existing file (and neither\n"
         "\"repair\" nor \"render\"), repairs every FILE as \"repair\" without options does,\n"
         "none of them read as an option: that is what dropping plots onto the program does.\n"
         "Options may stand among the files; \"--\" ends them, so that names beginning with\n"
         "\"-\" can follow. On Windows the program expands wildcards such as *.plt itself,\n"
         "as cmd leaves them to it; a pattern that matches no file fails as a missing file.\n"
         "\n"
         "Each file done gives one line on standard output, each file that failed one line\n"
         "on standard error that begins \"kurvolin-cli: \" and says why, and the next file\n"
         "goes on, whatever failed (running out of memory included); with several files\n"
         "each line carries a counter such as [3/120]. An output that cannot be written\n"
         "leaves an earlier one of its name as it was.\n"
         "\n"
         "One run writes each output once and never over one of its own inputs: a file whose\n"
         "output or picture an earlier file of the run wrote, or whose output or picture\n"
         "would replace a FILE of the run (before or after it, under any spelling or link),\n"
         "is skipped as failed, and the first output stays.\n"
         "\n"
         "A name that holds control characters (newline, escape, ...) is shown quoted as\n"
         "GNU ls quotes it for a shell: 'a'$'\\n''b.plt'. Other names are shown as they are.\n"
         "\n"
         "Exit status: 0 when every file was done or skipped as already repaired, 1 when any\n"
         "file failed or standard output or error could not be written (\"write error\"; every\n"
         "file is still done), 2 for a usage error (and then no file is touched).\n";
}

int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  Streams streams{out, err, {}, {}};
  const int status = RunRequest(arguments, streams);
  errno = 0;
  out.flush();
  Watch(out, streams.out_failure);
  if (!streams.out_failure.failed && !streams.err_failure.failed) return status;
  // As GNU tools do: what the program had to say did not all arrive, which is a failure
  // even when every file was done.
  if (streams.out_failure.failed) {
    std::string line = std::string(kProgram) + ": write error";
    if (!streams.out_failure.reason.empty()) line += ": " + streams.out_failure.reason;
    WriteLine(err, line, streams.err_failure);
  }
  return status == kExitDone ? kExitFileFailed : status;
}

}  // namespace kurvolin
