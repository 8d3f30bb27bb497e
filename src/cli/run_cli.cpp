#include "cli/run_cli.hpp"

#include "cli/arguments.hpp"
#include "cli/picture_name.hpp"
#include "files/file_problem.hpp"
#include "files/file_table.hpp"
#include "files/replacement.hpp"
#include "files/text_format.hpp"
#include "files/whole_file.hpp"
#include "repair/output_name.hpp"
#include "repair/repair_plot.hpp"
#include "version.hpp"

namespace kurvolin {

namespace {

constexpr char kProgram[] = "kurvolin-cli";

// The repair reads number 1 and writes number 4; the picture has a number of its own.
constexpr int kPictureFile = 5;

PictureRenderer current_renderer = RenderPicture;

// A read that broke off leaves no output, whichever output it was read for.
constexpr std::string_view kReadBrokeOff = "reading it failed part-way; nothing was written";

// The words that follow "cannot be opened" or "cannot be created"; empty when the cause
// is not known.
std::string_view Reason(OsProblem problem) {
  switch (problem) {
    case OsProblem::Missing:
      return "no such file";
    case OsProblem::Folder:
      return "it is a folder";
    case OsProblem::NotRegular:
      return "it is no ordinary file";
    case OsProblem::AccessDenied:
      return "permission denied";
    case OsProblem::InUse:
      return "another program is using it";
    case OsProblem::ReadOnly:
      return "it is read-only";
    case OsProblem::FolderMissing:
      return "its folder does not exist";
    case OsProblem::ReadOnlyDisk:
      return "the disk is read-only";
    case OsProblem::DiskFull:
      return "the disk is full";
    case OsProblem::None:
    case OsProblem::Unknown:
      break;
  }
  return "";
}

std::string WithReason(std::string what, OsProblem problem) {
  const std::string_view reason = Reason(problem);
  if (!reason.empty()) what += std::string(": ") + std::string(reason);
  return what;
}

std::string CannotOpen(const std::string& name) {
  return WithReason("cannot be opened", WhyNotReadable(name));
}

std::string WritingFailed(const std::string& name) {
  return name + " cannot be created: writing it failed";
}

// Creation that failed although nothing stood in the way failed in writing.
std::string CannotCreate(const std::string& name) {
  const OsProblem problem = WhyNotCreatable(name);
  if (problem == OsProblem::None || problem == OsProblem::Unknown) return WritingFailed(name);
  return WithReason(name + " cannot be created", problem);
}

PictureOptions OptionsOf(const CliRequest& request) {
  PictureOptions options;
  options.format = request.format;
  options.width = request.width;
  return options;
}

std::string SkippedNote(const Picture& picture) {
  if (picture.skipped <= 0) return "";
  return " (" + std::to_string(picture.skipped) + " unreadable commands passed over)";
}

// Draws the plot and writes the picture through the file layer's safe replacement, so that
// an earlier picture stays whole until the new one is. Empty when done, else why not.
std::string WritePicture(std::string_view plot, unsigned plot_permissions,
                         const std::string& picture_name, const PictureOptions& options,
                         Picture& picture) {
  picture = current_renderer(plot, options);
  if (!picture.made) {
    return "no picture " + picture_name + ": " +
           (picture.error.empty() ? std::string("drawing failed") : picture.error);
  }
  // A picture shows its plot to whoever may read it: it is as private as the plot.
  if (CreateReplacement(kPictureFile, picture_name, plot_permissions) == 0) {
    return CannotCreate(picture_name);
  }
  // Plain bytes: every byte value passes unchanged.
  if (WriteText(kPictureFile, picture.bytes, TextFormatAscii) <
      static_cast<std::int64_t>(picture.bytes.size())) {
    CloseFile(kPictureFile);
    return WritingFailed(picture_name);
  }
  if (!CommitReplacement(kPictureFile)) return CannotCreate(picture_name);
  return "";
}

// One file's result: a line for `out` when something was written, and one for `err` when
// anything failed.
struct FileResult {
  std::string done;
  std::string failed;
};

FileResult RepairOne(const CliRequest& request, const std::string& name) {
  FileResult result;
  // Named as the repair names it, beside the input as the user gave it.
  const std::string output = OutputPathFor(name);
  switch (RepairPlotAt(name, request.settings)) {
    case RepairOutcome::Written:
      break;
    // Refusals of their own get their own words once the repair makes them.
    case RepairOutcome::BadAttenuation:
    case RepairOutcome::NotAPlot:
    case RepairOutcome::AlreadyRepaired:
    case RepairOutcome::OutputIsInput:
    case RepairOutcome::OutOfMemory:
    case RepairOutcome::NoInput:
      result.failed = CannotOpen(name);
      return result;
    case RepairOutcome::InputReadFailed:
      result.failed = kReadBrokeOff;
      return result;
    case RepairOutcome::CouldNotCreate:
      result.failed = CannotCreate(output) + "; nothing was changed";
      return result;
  }
  result.done = name + " -> " + output;
  if (!request.picture) return result;

  // The picture shows the plot as it was written, so it is drawn from the file itself.
  const std::string picture_name = PictureNameFor(output, request.format);
  std::string plot;
  unsigned permissions = 0;
  if (ReadFileBytes(output, plot, &permissions) != WholeFileRead::Read) {
    result.failed = "the repaired " + output + " cannot be read back for its picture";
    return result;
  }
  Picture picture;
  result.failed = WritePicture(plot, permissions, picture_name, OptionsOf(request), picture);
  if (result.failed.empty()) result.done += ", " + picture_name + SkippedNote(picture);
  return result;
}

FileResult RenderOne(const CliRequest& request, const std::string& name) {
  FileResult result;
  const std::string picture_name = PictureNameFor(name, request.format);
  // Names that differ can still lead to one file: "TRACE.PNG" and "TRACE.png" on Windows.
  if (picture_name == name || IsSameFile(picture_name, name)) {
    result.failed = "the picture would replace the plot itself";
    return result;
  }
  std::string plot;
  unsigned permissions = 0;
  switch (ReadFileBytes(name, plot, &permissions)) {
    case WholeFileRead::Read:
      break;
    case WholeFileRead::NotOpened:
      result.failed = CannotOpen(name);
      return result;
    case WholeFileRead::ReadFailed:
      result.failed = kReadBrokeOff;
      return result;
  }
  Picture picture;
  result.failed = WritePicture(plot, permissions, picture_name, OptionsOf(request), picture);
  if (result.failed.empty()) result.done = name + " -> " + picture_name + SkippedNote(picture);
  return result;
}

int RunFiles(const CliRequest& request, std::ostream& out, std::ostream& err) {
  const std::size_t count = request.files.size();
  const std::string total = std::to_string(count);
  bool all_done = true;
  for (std::size_t i = 0; i < count; ++i) {
    const std::string& name = request.files[i];
    const FileResult result =
        request.command == CliCommand::Repair ? RepairOne(request, name) : RenderOne(request, name);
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
    // Each line goes out at once, so that a long run shows how far it got.
    if (!result.done.empty()) out << counter << result.done << std::endl;
    if (!result.failed.empty()) {
      err << counter << name << ": " << result.failed << std::endl;
      all_done = false;
    }
  }
  return all_done ? kExitDone : kExitFileFailed;
}

}  // namespace

PictureRenderer SetPictureRenderer(PictureRenderer renderer) {
  const PictureRenderer before = current_renderer;
  current_renderer = renderer != nullptr ? renderer : RenderPicture;
  return before;
}

std::string HelpText() {
  return std::string("Usage: ") + kProgram +
         " repair [--attenuation DB] [--picture png|svg|pdf] [--] FILE...\n"
         "       kurvolin-cli render [--format png|svg|pdf] [--width PIXELS] [--] FILE...\n"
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
         "                     part after \".\" or \",\": 10, -3.5 and 10,5 are numbers;\n"
         "                     .5, 5., 1e3 and 10dB are not.\n"
         "  --picture FORMAT   also draw each repaired plot beside it: trace_neu.png\n"
         "                     (png, svg or pdf), 1600 pixels wide.\n"
         "render  draws each FILE as a picture beside it: trace.plt becomes trace.png.\n"
         "  --format FORMAT    png (the default), svg or pdf.\n"
         "  --width PIXELS     the width, 16 to 10000 (default 1600); SVG and PDF are\n"
         "                     scaled to the same size in their own units.\n"
         "\n"
         "kurvolin-cli FILE..., when the first FILE is an existing file (and neither\n"
         "\"repair\" nor \"render\"), repairs every FILE as \"repair\" without options does,\n"
         "none of them read as an option: that is what dropping plots onto the program does.\n"
         "Options may stand among the files; \"--\" ends them, so that names beginning with\n"
         "\"-\" can follow. On Windows the program expands wildcards such as *.plt itself,\n"
         "as cmd leaves them to it; a pattern that matches no file fails as a missing file.\n"
         "\n"
         "Each file done gives one line on standard output, each file that failed one line\n"
         "on standard error saying why, and the next file goes on; with several files each\n"
         "line begins with a counter such as [3/120]. An output that cannot be written\n"
         "leaves an earlier one of its name as it was.\n"
         "\n"
         "Exit status: 0 when every file was done, 1 when any file failed, 2 for a usage\n"
         "error (and then no file is touched).\n";
}

int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  const ParsedArguments parsed = ParseArguments(arguments, IsExistingFile);
  if (!parsed.usable) {
    err << kProgram << ": " << parsed.error << "\n"
        << "Try \"" << kProgram << " --help\".\n";
    return kExitUsage;
  }
  switch (parsed.request.command) {
    case CliCommand::Help:
      out << HelpText();
      return kExitDone;
    case CliCommand::Version:
      out << kProgram << " " << KURVOLIN_VERSION << "\n";
      return kExitDone;
    case CliCommand::Repair:
    case CliCommand::Render:
      break;
  }
  const int status = RunFiles(parsed.request, out, err);
  CloseAllFiles();
  return status;
}

}  // namespace kurvolin
