/*
 * Hands SVG and PDF bytes to command-line renderers through a temporary folder and decodes the PNG
 * they leave there.
 */
#include "testing/picture_readback.hpp"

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
  TempFolder folder;
  WriteWholeFile(folder / "plot.svg", svg);
  const std::string command =
      "rsvg-convert -o '" + folder / "page.png" + "' '" + folder / "plot.svg" + "' >/dev/null 2>&1";
  // Checked before the PNG is read, since ReadWholeFile would fail the test over a missing file; a
  // converter that is not installed also ends here.
  if (std::system(command.c_str()) != 0) return {};
  return DecodeImage(ReadWholeFile(folder / "page.png"));
}

QImage PdfImage(const std::string& pdf) {
  TempFolder folder;
  WriteWholeFile(folder / "plot.pdf", pdf);
  // pdftoppm adds ".png" to the given root, and -singlefile keeps a page number out of the name,
  // hence page.png below.
  const std::string command = "pdftoppm -r 72 -png -singlefile '" + folder / "plot.pdf" + "' '" +
                              folder / "page" + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return {};
  return DecodeImage(ReadWholeFile(folder / "page.png"));
}

}  // namespace kurvolin
