// Qt's painters: QImage for PNG, QSvgGenerator for SVG, QPdfWriter for PDF, all into
// memory. None of them needs a QGuiApplication as long as no text is drawn through Qt's
// fonts, and none is: labels arrive as strokes. So this works in a console process with no
// display and no platform plugin at all (the tests run it so).
#include <QColor>
#include <QIODevice>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPen>
#include <QSvgGenerator>
#include <QVector>

#include "render/paint.hpp"
#include "render/png_writer.hpp"

namespace kurvolin {
namespace {

// Lets Qt's writers append to the picture's bytes directly, without a second copy.
class StringDevice : public QIODevice {
 public:
  explicit StringDevice(std::string& bytes) : bytes_(bytes) { open(QIODevice::WriteOnly); }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    bytes_.append(data, static_cast<std::size_t>(size));
    return size;
  }

 private:
  std::string& bytes_;
};

// Paths of one pen go out together, up to this many points at a time: vector writers spend
// most of their time and bytes on each element's attributes, and the raster engine on
// setting up each call. (More at once makes a wide pen's outline costly to fill.)
constexpr int kBatchPoints = 4096;

void Paint(QPainter& painter, const Drawing& drawing, const Page& page) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillRect(QRectF(0, 0, page.width, page.height), Qt::white);
  QPen pen;
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  QPainterPath lines;
  int points = 0;
  Rgb color{};
  double width = -1;
  const auto flush = [&] {
    if (points > 0) painter.drawPath(lines);
    lines.clear();
    points = 0;
  };
  painter.setBrush(Qt::NoBrush);
  WalkPage(drawing, page, [&](const PagePath& path) {
    if (path.width != width || path.color.r != color.r || path.color.g != color.g ||
        path.color.b != color.b || points + static_cast<int>(path.count) > kBatchPoints) {
      flush();
      width = path.width;
      color = path.color;
      pen.setColor(QColor(color.r, color.g, color.b));
      pen.setWidthF(width);
      // Qt's raster engine draws lines of up to one pixel by a far quicker road.
      pen.setCosmetic(width <= 1);
      painter.setPen(pen);
    }
    if (path.filled) {
      flush();
      QPolygonF polygon;
      for (std::size_t i = 0; i < path.count; ++i) polygon << QPointF(path.points[i].x, path.points[i].y);
      painter.setBrush(QColor(color.r, color.g, color.b));
      painter.drawPolygon(polygon);
      painter.setBrush(Qt::NoBrush);
      return;
    }
    lines.moveTo(path.points[0].x, path.points[0].y);
    for (std::size_t i = 1; i < path.count; ++i) lines.lineTo(path.points[i].x, path.points[i].y);
    if (path.count == 2 && path.points[0].x == path.points[1].x && path.points[0].y == path.points[1].y) {
      lines.lineTo(path.points[0].x + 0.01, path.points[0].y);  // a dot
    }
    points += static_cast<int>(path.count);
  });
  flush();
}

bool PaintPng(const Drawing& drawing, const Page& page, std::string& bytes, std::string& error) {
  QImage image(page.width, page.height, QImage::Format_RGB32);
  if (image.isNull()) {
    error = "there is not enough memory for a picture of " + std::to_string(page.width) + " x " +
            std::to_string(page.height) + " pixels";
    return false;
  }
  QPainter painter(&image);
  Paint(painter, drawing, page);
  painter.end();
  const bool encoded = EncodePng(page.width, page.height, [&](int y) {
    return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
  }, bytes);
  if (!encoded) error = "there is not enough memory to encode the PNG";
  return encoded;
}

bool PaintSvg(const Drawing& drawing, const Page& page, std::string& bytes, std::string& error) {
  StringDevice device(bytes);
  QSvgGenerator generator;
  generator.setOutputDevice(&device);
  generator.setSize(QSize(page.width, page.height));
  generator.setViewBox(QRect(0, 0, page.width, page.height));
  // At CSS's 96 pixels per inch the page shows as many pixels wide as the PNG has.
  generator.setResolution(96);
  generator.setTitle("HPGL plot");
  QPainter painter;
  if (!painter.begin(&generator)) {
    error = "the SVG could not be started";
    return false;
  }
  Paint(painter, drawing, page);
  painter.end();
  return true;
}

bool PaintPdf(const Drawing& drawing, const Page& page, std::string& bytes, std::string& error) {
  StringDevice device(bytes);
  QPdfWriter writer(&device);
  writer.setCreator("Kurvolin");
  // One point per pixel: the page is as large in points as the PNG is in pixels.
  writer.setResolution(72);
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  writer.setPageSize(QPageSize(QSizeF(page.width, page.height), QPageSize::Point, QString(),
                               QPageSize::ExactMatch));
  QPainter painter;
  if (!painter.begin(&writer)) {
    error = "the PDF could not be started";
    return false;
  }
  Paint(painter, drawing, page);
  painter.end();
  return true;
}

}  // namespace

bool PaintPicture(const Drawing& drawing, const Page& page, PictureFormat format,
                  std::string& bytes, std::string& error) {
  bytes.clear();
  switch (format) {
    case PictureFormat::Png: return PaintPng(drawing, page, bytes, error);
    case PictureFormat::Svg: return PaintSvg(drawing, page, bytes, error);
    case PictureFormat::Pdf: return PaintPdf(drawing, page, bytes, error);
  }
  error = "unknown picture format";
  return false;
}

}  // namespace kurvolin
