// Where there is no Qt: no painter yet.
#include "render/paint.hpp"

namespace kurvolin {

bool PaintPicture(const Drawing&, const Page&, PictureFormat, std::string&, std::string& error) {
  error = "pictures are not available in the Windows build";
  return false;
}

}  // namespace kurvolin
