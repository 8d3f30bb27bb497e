#include "cli/run_cli.hpp"

#include <cerrno>
#include <cstdint>
#include <istream>
#include <map>
#include <new>
#include <system_error>

#include "cli/arguments.hpp"
#include "cli/console.hpp"
#include "cli/output_place.hpp"
#include "cli/picture_name.hpp"
#include "cli/shown_name.hpp"
#include "cli/trace_name.hpp"
#include "files/file_problem.hpp"
#include "files/read_file.hpp"
#include "files/replace_file.hpp"
#include "files/text_lines.hpp"
#include "repair/output_name.hpp"
#include "repair/plot_kind.hpp"
#include "repair/repair_plot.hpp"
#include "trace/trace_output.hpp"
#include "trace/trace_plot.hpp"
#include "version.hpp"

namespace kurvolin {

namespace {

constexpr char kProgram[] = "kurvolin-cli";

PictureRenderer current_renderer = RenderPicture;
PlotRepairer current_repairer = RepairPlotWith;
std::size_t longest_streamed_plot = kLongestStreamedPlot;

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

std::string CannotOpen(FileProblem problem) {
  return WithReason("cannot be opened", Reason(problem, false));
}

// Whatever went wrong after the open leaves no output, whichever output it was read for.
std::string ReadBrokeOff(FileProblem problem) {
  if (problem == FileProblem::Changed) return "it changed while it was read; nothing was written";
  return WithReason("reading it failed part-way", Reason(problem, false)) + "; nothing was written";
}

constexpr char kReplacesPlot[] = "the picture would replace the plot itself";
constexpr char kTraceReplacesPlot[] =
    "the trace would replace the plot itself; nothing was written";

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

// An output that a file of the run wrote, and who it was as the safe write saw it while
// still holding it: looked up by its name afterwards, it could already be another run's.
struct WrittenOutput {
  std::string name;
  ReplacedFile replaced;
};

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
// an earlier picture stays whole until the new one is. `plot` is made from the file
// `source` as it was read: the picture never replaces that file, and is as private as it
// is, since it shows the plot to whoever may read it. Empty when done, else why not;
// `replaced` tells of the picture written, even where the last flush failed.
std::string WritePicture(std::string_view plot, const FileFacts* source,
                         const std::string& picture_name, const PictureOptions& options,
                         Picture& picture, ReplacedFile& replaced) {
  picture = current_renderer(plot, options);
  if (!picture.made) {
    return "no picture " + ShownName(picture_name) + ": " +
           (picture.error.empty() ? std::string("drawing failed") : picture.error);
  }
  // Plain bytes: every byte value passes unchanged.
  const FileProblem problem = ReplaceWholeFile(picture_name, picture.bytes, source, &replaced);
  if (problem == FileProblem::Source) return kReplacesPlot;
  if (problem != FileProblem::None && replaced.in_place) return NotFlushed(picture_name, problem);
  if (problem != FileProblem::None) return CannotCreate(picture_name, problem);
  return "";
}

// One file's result: a line for `out` when something was written, one for `err` when
// anything failed, and one for `err` that is no failure (a file passed over on purpose).
struct FileResult {
  std::string done;
  std::string failed;
  std::string note;
  std::vector<WrittenOutput> written;  // the outputs this file wrote, in order
};

// What a run has besides its request: standard input, and where its output goes when it
// goes to standard output.
struct RunStreams {
  const StandardInput* standard_input = nullptr;
  std::ostream* out = nullptr;
  bool bytes_set = false;   // use_bytes called
  bool out_failed = false;  // an output sent there did not arrive, and its file said why
};

void UseBytes(RunStreams& streams) {
  if (streams.bytes_set) return;
  streams.bytes_set = true;
  if (streams.standard_input->use_bytes != nullptr) streams.standard_input->use_bytes();
}

std::string ShownInput(const std::string& name) {
  return name == kStandardStream ? std::string(kShownStandardInput) : ShownName(name);
}

std::string ShownOutput(const std::string& name) {
  return name.empty() ? std::string(kShownStandardOutput) : ShownName(name);
}

// A plot read as it comes, from standard input or a file that is no ordinary file: its
// bytes, and what is known of the file behind it.
struct StreamedPlot {
  std::string bytes;
  FileFacts facts;
  bool known = false;  // facts tell of a file
  const FileFacts* Source() const { return known ? &facts : nullptr; }
};

std::string TooLong() {
  return "it gives more than " + std::to_string(longest_streamed_plot >> 20) +
         " MiB, which no plot holds; nothing was written";
}

// Reads standard input to its end. Empty when done, else why not.
std::string ReadStandardInput(RunStreams& streams, StreamedPlot& plot) {
  const StandardInput& standard = *streams.standard_input;
  if (standard.read == nullptr && standard.stream == nullptr) {
    return "there is no standard input to read";
  }
  UseBytes(streams);
  if (standard.read != nullptr) {
    const StreamRead read = standard.read(plot.bytes, longest_streamed_plot);
    if (read.too_long) return TooLong();
    if (!read.opened) return "cannot be opened: it is closed";
    if (read.problem != FileProblem::None) return ReadBrokeOff(read.problem);
    if (standard.facts != nullptr) {
      plot.facts = *standard.facts;
      plot.known = true;
    }
    return "";
  }
  std::istream& in = *standard.stream;
  char block[65536];
  while (in) {
    in.read(block, sizeof block);
    const auto got = static_cast<std::size_t>(in.gcount());
    if (plot.bytes.size() + got > longest_streamed_plot) {
      plot.bytes.clear();
      return TooLong();
    }
    plot.bytes.append(block, got);
  }
  if (in.bad()) {
    plot.bytes.clear();
    return "reading it failed part-way; nothing was written";
  }
  if (standard.facts != nullptr) {
    plot.facts = *standard.facts;
    plot.known = true;
  }
  return "";
}

// Why an input that is no ordinary file (a FIFO, a device, /dev/stdin) gets no output
// beside it: a folder such as /dev is no place for one, and the name no plot's.
constexpr char kNoPlaceBeside[] =
    "it is no ordinary file (a pipe or a device), so its output has no place beside it: "
    "name one with \"-o FILE\" or \"--output-dir DIR\"; nothing was written";

// Reads the file `name` that is no ordinary file as it comes. Empty when done.
std::string ReadStreamed(const std::string& name, StreamedPlot& plot) {
  const StreamRead read = ReadStreamFile(name, plot.bytes, &plot.facts, longest_streamed_plot);
  if (read.too_long) return TooLong();
  if (read.problem != FileProblem::None) {
    return read.opened ? ReadBrokeOff(read.problem) : CannotOpen(read.problem);
  }
  plot.known = plot.facts.device != 0 || plot.facts.file != 0;
  return "";
}

// Writes a whole output to standard output, once it is complete. Empty when done.
std::string WriteToStandardOutput(RunStreams& streams, std::string_view bytes) {
  UseBytes(streams);
  std::ostream& out = *streams.out;
  errno = 0;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.flush();
  if (out.good()) return "";
  streams.out_failed = true;
  const int error = errno;
  std::string why = "standard output could not be written";
  if (error != 0) why += ": " + std::generic_category().message(error);
  return why;
}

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
//
// A key is a file's number on its device, and it stands for that file only while the file
// lasts: other runs in the same folder replace and remove files at any moment, and the
// system hands a freed number to the next new file, which may be theirs. So a key is
// trusted only together with the name it was taken under: a name that comes to have a
// recorded key is that file only while the recorded name still leads to it as well.
struct RunFilesSeen {
  const std::vector<std::string>* inputs = nullptr;
  // The inputs under each key and each name, in the order given.
  std::map<FileKey, std::vector<std::size_t>> input_keys;
  std::map<std::string, std::vector<std::size_t>> input_names;
  // The input each output was written from, and under its key the output's name too. Of
  // two outputs under one key the later holds: the earlier was gone before the later was
  // made, or the system could not have given its number again.
  struct Writer {
    std::size_t input = 0;
    std::string name;
  };
  std::map<FileKey, Writer> written_keys;
  std::map<std::string, std::size_t> written_names;
};

RunFilesSeen SeeInputs(const std::vector<std::string>& inputs) {
  RunFilesSeen seen;
  seen.inputs = &inputs;
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (inputs[i] == kStandardStream) continue;
    seen.input_names[inputs[i]].push_back(i);
    FileKey key;
    if (KeyOf(inputs[i], &key)) seen.input_keys[key].push_back(i);
  }
  return seen;
}

void NoteWritten(RunFilesSeen& seen, const WrittenOutput& output, std::size_t input) {
  seen.written_names.emplace(output.name, input);
  if (output.replaced.identified) {
    const FileKey key{output.replaced.facts.device, output.replaced.facts.file};
    seen.written_keys.insert_or_assign(key, RunFilesSeen::Writer{input, output.name});
  }
}

// Whether `name` leads to the file of `key` still.
bool StillLeadsTo(const std::string& name, const FileKey& key) {
  FileKey now;
  return KeyOf(name, &now) && now == key;
}

// The name of the first input among `numbers` that is not number `self` and is still the
// file of `key` (every one where no key is given), or null.
const std::string* OtherThan(const RunFilesSeen& seen, const std::vector<std::size_t>& numbers,
                             std::size_t self, const FileKey* key = nullptr) {
  for (const std::size_t i : numbers) {
    const std::string& input = (*seen.inputs)[i];
    if (i != self && (key == nullptr || StillLeadsTo(input, *key))) return &input;
  }
  return nullptr;
}

// Whether the file is an earlier output of the repair, as the repair itself would tell when
// it reads it. Outputs are plain bytes, so the file's bytes serve. False when it cannot be
// read: then it is taken for a plot of its own. Another run may replace an earlier output
// while it is read here, which is no reason to take it for a plot: it is read again, a few
// times, before a file that changes at every look counts as one.
bool IsEarlierOutputFile(const std::string& name) {
  constexpr int kLooks = 3;
  std::string bytes;
  FileProblem problem = FileProblem::Changed;
  for (int look = 0; look < kLooks && problem == FileProblem::Changed; ++look) {
    problem = ReadWholeFile(name, bytes, nullptr);
  }
  return problem == FileProblem::None && IsEarlierOutput(bytes);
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
  } else if (auto keyed = seen.written_keys.find(key);
             exists && keyed != seen.written_keys.end() && StillLeadsTo(keyed->second.name, key)) {
    written_from = &(*seen.inputs)[keyed->second.input];
  }
  const std::string* input = nullptr;
  if (auto named = seen.input_names.find(output); named != seen.input_names.end()) {
    input = OtherThan(seen, named->second, self);
  }
  if (auto keyed = seen.input_keys.find(key);
      input == nullptr && exists && keyed != seen.input_keys.end()) {
    input = OtherThan(seen, keyed->second, self, &key);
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
  // A name with no file behind it yet is refused all the same: the run would go on to read
  // as a plot of its own the output it had just written there.
  if (!exists) return why + " is also named as an input of this run; skipped";
  return why + " would replace " + ShownName(*input) + ", an input of this run; skipped";
}

// The picture of `plot`, drawn and written; a failure, out of memory included, is the
// picture's alone and leaves what was done before it.
std::string WritePictureOf(std::string_view plot, const FileFacts* source,
                           const std::string& picture_name, const PictureOptions& options,
                           Picture& picture, ReplacedFile& replaced) {
  try {
    return WritePicture(plot, source, picture_name, options, picture, replaced);
  } catch (const std::bad_alloc&) {
    return "no picture " + ShownName(picture_name) + ": out of memory";
  }
}

// What the repair said of a plot, as the file's line says it; empty for a plot written.
void SayRepairOutcome(const CliRequest& request, const RepairOutcome& outcome,
                      const std::string& output, FileResult& result) {
  switch (outcome.status) {
    case RepairStatus::Written:
      return;
    case RepairStatus::NoInput:
      result.failed = CannotOpen(outcome.problem);
      return;
    case RepairStatus::InputReadFailed:
      result.failed = ReadBrokeOff(outcome.problem);
      return;
    case RepairStatus::CouldNotCreate:
      result.failed = outcome.output_moved
                          ? NotFlushed(output, outcome.problem)
                          : CannotCreate(output, outcome.problem) + "; nothing was changed";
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
}

void RepairOne(const CliRequest& request, RunFilesSeen& seen, RunStreams& streams,
               std::size_t index, FileResult& result) {
  const std::string& name = (*seen.inputs)[index];
  const bool standard_input = name == kStandardStream;
  const bool to_standard_output = OutputToStandardOutput(request.output);
  // Named as the repair names it, placed as asked, once: the repair writes under this very
  // name. Empty for standard output.
  const std::string output =
      to_standard_output ? std::string()
                         : PlacedOutput(request.output, OutputPathFor(NamingInputFor(name)));
  const std::string picture_name =
      request.picture ? PictureNameFor(output, request.format) : std::string();
  if (!to_standard_output) result.failed = Collision(seen, "output", output, index);
  // The repair's own check keeps the plot from its own input; only this one keeps the
  // picture from it.
  if (result.failed.empty() && request.picture) {
    result.failed = Collision(seen, "picture", picture_name, seen.inputs->size());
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
  StreamedPlot plot;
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
    if (!standard_input && OutputsBesideInputs(request.output)) {
      result.failed = kNoPlaceBeside;
      return;
    }
    result.failed = standard_input ? ReadStandardInput(streams, plot) : ReadStreamed(name, plot);
    if (!result.failed.empty()) return;
    RepairEnds ends;
    ends.input_bytes = &plot.bytes;
    ends.input_facts = plot.Source();
    repair(ends);
    std::string().swap(plot.bytes);
    source = plot.Source();
  }
  SayRepairOutcome(request, outcome, output, result);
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
  ReplacedFile picture_replaced;
  result.failed =
      WritePictureOf(repaired, source, picture_name, OptionsOf(request), picture, picture_replaced);
  if (picture_replaced.in_place) {
    result.written.push_back(WrittenOutput{picture_name, picture_replaced});
  }
  if (!result.failed.empty()) return;
  result.done += ", " + ShownName(picture_name) + SkippedNote(picture);
}

// Reads the plot `name` whole for a command that makes its output in memory: a file
// straight, what is no ordinary file (standard input, a pipe, a device) as it comes. Sets
// `source` to what is known of the file read, or null. Empty when done, else why not.
std::string ReadWholeInput(const CliRequest& request, RunStreams& streams, const std::string& name,
                           StreamedPlot& plot, const FileFacts*& source) {
  source = nullptr;
  if (name == kStandardStream) {
    std::string failed = ReadStandardInput(streams, plot);
    source = plot.Source();
    return failed;
  }
  const FileProblem read = ReadWholeFile(name, plot.bytes, &plot.facts);
  if (read == FileProblem::NotRegular && !plot.facts.opened) {
    if (OutputsBesideInputs(request.output)) return kNoPlaceBeside;
    std::string failed = ReadStreamed(name, plot);
    source = plot.Source();
    return failed;
  }
  if (read != FileProblem::None) return plot.facts.opened ? ReadBrokeOff(read) : CannotOpen(read);
  source = &plot.facts;
  return "";
}

// What stops an output before its plot is read: the plot's own name, a file this run
// wrote or reads, or no place beside a plot that is no ordinary file. Empty when nothing
// does; `replaces_plot` is the line for the first.
std::string OutputRefusal(const CliRequest& request, const RunFilesSeen& seen, std::size_t index,
                          const std::string& output, const char* replaces_plot) {
  const std::string& name = (*seen.inputs)[index];
  if (!OutputToStandardOutput(request.output)) {
    if (output == name) return replaces_plot;
    std::string collision = Collision(seen, "output", output, index);
    if (!collision.empty()) return collision;
  }
  if (OutputsBesideInputs(request.output) && NamesSystemStream(name)) return kNoPlaceBeside;
  return "";
}

void RenderOne(const CliRequest& request, RunFilesSeen& seen, RunStreams& streams,
               std::size_t index, FileResult& result) {
  const std::string& name = (*seen.inputs)[index];
  const bool to_standard_output = OutputToStandardOutput(request.output);
  const std::string picture_name =
      to_standard_output
          ? std::string()
          : PlacedOutput(request.output, PictureNameFor(NamingInputFor(name), request.format));
  result.failed = OutputRefusal(request, seen, index, picture_name, kReplacesPlot);
  if (!result.failed.empty()) return;
  StreamedPlot plot;
  const FileFacts* source = nullptr;
  result.failed = ReadWholeInput(request, streams, name, plot, source);
  if (!result.failed.empty()) return;
  // Names that differ can still lead to one file: "TRACE.PNG" and "TRACE.png" on Windows.
  // Told before the drawing, which would be in vain; the replacement refuses the plot
  // itself too, should the name come to lead there meanwhile.
  if (!to_standard_output && source != nullptr && LeadsTo(picture_name, *source)) {
    result.failed = kReplacesPlot;
    return;
  }
  Picture picture;
  if (to_standard_output) {
    // Drawn whole before a byte goes out: a failure leaves standard output empty.
    try {
      picture = current_renderer(plot.bytes, OptionsOf(request));
    } catch (const std::bad_alloc&) {
      result.failed = "no picture: out of memory";
      return;
    }
    if (!picture.made) {
      result.failed =
          "no picture: " + (picture.error.empty() ? std::string("drawing failed") : picture.error);
      return;
    }
    result.failed = WriteToStandardOutput(streams, picture.bytes);
  } else {
    ReplacedFile replaced;
    result.failed =
        WritePictureOf(plot.bytes, source, picture_name, OptionsOf(request), picture, replaced);
    if (replaced.in_place) result.written.push_back(WrittenOutput{picture_name, replaced});
  }
  if (!result.failed.empty()) return;
  result.done = ShownInput(name) + " -> " + ShownOutput(picture_name) + SkippedNote(picture);
}

// --- trace --------------------------------------------------------------------------------

// Why a plot gives no trace, as its line says it. A file without any HPGL command is
// named as the repair names it.
std::string TraceRefusal(TraceProblem problem) {
  if (problem == TraceProblem::NotAPlot) return "no HPGL plot";
  std::string why(TraceProblemText(problem));
  return why + "; nothing was written";
}

// The points whose fields the table leaves empty, told on the file's line, so that the
// gaps are not taken for a fault of the table.
std::string OffScreenNote(const TraceResult& traced) {
  std::size_t count = 0;
  for (const Trace& trace : traced.traces) {
    for (const TracePoint& point : trace.points) count += point.off_screen != 0 ? 1 : 0;
  }
  if (count == 0) return "";
  return " (" + std::to_string(count) + " points on the screen's top or bottom line: no level)";
}

// The trace of one plot as numbers, made whole in memory and then written as every output
// is: through the safe write, never over the plot itself, and no more readable than it.
void TraceOne(const CliRequest& request, RunFilesSeen& seen, RunStreams& streams, std::size_t index,
              FileResult& result) {
  const std::string& name = (*seen.inputs)[index];
  const bool to_standard_output = OutputToStandardOutput(request.output);
  const std::string output =
      to_standard_output
          ? std::string()
          : PlacedOutput(request.output, TraceNameFor(NamingInputFor(name), request.trace_format));
  result.failed = OutputRefusal(request, seen, index, output, kTraceReplacesPlot);
  if (!result.failed.empty()) return;
  StreamedPlot plot;
  const FileFacts* source = nullptr;
  result.failed = ReadWholeInput(request, streams, name, plot, source);
  if (!result.failed.empty()) return;
  // Another spelling of the plot's own name: told before the tracing, which would be in
  // vain; the safe write refuses the plot itself too, should the name lead there later.
  if (!to_standard_output && source != nullptr && LeadsTo(output, *source)) {
    result.failed = kTraceReplacesPlot;
    return;
  }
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
  if (to_standard_output) {
    result.failed = WriteToStandardOutput(streams, text);
    if (!result.failed.empty()) return;
  } else {
    ReplacedFile replaced;
    const FileProblem problem = ReplaceWholeFile(output, text, source, &replaced);
    if (replaced.in_place) result.written.push_back(WrittenOutput{output, replaced});
    if (problem == FileProblem::Source) {
      result.failed = kTraceReplacesPlot;
      return;
    }
    if (problem != FileProblem::None) {
      result.failed = replaced.in_place ? NotFlushed(output, problem)
                                        : CannotCreate(output, problem) + "; nothing was changed";
      return;
    }
  }
  result.done = ShownInput(name) + " -> " + ShownOutput(output) + OffScreenNote(traced);
}

// One file, whatever happens to it: a failure of any kind is this file's alone, so that
// the next one goes on.
FileResult DoOne(const CliRequest& request, RunFilesSeen& seen, RunStreams& streams,
                 std::size_t index) {
  FileResult result;
  const char* failure = nullptr;
  try {
    switch (request.command) {
      case CliCommand::Repair:
        RepairOne(request, seen, streams, index, result);
        break;
      case CliCommand::Render:
        RenderOne(request, seen, streams, index, result);
        break;
      case CliCommand::Trace:
        TraceOne(request, seen, streams, index, result);
        break;
      case CliCommand::Help:
      case CliCommand::Version:
        break;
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
    result.failed += " after writing " + ShownName(result.written.back().name);
  else
    result.failed += "; nothing was written";
  return result;
}

// The first failure to write one of the program's own streams, with the system's reason
// as it stood right after it.
struct StreamFailure {
  bool failed = false;
  int error = 0;      // errno, where the system gave one
  bool told = false;  // a file's line said it already
};

void Watch(const std::ostream& stream, StreamFailure& failure) {
  if (failure.failed || stream.good()) return;
  failure.failed = true;
  failure.error = errno;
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

// The words of the count line for what a command does to a file.
std::string_view DoneWord(CliCommand command) {
  if (command == CliCommand::Trace) return "traced";
  return command == CliCommand::Render ? "rendered" : "repaired";
}

int RunFiles(const CliRequest& request, Streams& streams, const StandardInput& standard_input) {
  const std::size_t count = request.files.size();
  const std::string total = std::to_string(count);
  const std::string prefix = std::string(kProgram) + ": ";
  RunFilesSeen seen = SeeInputs(request.files);
  RunStreams run_streams{&standard_input, &streams.out, false};
  // Where standard output carries an output, every line goes to standard error.
  const bool output_on_out = OutputToStandardOutput(request.output);
  std::ostream& said = output_on_out ? streams.err : streams.out;
  StreamFailure& said_failure = output_on_out ? streams.err_failure : streams.out_failure;
  std::size_t done = 0;
  std::size_t skipped = 0;
  std::size_t failed = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const FileResult result = DoOne(request, seen, run_streams, i);
    if (run_streams.out_failed && !streams.out_failure.failed) {
      streams.out_failure.failed = true;
      streams.out_failure.told = true;
    }
    for (const WrittenOutput& output : result.written) NoteWritten(seen, output, i);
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
    const std::string shown = ShownInput(request.files[i]);
    if (!result.done.empty() && !request.quiet) {
      WriteLine(said, counter + result.done, said_failure);
    }
    if (!result.note.empty() && !request.quiet) {
      WriteLine(streams.err, prefix + counter + shown + ": " + result.note, streams.err_failure);
    }
    if (!result.failed.empty()) {
      WriteLine(streams.err, prefix + counter + shown + ": " + result.failed, streams.err_failure);
      ++failed;
    } else if (!result.note.empty()) {
      ++skipped;
    } else {
      ++done;
    }
  }
  if (count > 1 && !request.quiet) {
    std::string line = "done: ";
    line += std::to_string(done);
    line += ' ';
    line += DoneWord(request.command);
    line += ", " + std::to_string(skipped) + " skipped, " + std::to_string(failed) + " failed";
    WriteLine(said, line, said_failure);
  }
  return failed == 0 ? kExitDone : kExitFileFailed;
}

std::string VersionText() {
  return std::string(kProgram) + " (Kurvolin) " + KURVOLIN_VERSION +
         "\n"
         "Copyright (C) 2026 The Kurvolin developers\n"
         "License MIT: <https://opensource.org/licenses/MIT>.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}

int RunRequest(const std::vector<std::string>& arguments, Streams& streams,
               const StandardInput& standard_input) {
  const ParsedArguments parsed = ParseArguments(arguments);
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
      streams.out << VersionText();
      Watch(streams.out, streams.out_failure);
      return kExitDone;
    case CliCommand::Repair:
    case CliCommand::Render:
    case CliCommand::Trace:
      break;
  }
  return RunFiles(parsed.request, streams, standard_input);
}

}  // namespace

PictureRenderer SetPictureRenderer(PictureRenderer renderer) {
  const PictureRenderer before = current_renderer;
  current_renderer = renderer != nullptr ? renderer : RenderPicture;
  return before;
}

std::size_t SetLongestStreamedPlotForTesting(std::size_t most) {
  const std::size_t before = longest_streamed_plot;
  longest_streamed_plot = most != 0 ? most : kLongestStreamedPlot;
  return before;
}

PlotRepairer SetPlotRepairer(PlotRepairer repairer) {
  const PlotRepairer before = current_repairer;
  current_repairer = repairer != nullptr ? repairer : RepairPlotWith;
  return before;
}

std::string HelpText() {
  // The option list comes from the table the command line is read by, so that the two
  // cannot disagree.
  return std::string(
             "Usage: kurvolin-cli repair [--attenuation DB [--keep-markers]]\n"
             "                           [--picture FORMAT [PICTURE OPTIONS]] [OUTPUT]\n"
             "                           [-q] [--] FILE...\n"
             "       kurvolin-cli render [--format FORMAT] [PICTURE OPTIONS] [OUTPUT]\n"
             "                           [-q] [--] FILE...\n"
             "       kurvolin-cli trace [--attenuation DB] [--format csv|json] [OUTPUT]\n"
             "                          [-q] [--] FILE...\n"
             "       kurvolin-cli FILE... [OPTIONS]   (a repair)\n"
             "       kurvolin-cli --help | --version\n"
             "\n"
             "Repairs screen plots (HPGL, .plt) of the HP 8594Q spectrum analyser exactly as\n"
             "the Kurvolin window does, many at once, draws plots as pictures, and reads the\n"
             "trace of a screen plot back as numbers.\n"
             "\n"
             "repair  writes each FILE repaired beside it: trace.plt becomes trace_neu.plt.\n"
             "  A plot that is already a repair (it carries the repair's dedication) is\n"
             "  skipped with a line on standard error, and is no failure; a file that holds\n"
             "  no HPGL command at all (an empty or a text file) fails as \"no HPGL plot\".\n"
             "render  draws each FILE as a picture beside it: trace.plt becomes trace.png.\n"
             "trace   writes the trace each FILE draws in its graticule as frequencies and\n"
             "  levels beside it: trace.plt becomes trace.csv (or trace.json). A plot whose\n"
             "  frame, trace, reference level and scale or frequency axis cannot be read\n"
             "  fails with its reason, and nothing is written for it.\n"
             "\n"
             "An output is named after its FILE with a trailing .plt, .hpgl, .hpg or .hgl (in\n"
             "any case) taken off: TRACE.PLT gives TRACE_neu.plt, TRACE.png and TRACE.csv;\n"
             "any other name keeps every letter: plot gives plot_neu.plt. FILE \"-\" is\n"
             "standard input, whose output needs -o or --output-dir (there named\n"
             "stdin_neu.plt, stdin.png, stdin.csv). A FILE that is no ordinary file (a pipe,\n"
             "a device, a name under /dev) gets no output beside it either.\n"
             "\n") +
         OptionHelp() +
         "\n"
         "Options may stand anywhere among the files; \"--\" ends them, so that names\n"
         "beginning with \"-\" can follow. A first word that is none of \"repair\",\n"
         "\"render\" and \"trace\" is the first FILE of a repair: that is what dropping\n"
         "plots onto the program does. An option that changes nothing (--keep-markers\n"
         "without --attenuation, a picture option for a repair without --picture) is a\n"
         "usage error. On Windows the program expands wildcards such as *.plt itself, as\n"
         "cmd leaves them to it; a pattern that matches no file fails as a missing file.\n"
         "\n"
         "Each file done gives one line on standard output, each file that failed one\n"
         "line on standard error that begins \"kurvolin-cli: \" and says why, and the next\n"
         "file goes on, whatever failed (running out of memory included); with several\n"
         "files each line carries a counter such as [3/120], and a last line counts them:\n"
         "\"done: 118 repaired, 1 skipped, 1 failed\" (\"rendered\", \"traced\"). When\n"
         "standard output carries an output, these lines go to standard error. An output\n"
         "that cannot be written leaves an earlier one of its name as it was; only one\n"
         "whose folder could not be flushed to the disk once it was in place stands, and\n"
         "its line says so.\n"
         "\n"
         "One run writes each output once and never over one of its own inputs: a file\n"
         "whose output or picture an earlier file of the run wrote, or whose output or\n"
         "picture would replace a FILE of the run (before or after it, under any spelling\n"
         "or link), is skipped as failed, and the first output stays; only a FILE that is\n"
         "itself an earlier repair may be replaced (so \"repair *.plt\" can be run again in\n"
         "a folder).\n"
         "\n"
         "A name that holds control characters (newline, escape, ...) or bytes that are\n"
         "no UTF-8 is shown quoted as GNU ls quotes it for a shell: 'a'$'\\n''b.plt'.\n"
         "Other names are shown as they are.\n"
         "\n"
         "Exit status: 0 when every file was done or skipped as already repaired, 1 when\n"
         "any file failed or standard output or error could not be written (\"write\n"
         "error\", but no line for a reader such as \"head\" that left early; every file is\n"
         "still done), 2 for a usage error (and then no file is touched).\n";
}

int RunCli(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
           const StandardInput& standard_input) {
  Streams streams{out, err, {}, {}};
  const int status = RunRequest(arguments, streams, standard_input);
  errno = 0;
  out.flush();
  Watch(out, streams.out_failure);
  if (!streams.out_failure.failed && !streams.err_failure.failed) return status;
  // As GNU tools do: what the program had to say did not all arrive, which is a failure
  // even when every file was done. A reader that went before the end (`| head -1`) left
  // on purpose, and the status alone tells a script; an output that did not arrive was
  // told in its file's line already.
  const StreamFailure& failure = streams.out_failure;
  if (failure.failed && !failure.told && failure.error != EPIPE) {
    std::string line = std::string(kProgram) + ": write error";
    if (failure.error != 0) line += ": " + std::generic_category().message(failure.error);
    WriteLine(err, line, streams.err_failure);
  }
  return status == kExitDone ? kExitFileFailed : status;
}

}  // namespace kurvolin
