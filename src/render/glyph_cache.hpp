// The character cache of the raster painters.
//
// A label repeats a few dozen characters in one size all over a plot: the raster painters
// draw each once into a small image per quarter-pixel position and stamp it from there on,
// which gives the same pixels for a fraction of the strokes. Large characters (which
// CellOfCharacter does not keep), and any beyond the cache's size, are drawn stroke by
// stroke.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_map>

#include "render/drawing.hpp"
#include "render/page.hpp"
#include "render/picture.hpp"

namespace kurvolin {

inline constexpr int kGlyphSubpixels = 4;
inline constexpr std::size_t kGlyphCacheSize = 8192;

// A character's origin on the page, split into the pixel that holds it and the nearest
// quarter pixel within (0 to kGlyphSubpixels: a fraction near 1 rounds up to the next
// pixel's start).
struct GlyphPlace {
  double pixel_x = 0, pixel_y = 0;  // whole numbers
  int sub_x = 0, sub_y = 0;

  double FractionX() const { return static_cast<double>(sub_x) / kGlyphSubpixels; }
  double FractionY() const { return static_cast<double>(sub_y) / kGlyphSubpixels; }
  // Beyond the page, a stamp would only be clipped; within this the pixels fit an int.
  bool NearPage() const {
    return std::fabs(pixel_x) < 2.0 * kMostPictureWidth &&
           std::fabs(pixel_y) < 2.0 * kMostPictureWidth;
  }
};

inline GlyphPlace PlaceGlyph(PagePoint origin) {
  GlyphPlace place;
  place.pixel_x = std::floor(origin.x);
  place.pixel_y = std::floor(origin.y);
  place.sub_x = static_cast<int>(std::lround((origin.x - place.pixel_x) * kGlyphSubpixels));
  place.sub_y = static_cast<int>(std::lround((origin.y - place.pixel_y) * kGlyphSubpixels));
  return place;
}

// What tells one cached glyph from another: the label's size, direction and slant, the
// character and its quarter-pixel place, and the pen where the glyph carries its colour.
inline std::string GlyphKey(const LabelRun& run, unsigned char code, const GlyphPlace& place,
                            bool coloured) {
  const float values[] = {run.width, run.height, run.dir_x, run.dir_y, run.slant, run.width_mm};
  std::string key(reinterpret_cast<const char*>(values), sizeof values);
  if (coloured) {
    key += static_cast<char>(run.pen);
    key.append(reinterpret_cast<const char*>(&run.color), sizeof run.color);
  }
  key += static_cast<char>(code);
  key += static_cast<char>(place.sub_x);
  key += static_cast<char>(place.sub_y);
  return key;
}

// The glyph under `key`, made by `make()` the first time; nullptr once the cache is full
// and the glyph is not in it.
template <typename Glyph, typename Make>
const Glyph* FindOrMakeGlyph(std::unordered_map<std::string, Glyph>& cache, const std::string& key,
                             Make make) {
  auto found = cache.find(key);
  if (found == cache.end()) {
    if (cache.size() >= kGlyphCacheSize) return nullptr;
    found = cache.emplace(key, make()).first;
  }
  return &found->second;
}

}  // namespace kurvolin
