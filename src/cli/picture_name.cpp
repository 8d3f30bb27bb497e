/*
 * Names a picture by handing the plot's name and format's ending to OutputPathWith.
 */
#include "cli/picture_name.hpp"

#include "repair/output_name.hpp"

namespace kurvolin {

std::string PictureNameFor(std::string_view plot_name, PictureFormat format) {
  return OutputPathWith(plot_name, PictureExtension(format));
}

}  // namespace kurvolin
