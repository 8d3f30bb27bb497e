#include "testing/picture_readback.hpp"

#include <QByteArray>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdlib>

#include "testing/file_helpers.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {

QImage DecodeImage(const std::string& bytes) {
  QImage image;
  image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
  return image;
}

QImage SvgImage(const std::string& svg) {
  QSvgRenderer renderer(QByteArray(svg.data(), static_cast<qsizetype>(svg.size())));
  if (!renderer.isValid()) return {};
  // The page in pixels is the view box; the size is given in millimetres.
  QImage image(renderer.viewBox().size(), QImage::Format_RGB32);
  if (image.isNull()) return {};
  image.fill(Qt::white);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

QImage PdfImage(const std::string& pdf) {
  TempFolder folder;
  WriteWholeFile(folder / "plot.pdf", pdf);
  const std::string command = "pdftoppm -r 72 -png -singlefile '" + folder / "plot.pdf" + "' '" +
                              folder / "page" + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return {};
  return DecodeImage(ReadWholeFile(folder / "page.png"));
}

}  // namespace kurvolin
