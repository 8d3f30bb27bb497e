#include "cli/picture_name.hpp"

namespace kurvolin {

std::string PictureNameFor(std::string_view PlotName, PictureFormat format) {
  // Only the file part can have an ending: a "." in a folder's name is none, with "\" or
  // "/" as the separator alike.
  const std::size_t file_start = PlotName.find_last_of("\\/") + 1;  // npos + 1 is 0
  std::string_view stem = PlotName;
  const std::size_t dot = PlotName.rfind('.');
  if (dot != std::string_view::npos && dot > file_start) stem = PlotName.substr(0, dot);
  return std::string(stem) + "." + PictureExtension(format);
}

}  // namespace kurvolin
