// The painters behind RenderPicture: each turns a fitted drawing into the bytes of one kind
// of picture file, the same code in every build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "render/drawing.hpp"
#include "render/page.hpp"

namespace kurvolin {

// Each is false, with `error` in plain words, when the picture cannot be made, and adds
// to `dropped` what the page's budget left out.
bool PaintPng(const Drawing& drawing, const Page& page, std::string& bytes, std::string& error,
              std::int64_t& dropped);
bool PaintSvg(const Drawing& drawing, const Page& page, std::string& bytes, std::string& error,
              std::int64_t& dropped);
bool PaintPdf(const Drawing& drawing, const Page& page, std::string& bytes, std::string& error,
              std::int64_t& dropped);

// The bytes the PNG painter holds while it paints `page`, besides the drawing and the file:
// the page's pixels (three bytes each, on whole large pages where the page is that large)
// and each band's coverage of its rows (one byte a pixel).
std::size_t PngPaintingBytes(const Page& page);

}  // namespace kurvolin
