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
#include <cstdint>
#include <cstring>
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
// Compared and hashed as its bytes, which leave no gap between the fields.
struct GlyphKey {
  float values[6] = {};
  std::uint32_t color = 0;  // the label's own colour (PC) where the glyph carries it
  unsigned char pen = 0, code = 0, sub_x = 0, sub_y = 0;

  bool operator==(const GlyphKey& other) const {
    return std::memcmp(this, &other, sizeof *this) == 0;
  }
};
static_assert(sizeof(GlyphKey) == 6 * sizeof(float) + sizeof(std::uint32_t) + 4);

struct GlyphKeyHash {
  std::size_t operator()(const GlyphKey& key) const {
    unsigned char bytes[sizeof key];
    std::memcpy(bytes, &key, sizeof key);
    std::uint64_t hash = 14695981039346656037ULL;
    for (const unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ULL;
    return static_cast<std::size_t>(hash);
  }
};

inline GlyphKey KeyOfGlyph(const LabelRun& run, unsigned char code, const GlyphPlace& place,
                           bool coloured) {
  GlyphKey key;
  const float values[] = {run.width, run.height, run.dir_x, run.dir_y, run.slant, run.width_mm};
  std::memcpy(key.values, values, sizeof values);
  key.pen = coloured ? run.pen : 0;
  key.color = coloured ? run.color : 0;
  key.code = code;
  key.sub_x = static_cast<unsigned char>(place.sub_x);
  key.sub_y = static_cast<unsigned char>(place.sub_y);
  return key;
}

template <typename Glyph>
using GlyphCache = std::unordered_map<GlyphKey, Glyph, GlyphKeyHash>;

// The glyph under `key`, made by `make()` the first time; nullptr once the cache is full
// and the glyph is not in it.
template <typename Glyph, typename Make>
const Glyph* FindOrMakeGlyph(GlyphCache<Glyph>& cache, const GlyphKey& key, Make make) {
  auto found = cache.find(key);
  if (found == cache.end()) {
    if (cache.size() >= kGlyphCacheSize) return nullptr;
    found = cache.emplace(key, make()).first;
  }
  return &found->second;
}

}  // namespace kurvolin
