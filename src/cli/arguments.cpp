#include "cli/arguments.hpp"

#include <algorithm>

#include "cli/joined.hpp"
#include "cli/shown_name.hpp"
#include "cli/trace_name.hpp"
#include "repair/attenuation.hpp"
#include "text/characters.hpp"

namespace kurvolin {

namespace {

constexpr std::string_view kEndOfOptions = "--";

// The picture's options mean something to a repair only when it draws a picture.
constexpr unsigned kForPictures = kForRepair | kForRender;

// The order is that of --help. A heading starts each group there.
struct OptionRow {
  std::string_view heading;
  CliOption option;
};

constexpr OptionRow kOptionRows[] = {
    {"Options of repair and trace:",
     {"--attenuation", 0, "DB", kForRepair | kForTrace,
      "repair: shift the printed levels by an external\n"
      "attenuator of DB dB, as the window does with its box\n"
      "ticked and DB in its field; without it the levels stay\n"
      "(the box clear). trace: add DB to every level it reads.\n"
      "DB is digits with an optional sign and an optional\n"
      "decimal part after \".\" or \",\", spaces or tabs around\n"
      "it allowed, below 1000 dB: 10, -3.5, 10,5 and \" 10 \"\n"
      "are numbers; .5, 5., 1e3, 10dB and 1000 are not."}},
    {"Options of repair:",
     {"--keep-markers", 0, "", kForRepair,
      "with --attenuation: leave the marker readout and the\n"
      "marker label as printed, as the window does with its\n"
      "marker box cleared; the reference and its softkey are\n"
      "still shifted.",
      "--attenuation"}},
    {"",
     {"--picture", 0, "FORMAT", kForRepair,
      "also draw each repaired plot: trace_neu.png (png, svg\n"
      "or pdf, in any case), with the PICTURE OPTIONS below."}},
    // One option, each command's own values: a picture's format for render, a table's for
    // trace.
    {"Options of render and trace:",
     {"--format", 0, "FORMAT", kForRender | kForTrace,
      "render: png (the default), svg or pdf; trace: csv\n"
      "(the default) or json; in any case. Without it, the\n"
      "ending of -o FILE chooses (-o out.svg, -o out.json;\n"
      "any other name gets the default); with it, -o FILE\n"
      "must not end in another format's ending."}},
    {"PICTURE OPTIONS, for render and for repair --picture:",
     {"--width", 0, "PIXELS", kForPictures,
      "the width, 16 to 10000 (default 1600); SVG and PDF\n"
      "are scaled to the same size in their own units.",
      "--picture"}},
    {"",
     {"--page", 0, "SHEET", kForPictures,
      "the plotter's sheet for the picture: a4, a3, a or b,\n"
      "in any case. Without it, a plot that draws beyond an\n"
      "A4 sheet is drawn for the smallest sheet that holds\n"
      "it, as a plotter emulator answers.",
      "--picture"}},
    {"",
     {"--background", 0, "white|black", kForPictures,
      "the page's colour (default white), in any case; on\n"
      "black, as on an instrument's screen, pen 1 draws white.",
      "--picture"}},
    {"",
     {"--pens", 0, "LIST", kForPictures,
      "pen colours, as 1=#000000,2=#c00000 (pens 1 to 255);\n"
      "the pens not named keep their usual colours.",
      "--picture"}},
    {"OUTPUT, for repair, render and trace:",
     {"--output-dir", 0, "DIR", kForWriting,
      "write every output into the folder DIR, under its\n"
      "usual name, instead of beside its input."}},
    {"",
     {"--output", 'o', "FILE", kForWriting,
      "write the output of the one FILE of the run as FILE;\n"
      "with repair --picture the picture takes its stem\n"
      "(-o out.plt: out.png). \"-o -\" writes it to standard\n"
      "output once it is complete, and nothing if it fails."}},
    {"Other options:",
     {"--quiet", 'q', "", kForEvery, "print failures only (the exit status stays the same)."}},
    {"", {"--help", 'h', "", kForEvery, "print this help and end."}},
    {"", {"--version", 'V', "", kForEvery, "print the version and end."}},
};

constexpr std::size_t kOptionCount = std::size(kOptionRows);

// The options as CliOptions hands them out, built once from the rows.
struct OptionList {
  CliOption options[kOptionCount];
  constexpr OptionList() : options{} {
    for (std::size_t i = 0; i < kOptionCount; ++i) options[i] = kOptionRows[i].option;
  }
};
constexpr OptionList kOptionList;

const CliOption* OptionNamed(std::string_view name) {
  for (const CliOption& option : kOptionList.options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

const CliOption* OptionOfLetter(char letter) {
  for (const CliOption& option : kOptionList.options) {
    if (option.letter != 0 && option.letter == letter) return &option;
  }
  return nullptr;
}

// A lone "-" is a name (standard input), as POSIX has it.
bool IsOption(std::string_view argument) { return argument.size() > 1 && argument.front() == '-'; }

bool ParseWidth(std::string_view text, int* width) {
  if (text.empty() || SkipWhile(text, 0, IsAsciiDigit) != text.size()) return false;
  // Held just above the bound, so that no count of digits can overflow.
  int value = 0;
  for (const char c : text) value = std::min(value * 10 + (c - '0'), kMostPictureWidth + 1);
  if (value < kLeastPictureWidth || value > kMostPictureWidth) return false;
  *width = value;
  return true;
}

ParsedArguments UsageError(std::string error) {
  ParsedArguments parsed;
  parsed.error = std::move(error);
  return parsed;
}

// A text with control characters (a name a glob brought in, say) is quoted as the program
// shows such names, so that no escape sequence reaches the terminal; an empty value stands
// in the double quotes of every other ("").
std::string Quoted(std::string_view text) {
  std::string shown = ShownName(text);
  if (!text.empty() && shown != text) return shown;
  return Joined({"\"", text, "\""});
}

// One option as it was given: which, as spelt ("-o" or "--output"), and its value.
struct GivenOption {
  const CliOption* option = nullptr;
  std::string spelt;
  std::string value;
};

struct CommandWord {
  std::string_view word;
  CliCommand command;
  unsigned bit;
};

constexpr CommandWord kCommands[] = {
    {"repair", CliCommand::Repair, kForRepair},
    {"render", CliCommand::Render, kForRender},
    {"trace", CliCommand::Trace, kForTrace},
};

const CommandWord* CommandNamed(std::string_view word) {
  for (const CommandWord& command : kCommands) {
    if (command.word == word) return &command;
  }
  return nullptr;
}

// The options and the other words, apart: options from wherever they stand up to "--".
// Empty when all is well, else the usage error.
struct Split {
  std::vector<GivenOption> options;
  std::vector<std::string> words;
  // How many of the words stood before "--": only the first of them can name a command.
  std::size_t words_before_end = 0;
};

// The first usage error is kept, and the reading goes on: a --help further on is still
// seen as an option, and an option's value as its value ("-o -h" names a file "-h").
std::string SplitArguments(const std::vector<std::string>& arguments, Split& split) {
  std::string error;
  auto fail = [&error](std::string why) {
    if (error.empty()) error = std::move(why);
  };
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (options_ended || !IsOption(argument)) {
      split.words.push_back(argument);
      if (!options_ended) split.words_before_end = split.words.size();
      continue;
    }
    if (argument == kEndOfOptions) {
      options_ended = true;
      continue;
    }
    if (argument.starts_with("--")) {
      // "--name=value" or "--name value".
      const std::size_t equals = argument.find('=');
      GivenOption given;
      given.spelt = argument.substr(0, equals);
      given.option = OptionNamed(given.spelt);
      if (given.option == nullptr) {
        // "--=x" has no name before its value; "--" alone would read as the end of options.
        fail("unknown option " + Quoted(given.spelt == kEndOfOptions ? argument : given.spelt));
        continue;
      }
      if (equals != std::string::npos) {
        if (given.option->value.empty()) {
          fail(Quoted(given.spelt) + " takes no value");
          continue;
        }
        given.value = argument.substr(equals + 1);
      } else if (!given.option->value.empty()) {
        // The value is the next argument, whatever it looks like: "--attenuation -3".
        if (i + 1 >= arguments.size()) {
          fail(Quoted(given.spelt) + " needs a value");
          continue;
        }
        given.value = arguments[++i];
      }
      split.options.push_back(std::move(given));
      continue;
    }
    // Letters, as "-q", "-qo FILE" or "-oFILE": a letter that takes a value takes the rest
    // of the word, or the next argument.
    for (std::size_t at = 1; at < argument.size(); ++at) {
      GivenOption given;
      given.spelt = std::string("-") + argument[at];
      given.option = OptionOfLetter(argument[at]);
      if (given.option == nullptr) {
        // The whole word, as the user sees it: "-x" or "-frobnicate"; a "-" among the
        // letters ("-q-") too, which on its own would read as "--", the end of options.
        const bool whole = at == 1 || argument[at] == '-';
        fail("unknown option " + Quoted(whole ? argument : given.spelt));
        break;
      }
      if (!given.option->value.empty()) {
        if (at + 1 < argument.size()) {
          given.value = argument.substr(at + 1);
        } else if (i + 1 < arguments.size()) {
          given.value = arguments[++i];
        } else {
          fail(Quoted(given.spelt) + " needs a value");
          break;
        }
        split.options.push_back(std::move(given));
        break;
      }
      split.options.push_back(std::move(given));
    }
  }
  return error;
}

// "repair", "repair and trace", "repair, render and trace".
std::string ListOfCommands(unsigned commands) {
  std::vector<std::string_view> words;
  for (const CommandWord& command : kCommands) {
    if ((commands & command.bit) != 0) words.push_back(command.word);
  }
  std::string list;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) list += i + 1 == words.size() ? " and " : ", ";
    list += words[i];
  }
  return list;
}

// Takes one option's value into the request; empty when it is good, else why not.
std::string Apply(const GivenOption& given, CliCommand command, CliRequest& request) {
  const bool repair = command == CliCommand::Repair;
  const std::string_view name = given.option->name;
  const std::string& value = given.value;
  if (name == "--attenuation") {
    const AttenuationCheck check = CheckAttenuation(value);
    if (check == AttenuationCheck::TooLarge) {
      return "the attenuation " + Quoted(value) + " must be below 1000 dB";
    }
    if (check != AttenuationCheck::Number) {
      return "the attenuation " + Quoted(value) +
             " is no number of dB below 1000 (digits, with an optional sign and decimal part: "
             "10, -3.5, 10,5)";
    }
    request.settings.correct_levels = true;
    request.settings.attenuation_text = value;
  } else if (name == "--keep-markers") {
    // Without it the markers are corrected with the levels, as the window's marker box is
    // ticked at the start.
    request.settings.correct_markers = false;
  } else if (name == "--background") {
    // Named values are taken in any case, as the endings that formats name are on Windows:
    // "PNG" is png.
    const std::string colour = AsciiLowerCase(value);
    if (colour == "white") {
      request.background = PictureBackground::White;
    } else if (colour == "black") {
      request.background = PictureBackground::Black;
    } else {
      return "\"--background\" takes white or black, not " + Quoted(value);
    }
  } else if (name == "--pens") {
    if (!ParsePenSettings(value, &request.pens)) {
      return "the pens " + Quoted(value) +
             " are no list of pen colours (1=#000000,2=#c00000: a pen from 1 to " +
             std::to_string(kMostPens) + ", \"=#\" and six hexadecimal digits)";
    }
  } else if (name == "--format" && command == CliCommand::Trace) {
    if (!TraceFormatNamed(AsciiLowerCase(value), &request.trace_format)) {
      return "\"--format\" takes csv or json, not " + Quoted(value);
    }
  } else if (name == "--picture" || name == "--format") {
    if (!PictureFormatNamed(AsciiLowerCase(value), &request.format)) {
      return Quoted(name) + " takes png, svg or pdf, not " + Quoted(value);
    }
    request.picture = request.picture || repair;
  } else if (name == "--page") {
    if (!PlotterPageNamed(AsciiLowerCase(value), &request.page)) {
      return "\"--page\" takes a4, a3, a or b, not " + Quoted(value);
    }
  } else if (name == "--width") {
    if (!ParseWidth(value, &request.width)) {
      return "the width " + Quoted(value) + " is no whole number from " +
             std::to_string(kLeastPictureWidth) + " to " + std::to_string(kMostPictureWidth);
    }
  } else if (name == "--output-dir") {
    if (value.empty()) return "\"--output-dir\" needs a folder, not \"\"";
    request.output.folder = value;
  } else if (name == "--output") {
    if (value.empty()) return Quoted(given.spelt) + " needs a file name, not \"\"";
    request.output.file = value;
  } else if (name == "--quiet") {
    request.quiet = true;
  }
  return "";
}

// Whether `name` ends in "." and `ending`, in any case.
bool EndsIn(std::string_view name, std::string_view ending) {
  std::string dotted = ".";
  dotted += ending;
  return AsciiLowerCase(name).ends_with(dotted);
}

bool HasFormatOption(const std::vector<GivenOption>& options) {
  return std::any_of(options.begin(), options.end(),
                     [](const GivenOption& given) { return given.option->name == "--format"; });
}

// "render -o trace.svg" asks for an SVG picture, "trace -o sweep.json" for JSON: without
// --format the name's ending chooses the format, and a --format that says another is
// refused, so that no file is named for one format and holds another. Empty when all is
// well.
std::string FormatForOutput(const std::vector<GivenOption>& options, CliRequest& request) {
  if (request.output.file.empty() || request.output.file == kStandardStream) return "";
  // The format the name's ending says, and the one --format asked for (or the default).
  std::string_view named;
  std::string_view asked;
  if (request.command == CliCommand::Render) {
    asked = PictureExtension(request.format);
    for (const PictureFormat format :
         {PictureFormat::Png, PictureFormat::Svg, PictureFormat::Pdf}) {
      if (!EndsIn(request.output.file, PictureExtension(format))) continue;
      named = PictureExtension(format);
      if (!HasFormatOption(options)) request.format = format;
    }
  } else if (request.command == CliCommand::Trace) {
    asked = TraceExtension(request.trace_format);
    for (const TraceFormat format : {TraceFormat::Csv, TraceFormat::Json}) {
      if (!EndsIn(request.output.file, TraceExtension(format))) continue;
      named = TraceExtension(format);
      if (!HasFormatOption(options)) request.trace_format = format;
    }
  }
  if (named.empty() || named == asked || !HasFormatOption(options)) return "";
  std::string why = "the output " + Quoted(request.output.file) + " ends in .";
  why += named;
  why += ", but \"--format\" asks for ";
  why += asked;
  return why;
}

// What no single option shows: options that would change nothing, and outputs that
// cannot be placed as asked. Empty when all is well.
std::string CheckTogether(const std::vector<GivenOption>& options, const CliRequest& request) {
  const bool repair = request.command == CliCommand::Repair;
  const GivenOption* output_file = nullptr;
  bool output_folder = false;
  for (const GivenOption& given : options) {
    const std::string_view name = given.option->name;
    const std::string_view needs = given.option->repair_needs;
    if (repair && needs == "--attenuation" && !request.settings.correct_levels) {
      return Quoted(name) + " changes nothing without \"--attenuation\"";
    }
    if (repair && needs == "--picture" && !request.picture) {
      return Quoted(name) + " changes nothing in a repair without \"--picture\"";
    }
    if (name == "--output") output_file = &given;
    if (name == "--output-dir") output_folder = true;
  }
  std::size_t standard_inputs = 0;
  for (const std::string& file : request.files) {
    if (file == kStandardStream) ++standard_inputs;
  }
  if (standard_inputs > 1) return "standard input (\"-\") can be read once only";
  if (output_file != nullptr) {
    if (output_folder) {
      return Quoted(output_file->spelt) + " and \"--output-dir\" cannot go together";
    }
    if (request.files.size() > 1) {
      return Quoted(output_file->spelt) + " names the output of one file, but " +
             std::to_string(request.files.size()) +
             " files are given (\"--output-dir\" takes many)";
    }
    if (request.output.file == kStandardStream && request.picture) {
      return "\"" + output_file->spelt +
             " -\" writes one output to standard output, and "
             "\"--picture\" makes two";
    }
  }
  if (standard_inputs > 0 && output_file == nullptr && !output_folder) {
    return "standard input (\"-\") has no folder for its output: name one with \"-o FILE\" or "
           "\"--output-dir DIR\"";
  }
  return "";
}

}  // namespace

std::span<const CliOption> CliOptions() { return kOptionList.options; }

std::string OptionHelp() {
  constexpr std::size_t kTextColumn = 24;
  std::string help;
  for (const OptionRow& row : kOptionRows) {
    const CliOption& option = row.option;
    if (!row.heading.empty()) {
      if (!help.empty()) help += '\n';
      help += row.heading;
      help += '\n';
    }
    std::string left = "  ";
    if (option.letter != 0) {
      left += '-';
      left += option.letter;
      left += ", ";
    } else {
      left += "    ";
    }
    left += option.name;
    if (!option.value.empty()) {
      left += ' ';
      left += option.value;
    }
    // A long left part takes a line of its own.
    if (left.size() + 1 > kTextColumn) {
      left += '\n';
      left += std::string(kTextColumn, ' ');
    } else {
      left.resize(kTextColumn, ' ');
    }
    help += left;
    std::string_view text = option.help;
    while (!text.empty()) {
      const std::size_t end = std::min(text.find('\n'), text.size());
      help += text.substr(0, end);
      help += '\n';
      text.remove_prefix(std::min(end + 1, text.size()));
      if (!text.empty()) help += std::string(kTextColumn, ' ');
    }
  }
  return help;
}

ParsedArguments ParseArguments(const std::vector<std::string>& arguments) {
  Split split;
  const std::string split_error = SplitArguments(arguments, split);
  // Asking for help or the version is never an error, wherever the option stands and
  // whatever else is wrong; the first asked for is given.
  for (const GivenOption& given : split.options) {
    const std::string_view name = given.option->name;
    if (name == "--help" || name == "--version") {
      ParsedArguments parsed;
      parsed.usable = true;
      parsed.request.command = name == "--help" ? CliCommand::Help : CliCommand::Version;
      return parsed;
    }
  }
  if (!split_error.empty()) return UsageError(split_error);
  ParsedArguments parsed;
  CliRequest& request = parsed.request;
  // A first word that names no command is the first plot of a repair: plots dropped onto
  // the program arrive as names alone, and a mistyped command is then a file that cannot
  // be opened, never a repair with options other than those typed.
  const CommandWord* command = nullptr;
  if (split.words_before_end > 0) command = CommandNamed(split.words.front());
  request.command = command != nullptr ? command->command : CliCommand::Repair;
  const unsigned bit = command != nullptr ? command->bit : kForRepair;
  request.files.assign(split.words.begin() + (command != nullptr ? 1 : 0), split.words.end());
  const std::string_view command_word = command != nullptr ? command->word : "repair";
  for (const GivenOption& given : split.options) {
    if ((given.option->commands & bit) == 0) {
      return UsageError(Quoted(given.spelt) + " is an option of " +
                        ListOfCommands(given.option->commands) + ", not of " +
                        std::string(command_word));
    }
    if (std::string error = Apply(given, request.command, request); !error.empty()) {
      return UsageError(std::move(error));
    }
  }
  if (request.files.empty()) return UsageError("no files given");
  if (std::string error = CheckTogether(split.options, request); !error.empty()) {
    return UsageError(std::move(error));
  }
  if (std::string error = FormatForOutput(split.options, request); !error.empty()) {
    return UsageError(std::move(error));
  }
  parsed.usable = true;
  return parsed;
}

}  // namespace kurvolin
