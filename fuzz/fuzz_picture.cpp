// Feeds arbitrary bytes through the whole picture: read, fitted onto a small page, painted
// in every format. No crash, no undefined behaviour, no leak, and a picture every time: a
// bad plot draws what can be read, and only memory running out may refuse.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "render/picture.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view plot(reinterpret_cast<const char*>(data), size);
  for (const kurvolin::PictureFormat format :
       {kurvolin::PictureFormat::Png, kurvolin::PictureFormat::Svg, kurvolin::PictureFormat::Pdf}) {
    kurvolin::PictureOptions options;
    options.format = format;
    options.width = 96;
    options.background =
        size % 2 == 0 ? kurvolin::PictureBackground::White : kurvolin::PictureBackground::Black;
    const kurvolin::Picture picture = kurvolin::RenderPicture(plot, options);
    if (!picture.made && picture.error != "out of memory") std::abort();
    if (picture.made && picture.bytes.empty()) std::abort();
  }
  return 0;
}
