// Where there is no Qt (the Windows build): the project's own painters.
#include "render/paint.hpp"
#include "render/plain_painter.hpp"

namespace kurvolin {

bool PaintPicture(const Drawing& drawing, const Page& page, PictureFormat format,
                  std::string& bytes, std::string& error) {
  return PaintPlain(drawing, page, format, bytes, error);
}

}  // namespace kurvolin
