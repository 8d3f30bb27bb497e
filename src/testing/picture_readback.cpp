#include "testing/picture_readback.hpp"

#include <QByteArray>
#include <QPainter>
#include <QString>
#include <QSvgRenderer>
#include <cstdlib>

#include "testing/file_helpers.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {

namespace {

// Qt's SVG writer gives the painter's group the font size of a painter that never set one,
// a negative number, and Qt's SVG reader warns of it on every picture. The pictures carry
// no text, so that warning says nothing; any other message still shows.
QtMessageHandler earlier_handler = nullptr;

void PassOnAllButTheFontSize(QtMsgType type, const QMessageLogContext& context,
                             const QString& message) {
  if (message.startsWith(QStringLiteral("QFont::setPointSizeF: Point size <= 0"))) return;
  if (earlier_handler != nullptr) earlier_handler(type, context, message);
}

// While it lives, the warning above is dropped.
struct QuietFontSize {
  QuietFontSize() { earlier_handler = qInstallMessageHandler(PassOnAllButTheFontSize); }
  ~QuietFontSize() { qInstallMessageHandler(earlier_handler); }
  QuietFontSize(const QuietFontSize&) = delete;
  QuietFontSize& operator=(const QuietFontSize&) = delete;
};

}  // namespace

QImage DecodeImage(const std::string& bytes) {
  QImage image;
  image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
  return image;
}

QImage SvgImage(const std::string& svg) {
  QuietFontSize quiet;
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
