// For tests: pictures read back by other programs' readers, to be held against our own.
#pragma once

#include <QImage>
#include <string>

namespace kurvolin {

// A PNG (or any format Qt reads) as an image; null when it cannot be read.
QImage DecodeImage(const std::string& bytes);

// An SVG drawn by librsvg's rsvg-convert at its own size (the picture's pixels); null when
// it cannot be read.
QImage SvgImage(const std::string& svg);

// A PDF's page drawn by poppler's pdftoppm at 72 dots per inch; null when that fails.
QImage PdfImage(const std::string& pdf);

}  // namespace kurvolin
