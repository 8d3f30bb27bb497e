// The command line of kurvolin-cli, read into one request before any file is touched.
//
// Options are read wherever they stand among the files, as GNU tools permute them, up to
// "--"; everything after it is a file. The first word that is not an option names the
// command; when it names none, it is the first file of the default command, repair. Every
// option is known to the commands it means something to, so that one which would change
// nothing (a picture's width for a repair that draws no picture) is refused, not ignored.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "render/hpgl_reader.hpp"
#include "render/picture.hpp"
#include "repair/repair_plot.hpp"

namespace kurvolin {

enum class CliCommand { Help, Version, Repair, Render, Trace };

// What trace writes for each plot: a table for spreadsheets, or the same points with what
// was read, for scripts.
enum class TraceFormat { Csv, Json };

// The name that stands for standard input among the files, and for standard output as
// the output's name.
inline constexpr std::string_view kStandardStream = "-";

// Where the outputs of a command that writes go; both empty: beside each input.
struct OutputPlace {
  std::string folder;  // --output-dir: every output in this folder, under its usual name
  std::string file;    // -o: the one output of the run; "-" for standard output
};

struct CliRequest {
  CliCommand command = CliCommand::Help;
  // repair and trace: --attenuation corrects the levels by its value; without it they stay.
  RepairSettings settings;
  bool picture = false;  // repair --picture
  // The picture's format and width, for render and for repair --picture.
  PictureFormat format = PictureFormat::Png;
  TraceFormat trace_format = TraceFormat::Csv;  // trace --format
  int width = kDefaultPictureWidth;
  // --background and --pens, for render and for repair --picture.
  PictureBackground background = PictureBackground::White;
  std::vector<PenSetting> pens;
  // The plotter's sheet the picture is drawn for (--page), for both as well.
  PlotterPage page = PlotterPage::Fitted;
  OutputPlace output;
  bool quiet = false;  // -q: failures only
  std::vector<std::string> files;
};

struct ParsedArguments {
  bool usable = false;
  std::string error;  // what is wrong, for a usage error
  CliRequest request;
};

// `arguments` without the program's own name.
ParsedArguments ParseArguments(const std::vector<std::string>& arguments);

// The commands an option belongs to, as bits. A further command takes the next bit, which
// joins kForWriting when it writes outputs (and so takes -o and --output-dir as they are)
// and kForEvery in any case.
inline constexpr unsigned kForRepair = 1u << 0;
inline constexpr unsigned kForRender = 1u << 1;
inline constexpr unsigned kForTrace = 1u << 2;
// Every command that writes outputs takes the options that place them.
inline constexpr unsigned kForWriting = kForRepair | kForRender | kForTrace;
inline constexpr unsigned kForEvery = kForRepair | kForRender | kForTrace;

// One option as the command line takes it and --help lists it.
struct CliOption {
  std::string_view name;   // "--attenuation"
  char letter = 0;         // 'o' for "-o", or 0
  std::string_view value;  // what it takes, as --help names it ("DB"); empty for a switch
  unsigned commands = 0;   // kForRepair, ...
  std::string_view help;   // its lines in --help, without their indent
  // The option without which it changes nothing in a repair ("--picture" for a picture's
  // width), or empty.
  std::string_view repair_needs = {};
};

std::span<const CliOption> CliOptions();

// The option list of --help: every option of CliOptions, in its order.
std::string OptionHelp();

}  // namespace kurvolin
