// The project's own painters, for builds without Qt: a small antialiasing rasterizer for
// PNG, and SVG and PDF written out as the text formats they are. They draw the same paths
// as Qt's painters do (WalkPage), so the pictures match.
#pragma once

#include <string>

#include "render/drawing.hpp"
#include "render/page.hpp"
#include "render/picture.hpp"

namespace kurvolin {

bool PaintPlain(const Drawing& drawing, const Page& page, PictureFormat format, std::string& bytes,
                std::string& error);

}  // namespace kurvolin
