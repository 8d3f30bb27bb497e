// The command line of kurvolin-cli, read into one request before any file is touched.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "render/hpgl_reader.hpp"
#include "render/picture.hpp"
#include "repair/repair_plot.hpp"

namespace kurvolin {

enum class CliCommand { Help, Version, Repair, Render };

struct CliRequest {
  CliCommand command = CliCommand::Help;
  // repair: --attenuation corrects the levels by its value; without it they stay.
  RepairSettings settings;
  bool picture = false;  // repair --picture
  // The picture's format and width, for render and for repair --picture.
  PictureFormat format = PictureFormat::Png;
  int width = kDefaultPictureWidth;
  // --background and --pens, for render and for repair --picture.
  PictureBackground background = PictureBackground::White;
  std::vector<PenSetting> pens;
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

}  // namespace kurvolin
