/*
 * Turns the text of a plot into the bytes of a PNG, SVG or PDF file, and parses the option strings
 * for pen colours and format names. RenderPicture reads the plot into a drawing, fits a page to
 * it, gives the page its colours and budgets, and hands both to the painter of the chosen format.
 * Problems come back in the returned picture rather than as an exception when memory runs out. The
 * parsers write their output only on success.
 */
#include "render/picture.hpp"

#include <new>
#include <string>

#include "render/hpgl_reader.hpp"
#include "render/page.hpp"
#include "render/paint.hpp"

namespace kurvolin {

namespace {

struct FormatName {
  PictureFormat format;
  const char* extension;
};

// Read in both directions, from format to ending and back, so the two lookups cannot disagree. The
// first entry is also the fallback of PictureExtension.
constexpr FormatName kFormatNames[] = {
    {PictureFormat::Png, "png"},
    {PictureFormat::Svg, "svg"},
    {PictureFormat::Pdf, "pdf"},
};

// The picture in `format`; `bytes` is the file's content when it is made.
bool Paint(const Drawing& drawing, const Page& page, PictureFormat format, std::string& bytes,
           std::string& error, std::int64_t& dropped) {
  bytes.clear();
  switch (format) {
    case PictureFormat::Png:
      return PaintPng(drawing, page, bytes, error, dropped);
    case PictureFormat::Svg:
      return PaintSvg(drawing, page, bytes, error, dropped);
    case PictureFormat::Pdf:
      return PaintPdf(drawing, page, bytes, error, dropped);
  }
  // Reached only by a value outside the enumeration, since each named format returns above.
  error = "unknown picture format";
  return false;
}

}  // namespace

Picture RenderPicture(std::string_view plot, const PictureOptions& options) {
  Picture picture;
  // Checked before the plot is read, so a refused width leaves the counts at zero.
  if (options.width < kLeastPictureWidth || options.width > kMostPictureWidth) {
    picture.error = "the picture width must lie between " + std::to_string(kLeastPictureWidth) +
                    " and " + std::to_string(kMostPictureWidth) + " pixels";
    return picture;
  }
  // Memory runs out only on plots far beyond any instrument's; the picture says so rather
  // than the process ending.
  try {
    const Drawing drawing = ReadHpgl(plot, options.page);
    picture.skipped = drawing.skipped;
    // Set before painting, because the painter adds its own losses to this count.
    picture.dropped = drawing.dropped;
    picture.work = drawing.work;
    Page page = FitPage(drawing, options.width, options.draw_labels);
    SetColours(page, options);
    SetBudget(page, plot.size());
    picture.made =
        Paint(drawing, page, options.format, picture.bytes, picture.error, picture.dropped);
    // Capacities rather than sizes, as spare room is held too. This runs before a failed picture's
    // bytes are released below.
    const std::size_t held = drawing.points.capacity() * sizeof(PlotPoint) +
                             drawing.strokes.capacity() * sizeof(Stroke) +
                             drawing.ring_ends.capacity() * sizeof(std::uint32_t) +
                             drawing.labels.capacity() * sizeof(LabelRun) +
                             drawing.chars.capacity() * sizeof(PlacedChar) +
                             picture.bytes.capacity() +
                             (options.format == PictureFormat::Png ? PngPaintingBytes(page) : 0);
    picture.memory = static_cast<std::int64_t>(held);
  } catch (const std::bad_alloc&) {
    picture.made = false;
    picture.error = "out of memory";
  }
  // Swapping with an empty string gives the storage back, where clear() could keep it. It also
  // discards a partly written file.
  if (!picture.made) std::string().swap(picture.bytes);
  return picture;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "N=#rrggbb" alone.
bool ParsePenSetting(std::string_view text, PenSetting* setting) {
  const std::size_t equals = text.find('=');
  // At most three digits, so the number stays within 999 and cannot overflow; "007" is still pen
  // 7.
  if (equals == std::string_view::npos || equals == 0 || equals > 3) return false;
  int pen = 0;
  for (std::size_t i = 0; i < equals; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    pen = pen * 10 + (text[i] - '0');
  }
  if (pen < 1 || pen > kMostPens) return false;
  const std::string_view colour = text.substr(equals + 1);
  if (colour.size() != 7 || colour[0] != '#') return false;
  std::uint8_t channels[3];
  for (int i = 0; i < 3; ++i) {
    // For i = 1 this reads characters 3 and 4, after the "#" and the first pair. "c0" gives 12 *
    // 16 + 0 = 192.
    const int high = HexDigit(colour[1 + 2 * i]), low = HexDigit(colour[2 + 2 * i]);
    if (high < 0 || low < 0) return false;
    channels[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  setting->pen = pen;
  setting->color = {channels[0], channels[1], channels[2]};
  return true;
}

}  // namespace

bool ParsePenSettings(std::string_view text, std::vector<PenSetting>* pens) {
  std::vector<PenSetting> parsed;
  for (;;) {
    const std::size_t comma = text.find(',');
    PenSetting setting;
    // Without a comma, substr takes all that is left. An empty text or a trailing comma leaves an
    // empty piece, which is refused.
    if (!ParsePenSetting(text.substr(0, comma), &setting)) return false;
    parsed.push_back(setting);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  *pens = std::move(parsed);
  return true;
}

const char* PictureExtension(PictureFormat format) {
  for (const FormatName& known : kFormatNames) {
    if (known.format == format) return known.extension;
  }
  return kFormatNames[0].extension;
}

bool PictureFormatNamed(std::string_view name, PictureFormat* format) {
  for (const FormatName& known : kFormatNames) {
    if (name == known.extension) {
      *format = known.format;
      return true;
    }
  }
  return false;
}

}  // namespace kurvolin
