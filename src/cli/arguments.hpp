// The command line of kurvolin-cli, read into one request before any file is touched.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "render/hpgl_reader.hpp"
#include "render/picture.hpp"

namespace kurvolin {

enum class CliCommand { Help, Version, Repair, Render };

struct CliRequest {
  CliCommand command = CliCommand::Help;
  // repair: the window's two settings. --attenuation ticks the box and fills the field;
  // without it the box is clear and the field holds what it holds at start.
  int correction_state = 0;
  std::string attenuation_text = "0.0";
  bool picture = false;  // repair --picture
  // The picture's format and width, for render and for repair --picture.
  PictureFormat format = PictureFormat::Png;
  int width = kDefaultPictureWidth;
  // The plotter's sheet the picture is drawn for (--page), for both as well.
  PlotterPage page = PlotterPage::Fitted;
  std::vector<std::string> files;
};

struct ParsedArguments {
  bool usable = false;
  std::string error;  // what is wrong, for a usage error
  CliRequest request;
};

// Whether a name is an existing file: decides whether a first argument that is no
// subcommand is a plot dropped onto the program.
using FileCheck = bool (*)(const std::string& name);

// `arguments` without the program's own name.
ParsedArguments ParseArguments(const std::vector<std::string>& arguments, FileCheck is_file);

// An attenuation that the command line accepts: an optional "+" or "-", one or more digits,
// and optionally "." or "," followed by one or more digits. Nothing else, no blanks.
bool IsAttenuationNumber(std::string_view text);

}  // namespace kurvolin
