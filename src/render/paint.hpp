// The painters behind RenderPicture: each turns a fitted drawing into the bytes of one kind
// of picture file, the same code in every build.
#pragma once

#include <string>

#include "render/drawing.hpp"
#include "render/page.hpp"
#include "render/picture.hpp"

namespace kurvolin {

// Each is false, with `error` in plain words, when the picture cannot be made.
bool PaintPng(const Drawing& drawing, const Page& page, std::string& bytes, std::string& error);
bool PaintSvg(const Drawing& drawing, const Page& page, std::string& bytes, std::string& error);
bool PaintPdf(const Drawing& drawing, const Page& page, std::string& bytes, std::string& error);

bool PaintPicture(const Drawing& drawing, const Page& page, PictureFormat format,
                  std::string& bytes, std::string& error);

}  // namespace kurvolin
