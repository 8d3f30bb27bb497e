// Feeds arbitrary bytes to the HPGL reader and walks the drawing onto a page, as every
// picture does: no crash, no undefined behaviour, no leak, and every path on the page.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "render/hpgl_reader.hpp"
#include "render/page.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view plot(reinterpret_cast<const char*>(data), size);
  const kurvolin::Drawing drawing = kurvolin::ReadHpgl(plot);
  for (const kurvolin::Stroke& stroke : drawing.strokes) {
    if (stroke.count < 2 || stroke.first + stroke.count > drawing.points.size()) std::abort();
  }
  for (const bool labels : {false, true}) {
    const kurvolin::Page page = kurvolin::FitPage(drawing, 200, labels);
    kurvolin::WalkPage(drawing, page, [&](const kurvolin::PagePath& path) {
      if (path.count < 2) std::abort();
      for (std::size_t i = 0; i < path.count; ++i) {
        if (!std::isfinite(path.points[i].x) || !std::isfinite(path.points[i].y)) std::abort();
      }
    });
  }
  return 0;
}
