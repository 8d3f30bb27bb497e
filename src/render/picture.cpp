#include "render/picture.hpp"

#include <string>

#include "render/hpgl_reader.hpp"
#include "render/page.hpp"
#include "render/paint.hpp"

namespace kurvolin {

namespace {

struct FormatName {
  PictureFormat format;
  const char* extension;
};

constexpr FormatName kFormatNames[] = {
    {PictureFormat::Png, "png"},
    {PictureFormat::Svg, "svg"},
    {PictureFormat::Pdf, "pdf"},
};

}  // namespace

Picture RenderPicture(std::string_view plot, const PictureOptions& options) {
  Picture picture;
  if (options.width < kLeastPictureWidth || options.width > kMostPictureWidth) {
    picture.error = "the picture width must lie between " + std::to_string(kLeastPictureWidth) +
                    " and " + std::to_string(kMostPictureWidth) + " pixels";
    return picture;
  }
  const Drawing drawing = ReadHpgl(plot, options.page);
  picture.skipped = drawing.skipped;
  picture.dropped = drawing.dropped;
  const Page page = FitPage(drawing, options.width, options.draw_labels);
  picture.made = PaintPicture(drawing, page, options.format, picture.bytes, picture.error);
  if (!picture.made) picture.bytes.clear();
  return picture;
}

const char* PictureExtension(PictureFormat format) {
  for (const FormatName& known : kFormatNames) {
    if (known.format == format) return known.extension;
  }
  return kFormatNames[0].extension;
}

bool PictureFormatNamed(std::string_view name, PictureFormat* format) {
  for (const FormatName& known : kFormatNames) {
    if (name == known.extension) {
      *format = known.format;
      return true;
    }
  }
  return false;
}

}  // namespace kurvolin
