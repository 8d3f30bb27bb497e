#include "cli/run_cli.hpp"

#include <cerrno>
#include <new>
#include <system_error>

#include "cli/arguments.hpp"
#include "cli/file_work.hpp"
#include "cli/help_text.hpp"
#include "cli/output_place.hpp"
#include "cli/run_ledger.hpp"
#include "cli/run_messages.hpp"
#include "cli/run_streams.hpp"
#include "cli/shown_name.hpp"

namespace kurvolin {

namespace {

// One file, whatever happens to it: a failure of any kind is this file's alone, so that
// the next one goes on.
FileResult DoOne(const CliRequest& request, const RunLedger& ledger, RunStreams& streams,
                 std::size_t index) {
  FileResult result;
  const char* failure = nullptr;
  try {
    switch (request.command) {
      case CliCommand::Repair:
        RepairOne(request, ledger, streams, index, result);
        break;
      case CliCommand::Render:
        RenderOne(request, ledger, streams, index, result);
        break;
      case CliCommand::Trace:
        TraceOne(request, ledger, streams, index, result);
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

int RunFiles(const CliRequest& request, Streams& streams, const StandardInput& standard_input) {
  const std::size_t count = request.files.size();
  const std::string prefix = std::string(kProgram) + ": ";
  RunLedger ledger = LedgerOf(request.files);
  RunStreams run_streams{&standard_input, &streams.out, false};
  // Where standard output carries an output, every line goes to standard error.
  const bool output_on_out = OutputToStandardOutput(request.output);
  std::ostream& said = output_on_out ? streams.err : streams.out;
  StreamFailure& said_failure = output_on_out ? streams.err_failure : streams.out_failure;
  std::size_t done = 0;
  std::size_t skipped = 0;
  std::size_t failed = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const FileResult result = DoOne(request, ledger, run_streams, i);
    if (run_streams.out_failed && !streams.out_failure.failed) {
      streams.out_failure.failed = true;
      streams.out_failure.told = true;
    }
    for (const WrittenOutput& output : result.written) NoteWritten(ledger, output, i);
    const std::string counter = Counter(i + 1, count);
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
    WriteLine(said, CountLine(request.command, done, skipped, failed), said_failure);
  }
  return failed == 0 ? kExitDone : kExitFileFailed;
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
