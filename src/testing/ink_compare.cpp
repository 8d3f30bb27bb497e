/*
 * Turns two pictures into maps of ink and measures how much of each lies near the other. The
 * pictures pass through thresholding, cropping and scaling in that order, so margins and
 * resolution drop out before any pixels are compared. The last step runs in both directions,
 * because one share alone would miss ink that only the other picture has.
 */
#include "testing/ink_compare.hpp"

#include <algorithm>

namespace kurvolin {

InkMap InkOf(const QImage& source) {
  const QImage image = source.convertToFormat(QImage::Format_RGB32);
  InkMap map;
  map.width = image.width();
  map.height = image.height();
  map.ink.assign(static_cast<std::size_t>(map.width) * map.height, 0);
  for (int y = 0; y < map.height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < map.width; ++x) {
      const QRgb p = line[x];
      // The darkest channel decides, so pure yellow (255, 255, 0) is ink through its blue 0, while
      // a light grey of 200 is page.
      const int darkest = std::min({qRed(p), qGreen(p), qBlue(p)});
      map.ink[static_cast<std::size_t>(y) * map.width + x] = darkest < 160 ? 1 : 0;
    }
  }
  return map;
}

InkMap CropToInk(const InkMap& map) {
  // The bounds start inside out; x1 is still -1 after the loops only if no pixel had ink.
  int x0 = map.width, y0 = map.height, x1 = -1, y1 = -1;
  for (int y = 0; y < map.height; ++y) {
    for (int x = 0; x < map.width; ++x) {
      if (!map.At(x, y)) continue;
      x0 = std::min(x0, x);
      y0 = std::min(y0, y);
      x1 = std::max(x1, x);
      y1 = std::max(y1, y);
    }
  }
  InkMap crop;
  if (x1 < 0) return crop;
  crop.width = x1 - x0 + 1;
  crop.height = y1 - y0 + 1;
  crop.ink.resize(static_cast<std::size_t>(crop.width) * crop.height);
  for (int y = 0; y < crop.height; ++y) {
    for (int x = 0; x < crop.width; ++x) {
      crop.ink[static_cast<std::size_t>(y) * crop.width + x] = map.At(x0 + x, y0 + y) ? 1 : 0;
    }
  }
  return crop;
}

InkMap ScaleInk(const InkMap& map, int width, int height) {
  InkMap scaled;
  scaled.width = width;
  scaled.height = height;
  scaled.ink.assign(static_cast<std::size_t>(width) * height, 0);
  if (map.width == 0 || map.height == 0) return scaled;
  for (int y = 0; y < height; ++y) {
    const int sy0 = static_cast<int>(static_cast<long>(y) * map.height / height);
    // At least one source row is taken, also when enlarging. From 10 rows to 4, target row 1
    // covers rows 2 to 4; from 2 rows to 5, it would cover 0 to 0 and takes row 0.
    const int sy1 =
        std::max(sy0 + 1, static_cast<int>(static_cast<long>(y + 1) * map.height / height));
    for (int x = 0; x < width; ++x) {
      const int sx0 = static_cast<int>(static_cast<long>(x) * map.width / width);
      const int sx1 =
          std::max(sx0 + 1, static_cast<int>(static_cast<long>(x + 1) * map.width / width));
      bool ink = false;
      for (int sy = sy0; sy < sy1 && sy < map.height && !ink; ++sy) {
        for (int sx = sx0; sx < sx1 && sx < map.width && !ink; ++sx) ink = map.At(sx, sy);
      }
      scaled.ink[static_cast<std::size_t>(y) * width + x] = ink ? 1 : 0;
    }
  }
  return scaled;
}

long InkCount(const InkMap& map) {
  return static_cast<long>(std::count(map.ink.begin(), map.ink.end(), 1));
}

double ShareNear(const InkMap& a, const InkMap& b, int radius) {
  long total = 0, near = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      if (!a.At(x, y)) continue;
      ++total;
      bool found = false;
      for (int dy = -radius; dy <= radius && !found; ++dy) {
        for (int dx = -radius; dx <= radius && !found; ++dx) {
          const int bx = x + dx, by = y + dy;
          // The neighbourhood is a disc: with radius 2, (1, 1) counts but (2, 1) does not, as 5 >
          // 4.
          if (dx * dx + dy * dy > radius * radius) continue;
          if (bx < 0 || by < 0 || bx >= b.width || by >= b.height) continue;
          found = b.At(bx, by);
        }
      }
      near += found ? 1 : 0;
    }
  }
  // No ink in `a` gives 0, so two blank pictures do not pass as a match.
  return total == 0 ? 0 : static_cast<double>(near) / static_cast<double>(total);
}

Match MatchInk(const QImage& ours, const QImage& theirs, int radius) {
  const InkMap their_crop = CropToInk(InkOf(theirs));
  const InkMap our_crop = CropToInk(InkOf(ours));
  const InkMap our_scaled = ScaleInk(our_crop, their_crop.width, their_crop.height);
  // Stray ink in ours lowers the first share, ink missing from ours the second.
  return {ShareNear(our_scaled, their_crop, radius), ShareNear(their_crop, our_scaled, radius)};
}

}  // namespace kurvolin
