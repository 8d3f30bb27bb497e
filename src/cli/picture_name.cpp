#include "cli/picture_name.hpp"

namespace kurvolin {

std::string PictureNameFor(std::string_view plot_name, PictureFormat format) {
  // Only the file part can have an ending: a "." in a folder's name is none, with "\" or
  // "/" as the separator alike.
  const std::size_t file_start = plot_name.find_last_of("\\/") + 1;  // npos + 1 is 0
  std::string_view stem = plot_name;
  const std::size_t dot = plot_name.rfind('.');
  if (dot != std::string_view::npos && dot > file_start) stem = plot_name.substr(0, dot);
  return std::string(stem) + "." + PictureExtension(format);
}

}  // namespace kurvolin
