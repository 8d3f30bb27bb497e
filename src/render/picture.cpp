// Stands in until the renderer lands: every request is refused in plain words.
#include "render/picture.hpp"

namespace kurvolin {

Picture RenderPicture(std::string_view, const PictureOptions&) {
  Picture picture;
  picture.error = "pictures are not built into this program";
  return picture;
}

const char* PictureExtension(PictureFormat format) {
  switch (format) {
    case PictureFormat::Png: return "png";
    case PictureFormat::Svg: return "svg";
    case PictureFormat::Pdf: return "pdf";
  }
  return "png";
}

}  // namespace kurvolin
