#include "render/picture.hpp"

#include <string>

#include "render/hpgl_reader.hpp"
#include "render/page.hpp"
#include "render/paint.hpp"

namespace kurvolin {

Picture RenderPicture(std::string_view plot, const PictureOptions& options) {
  Picture picture;
  if (options.width < kMinPageWidth || options.width > kMaxPageSide) {
    picture.error = "the picture width must lie between " + std::to_string(kMinPageWidth) +
                    " and " + std::to_string(kMaxPageSide) + " pixels";
    return picture;
  }
  const Drawing drawing = ReadHpgl(plot);
  picture.skipped = drawing.skipped;
  picture.dropped = drawing.dropped;
  const Page page = FitPage(drawing, options.width, options.draw_labels);
  picture.made = PaintPicture(drawing, page, options.format, picture.bytes, picture.error);
  if (!picture.made) picture.bytes.clear();
  return picture;
}

const char* PictureExtension(PictureFormat format) {
  switch (format) {
    case PictureFormat::Png:
      return "png";
    case PictureFormat::Svg:
      return "svg";
    case PictureFormat::Pdf:
      return "pdf";
  }
  return "png";
}

}  // namespace kurvolin
