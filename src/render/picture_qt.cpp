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
#include <QPolygonF>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "render/glyph_cache.hpp"
#include "render/paint.hpp"
#include "render/png_writer.hpp"

namespace kurvolin {
namespace {

// Lets Qt's writers append to the picture's bytes directly, without a second copy.
class StringDevice : public QIODevice {
 public:
  static constexpr std::size_t kSlack = 4096;

  explicit StringDevice(std::string& bytes) : bytes_(bytes) { open(QIODevice::WriteOnly); }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    // QSvgGenerator hands over the whole picture in one write and then a few closing tags:
    // room for those keeps the string from doubling (and copying) for the last bytes.
    const std::size_t needed = bytes_.size() + static_cast<std::size_t>(size);
    if (needed > bytes_.capacity())
      bytes_.reserve(std::max(needed + kSlack, 2 * bytes_.capacity()));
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

// Collects paths of one pen and draws them together.
struct Batch {
  QPainter& painter;
  QPen pen;
  QPainterPath lines;
  int points = 0;
  Rgb color{};
  double width = -1;
  double shift_x = 0, shift_y = 0;  // added to every point
  // Points are multiplied by this and rounded to whole numbers, pen widths multiplied;
  // the painter's transform scales them back (0: points go as they are).
  double grid = 0;
  // Qt's raster engine draws lines of up to one pixel by a far quicker road (a cosmetic
  // pen); vector writers would mark such lines as not scaling with the picture.
  bool raster = false;

  // A page point in the painter's own units.
  double DeviceX(double x) const {
    return grid > 0 ? std::round((x + shift_x) * grid) : x + shift_x;
  }
  double DeviceY(double y) const {
    return grid > 0 ? std::round((y + shift_y) * grid) : y + shift_y;
  }
  double Scale() const { return grid > 0 ? grid : 1; }

  explicit Batch(QPainter& p) : painter(p) {
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setBrush(Qt::NoBrush);
  }
  void Flush() {
    if (points > 0) painter.drawPath(lines);
    lines.clear();
    points = 0;
  }
  void Add(const PagePath& path) {
    if (path.width != width || path.color != color ||
        points + static_cast<int>(path.count) > kBatchPoints) {
      Flush();
      width = path.width;
      color = path.color;
      pen.setColor(QColor(color.r, color.g, color.b));
      pen.setWidthF(width * Scale());
      pen.setCosmetic(raster && width <= 1);
      painter.setPen(pen);
    }
    if (path.fill != PathFill::None) {
      Flush();
      QPainterPath area;
      area.setFillRule(path.fill == PathFill::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill);
      std::size_t ring = 0;
      for (std::size_t i = 0; i < path.count; ++i) {
        const QPointF p(DeviceX(path.points[i].x), DeviceY(path.points[i].y));
        const bool starts = i == 0 || (ring < path.ring_count && path.ring_ends[ring] == i);
        if (i > 0 && starts) {
          area.closeSubpath();
          ++ring;
        }
        if (starts) {
          area.moveTo(p);
        } else {
          area.lineTo(p);
        }
      }
      area.closeSubpath();
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(color.r, color.g, color.b));
      painter.drawPath(area);
      painter.setBrush(Qt::NoBrush);
      painter.setPen(pen);
      return;
    }
    lines.moveTo(DeviceX(path.points[0].x), DeviceY(path.points[0].y));
    for (std::size_t i = 1; i < path.count; ++i)
      lines.lineTo(DeviceX(path.points[i].x), DeviceY(path.points[i].y));
    if (IsDot(path)) {
      lines.lineTo(DeviceX(path.points[0].x) + 0.01 * Scale(), DeviceY(path.points[0].y));
    }
    points += static_cast<int>(path.count);
  }
};

void PaintVector(QPainter& painter, const Drawing& drawing, const Page& page, double grid) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillRect(QRectF(0, 0, page.width, page.height), Qt::white);
  if (grid > 0) painter.scale(1 / grid, 1 / grid);
  Batch batch(painter);
  batch.grid = grid;
  WalkPage(drawing, page, [&](const PagePath& path) { batch.Add(path); });
  batch.Flush();
}

struct CachedGlyph {
  QImage image;                // null: draw this one directly
  int base_x = 0, base_y = 0;  // where the character's origin lies in the image, less its fraction
};

CachedGlyph DrawGlyph(const LabelRun& run, unsigned char code, double fx, double fy,
                      const Page& page) {
  const CharacterCell cell = CellOfCharacter(run, code, page);
  CachedGlyph glyph;
  if (!cell.kept) return glyph;
  glyph.base_x = cell.base_x;
  glyph.base_y = cell.base_y;
  const int w = cell.width;
  const int h = cell.height;
  glyph.image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  if (glyph.image.isNull()) return glyph;
  glyph.image.fill(Qt::transparent);
  QPainter painter(&glyph.image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  Batch batch(painter);
  batch.raster = true;
  batch.shift_x = glyph.base_x + fx;
  batch.shift_y = glyph.base_y + fy;
  for (const PagePath& path : cell.paths) batch.Add(path);
  batch.Flush();
  return glyph;
}

void PaintRaster(QPainter& painter, const Drawing& drawing, const Page& page) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillRect(QRectF(0, 0, page.width, page.height), Qt::white);
  Batch batch(painter);
  batch.raster = true;
  std::unordered_map<std::string, CachedGlyph> cache;
  const auto stroke = [&](const PagePath& path) { batch.Add(path); };
  WalkPage(drawing, page, stroke, [&](const PageCharacter& c) {
    const GlyphPlace place = PlaceGlyph(c.origin);
    const CachedGlyph* glyph = FindOrMakeGlyph(cache, GlyphKey(*c.run, c.code, place, true), [&] {
      return DrawGlyph(*c.run, c.code, place.FractionX(), place.FractionY(), page);
    });
    if (glyph != nullptr && !glyph->image.isNull()) {
      if (place.NearPage()) {
        batch.Flush();  // what was drawn before the character lies under it
        painter.drawImage(QPoint(static_cast<int>(place.pixel_x) - glyph->base_x,
                                 static_cast<int>(place.pixel_y) - glyph->base_y),
                          glyph->image);
      }
      return;
    }
    WalkCharacter(*c.run, c.code, c.origin, page, [&](const PagePath& path) { batch.Add(path); });
  });
  batch.Flush();
}

bool PaintPng(const Drawing& drawing, const Page& page, std::string& bytes, std::string& error) {
  // Qt blends fastest into premultiplied pixels; the page is opaque, so they are plain RGB.
  QImage image(page.width, page.height, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) {
    error = "there is not enough memory for a picture of " + std::to_string(page.width) + " x " +
            std::to_string(page.height) + " pixels";
    return false;
  }
  QPainter painter(&image);
  PaintRaster(painter, drawing, page);
  painter.end();
  const bool encoded = EncodePng(
      page.width, page.height,
      [&](int y) { return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y)); }, bytes);
  if (!encoded) error = "there is not enough memory to encode the PNG";
  return encoded;
}

// QSvgGenerator prints each coordinate through Qt's locale-aware number formatting, at
// some 200 ns a number whatever it is, and the text grows with its digits ("1458.95"):
// whole tenths of a pixel under a transform that scales them back print shorter, a little
// quicker, and lie within a twentieth of a pixel of where they belong.
constexpr double kSvgGrid = 10;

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
  PaintVector(painter, drawing, page, kSvgGrid);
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
  PaintVector(painter, drawing, page, 0);
  painter.end();
  return true;
}

}  // namespace

bool PaintPicture(const Drawing& drawing, const Page& page, PictureFormat format,
                  std::string& bytes, std::string& error) {
  bytes.clear();
  switch (format) {
    case PictureFormat::Png:
      return PaintPng(drawing, page, bytes, error);
    case PictureFormat::Svg:
      return PaintSvg(drawing, page, bytes, error);
    case PictureFormat::Pdf:
      return PaintPdf(drawing, page, bytes, error);
  }
  error = "unknown picture format";
  return false;
}

}  // namespace kurvolin
