// The painter behind RenderPicture: turns a fitted drawing into the bytes of a picture
// file. One backend per platform: Qt's painters on Linux (picture_qt.cpp), the project's
// own writers where there is no Qt (picture_plain.cpp).
#pragma once

#include <string>

#include "render/drawing.hpp"
#include "render/page.hpp"
#include "render/picture.hpp"

namespace kurvolin {

// False with `error` in plain words when the picture cannot be made.
bool PaintPicture(const Drawing& drawing, const Page& page, PictureFormat format,
                  std::string& bytes, std::string& error);

}  // namespace kurvolin
