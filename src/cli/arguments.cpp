#include "cli/arguments.hpp"

#include <algorithm>

#include "cli/shown_name.hpp"
#include "repair/attenuation.hpp"

namespace kurvolin {

namespace {

constexpr std::string_view kEndOfOptions = "--";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from `at` on; the position behind the last.
std::size_t SkipDigits(std::string_view text, std::size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// Format names are taken in any case, as the endings they name are on Windows: "PNG" is png.
std::string InLowerCase(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool IsOption(std::string_view argument) { return argument.size() > 1 && argument.front() == '-'; }

bool ParseWidth(std::string_view text, int* width) {
  if (text.empty() || SkipDigits(text, 0) != text.size()) return false;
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

// Built by appending: GCC 12 warns falsely (-Wrestrict) about a literal put in front of a
// text with "+". A text with control characters (a name a glob brought in, say) is quoted
// as the program shows such names, so that no escape sequence reaches the terminal.
std::string Quoted(std::string_view text) {
  std::string shown = ShownName(text);
  if (shown != text) return shown;
  std::string quoted = "\"";
  quoted += text;
  quoted += '"';
  return quoted;
}

// The options of one subcommand and its files, from `arguments[first]` on.
ParsedArguments ParseSubcommand(CliCommand command, const std::vector<std::string>& arguments,
                                std::size_t first) {
  ParsedArguments parsed;
  CliRequest& request = parsed.request;
  request.command = command;
  const bool repair = command == CliCommand::Repair;
  bool options_ended = false;
  for (std::size_t i = first; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (options_ended || !IsOption(argument)) {
      request.files.push_back(argument);
      continue;
    }
    if (argument == kEndOfOptions) {
      options_ended = true;
      continue;
    }
    // "--name=value" or "--name value".
    std::string name = argument;
    std::string value;
    bool has_value = false;
    const std::size_t equals = argument.find('=');
    if (argument.starts_with("--") && equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
      has_value = true;
    }
    // The one switch: without it the markers are corrected with the levels, as the window's
    // marker box is ticked at the start.
    if (repair && name == "--keep-markers") {
      if (has_value) return UsageError("\"--keep-markers\" takes no value");
      request.settings.correct_markers = false;
      continue;
    }
    const bool takes_value = name == "--page" || name == "--background" || name == "--pens" ||
                             (repair ? (name == "--attenuation" || name == "--picture")
                                     : (name == "--format" || name == "--width"));
    // Without "=value", the name is the whole argument.
    if (!takes_value) return UsageError("unknown option " + Quoted(name));
    if (!has_value) {
      // The value is the next argument, whatever it looks like: "--attenuation -3".
      if (i + 1 >= arguments.size()) return UsageError(Quoted(name) + " needs a value");
      value = arguments[++i];
    }
    if (name == "--attenuation") {
      const AttenuationCheck check = CheckAttenuation(value);
      if (check == AttenuationCheck::TooLarge) {
        return UsageError("the attenuation " + Quoted(value) + " must be below 1000 dB");
      }
      if (check != AttenuationCheck::Number) {
        return UsageError("the attenuation " + Quoted(value) +
                          " is no number of dB below 1000 (digits, with an optional sign and "
                          "decimal part: 10, -3.5, 10,5)");
      }
      request.settings.correct_levels = true;
      request.settings.attenuation_text = value;
    } else if (name == "--background") {
      const std::string colour = InLowerCase(value);
      if (colour == "white") {
        request.background = PictureBackground::White;
      } else if (colour == "black") {
        request.background = PictureBackground::Black;
      } else {
        return UsageError("\"--background\" takes white or black, not " + Quoted(value));
      }
    } else if (name == "--pens") {
      if (!ParsePenSettings(value, &request.pens)) {
        return UsageError("the pens " + Quoted(value) +
                          " are no list of pen colours (1=#000000,2=#c00000: a pen from 1 to " +
                          std::to_string(kMostPens) + ", \"=#\" and six hexadecimal digits)");
      }
    } else if (name == "--picture" || name == "--format") {
      if (!PictureFormatNamed(InLowerCase(value), &request.format)) {
        return UsageError(Quoted(name) + " takes png, svg or pdf, not " + Quoted(value));
      }
      request.picture = request.picture || repair;
    } else if (name == "--page") {
      if (!PlotterPageNamed(InLowerCase(value), &request.page)) {
        return UsageError("\"--page\" takes a4, a3, a or b, not " + Quoted(value));
      }
    } else if (!ParseWidth(value, &request.width)) {
      return UsageError("the width " + Quoted(value) + " is no whole number from " +
                        std::to_string(kLeastPictureWidth) + " to " +
                        std::to_string(kMostPictureWidth));
    }
  }
  if (request.files.empty()) return UsageError("no files given");
  parsed.usable = true;
  return parsed;
}

}  // namespace

ParsedArguments ParseArguments(const std::vector<std::string>& arguments, FileCheck is_file) {
  // Asking for help or the version is never an error, wherever the option stands.
  const auto options_end = std::find(arguments.begin(), arguments.end(), kEndOfOptions);
  for (auto it = arguments.begin(); it != options_end; ++it) {
    if (*it == "--help" || *it == "-h") {
      ParsedArguments parsed;
      parsed.usable = true;
      parsed.request.command = CliCommand::Help;
      return parsed;
    }
  }
  if (arguments.empty()) return UsageError("no subcommand given (repair or render)");
  const std::string& first = arguments.front();
  if (first == "--version") {
    if (arguments.size() > 1) return UsageError("\"--version\" takes nothing after it");
    ParsedArguments parsed;
    parsed.usable = true;
    parsed.request.command = CliCommand::Version;
    return parsed;
  }
  if (first == "repair") return ParseSubcommand(CliCommand::Repair, arguments, 1);
  if (first == "render") return ParseSubcommand(CliCommand::Render, arguments, 1);
  if (IsOption(first) || first == kEndOfOptions) {
    return UsageError("the subcommand (repair or render) comes first, not " + Quoted(first));
  }
  // Plots dropped onto the program arrive as names alone: all of them are repaired as
  // "repair" without options would, and none of them is read as an option.
  if (is_file(first)) {
    ParsedArguments parsed;
    parsed.usable = true;
    parsed.request.command = CliCommand::Repair;
    parsed.request.files = arguments;
    return parsed;
  }
  return UsageError("unknown subcommand " + Quoted(first) + " (repair or render)");
}

}  // namespace kurvolin
