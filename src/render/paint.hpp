// The painters behind RenderPicture: each turns a fitted drawing into the bytes of one kind
// of picture file, the same code in every build.
#pragma once

#include <cstdint>
#include <string>

#include "render/drawing.hpp"
#include "render/page.hpp"
#include "render/picture.hpp"

namespace kurvolin {

// Each is false, with `error` in plain words, when the picture cannot be made, and adds
// to `dropped` what the page's budget left out.
bool PaintPng(const Drawing& drawing, const Page& page, std::string& bytes, std::string& error,
              std::int64_t& dropped);
bool PaintSvg(const Drawing& drawing, const Page& page, std::string& bytes, std::string& error,
              std::int64_t& dropped);
bool PaintPdf(const Drawing& drawing, const Page& page, std::string& bytes, std::string& error,
              std::int64_t& dropped);

bool PaintPicture(const Drawing& drawing, const Page& page, PictureFormat format,
                  std::string& bytes, std::string& error, std::int64_t& dropped);

}  // namespace kurvolin
