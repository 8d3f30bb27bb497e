#include "cli/picture_name.hpp"

#include "files/path_parts.hpp"
#include "repair/output_name.hpp"

namespace kurvolin {

std::string PictureNameFor(std::string_view plot_name, PictureFormat format) {
  // A picture takes the same stem as the repaired plot, so that the outputs of one plot
  // stand side by side under one name whatever the plot's ending.
  return PathPart(plot_name) + OutputStemFor(plot_name) + "." + PictureExtension(format);
}

}  // namespace kurvolin
