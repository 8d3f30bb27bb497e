// For tests: pictures read back by other programs' readers, to be held against our own.
#pragma once

#include <QImage>
#include <string>

namespace kurvolin {

// A PNG (or any format Qt reads) as an image; null when it cannot be read.
QImage DecodeImage(const std::string& bytes);

// An SVG drawn by Qt's SVG renderer at its view box's size on white; null when invalid.
QImage SvgImage(const std::string& svg);

// A PDF's page drawn by poppler's pdftoppm at 72 dots per inch; null when that fails.
QImage PdfImage(const std::string& pdf);

}  // namespace kurvolin
