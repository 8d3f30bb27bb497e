// Qt's painters: QImage for PNG, QSvgGenerator for SVG, QPdfWriter for PDF, all into
// memory. None of them needs a QGuiApplication as long as no text is drawn through Qt's
// fonts, and none is: labels arrive as strokes. So this works in a console process with no
// display and no platform plugin at all (the tests run it so).
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QSvgGenerator>
#include <QVector>

#include "render/paint.hpp"

namespace kurvolin {
namespace {

void Paint(QPainter& painter, const Drawing& drawing, const Page& page) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillRect(QRectF(0, 0, page.width, page.height), Qt::white);
  QPen pen;
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  bool pen_set = false;
  Rgb color{};
  double width = 0;
  QVector<QPointF> points;
  painter.setBrush(Qt::NoBrush);
  WalkPage(drawing, page, [&](const PagePath& path) {
    if (!pen_set || path.width != width || path.color.r != color.r || path.color.g != color.g ||
        path.color.b != color.b) {
      pen_set = true;
      width = path.width;
      color = path.color;
      pen.setColor(QColor(color.r, color.g, color.b));
      pen.setWidthF(width);
      painter.setPen(pen);
    }
    points.resize(static_cast<qsizetype>(path.count));
    for (std::size_t i = 0; i < path.count; ++i) points[static_cast<qsizetype>(i)] = {path.points[i].x, path.points[i].y};
    if (path.filled) {
      painter.setBrush(QColor(color.r, color.g, color.b));
      painter.drawPolygon(points.constData(), static_cast<int>(points.size()));
      painter.setBrush(Qt::NoBrush);
    } else if (path.count == 2 && points[0] == points[1]) {
      painter.drawPoint(points[0]);
    } else {
      painter.drawPolyline(points.constData(), static_cast<int>(points.size()));
    }
  });
}

bool PaintPng(const Drawing& drawing, const Page& page, QBuffer& buffer, std::string& error) {
  QImage image(page.width, page.height, QImage::Format_RGB32);
  if (image.isNull()) {
    error = "there is not enough memory for a picture of " + std::to_string(page.width) + " x " +
            std::to_string(page.height) + " pixels";
    return false;
  }
  QPainter painter(&image);
  Paint(painter, drawing, page);
  painter.end();
  if (!image.save(&buffer, "PNG")) {
    error = "the PNG could not be encoded";
    return false;
  }
  return true;
}

bool PaintSvg(const Drawing& drawing, const Page& page, QBuffer& buffer, std::string& error) {
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setSize(QSize(page.width, page.height));
  generator.setViewBox(QRect(0, 0, page.width, page.height));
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

bool PaintPdf(const Drawing& drawing, const Page& page, QBuffer& buffer, std::string& error) {
  QPdfWriter writer(&buffer);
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
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  bool made = false;
  switch (format) {
    case PictureFormat::Png: made = PaintPng(drawing, page, buffer, error); break;
    case PictureFormat::Svg: made = PaintSvg(drawing, page, buffer, error); break;
    case PictureFormat::Pdf: made = PaintPdf(drawing, page, buffer, error); break;
  }
  buffer.close();
  if (made) bytes.assign(data.constData(), static_cast<std::size_t>(data.size()));
  return made;
}

}  // namespace kurvolin
