// The SVG and PDF painters: the page's paths written out as they come, into the file's
// bytes, with nothing of the picture held besides.
//
// Points are whole numbers of a tenth of a pixel under one transform that scales them back:
// integers print fast and short, lie within a twentieth of a pixel of where they belong,
// and come out the same on every platform, as no formatting of fractions is involved.
// Within a path each point after the first is written relative to the one before (whole
// numbers again, taken after rounding, so no error adds up), which keeps a long trace's
// numbers to a few digits. Strokes of one colour and width share an element, as the
// readers spend most of their time on each element's set-up.
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "render/paint.hpp"

namespace kurvolin {
namespace {

constexpr double kGrid = 10;  // units a pixel
// Points in one element at most: more makes no reader quicker.
constexpr std::size_t kBatchPoints = 4096;

// A coordinate in grid units; far off the page it is held where no reader overflows.
long long GridOf(double v) {
  const double g = std::round(v * kGrid);
  if (!(g > -1e12)) return -1000000000000LL;
  if (!(g < 1e12)) return 1000000000000LL;
  return static_cast<long long>(g);
}

// Writes the digits into `end`'s left and returns where they begin.
char* IntegerText(long long value, char* end) {
  const bool negative = value < 0;
  unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(value)
                                          : static_cast<unsigned long long>(value);
  do {
    *--end = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) *--end = '-';
  return end;
}

void PutInteger(std::string& out, long long value) {
  char text[24];
  char* const end = text + sizeof text;
  const char* begin = IntegerText(value, end);
  out.append(begin, static_cast<std::size_t>(end - begin));
}

// Two numbers with what goes before, between and after them, in one append: a long trace
// is millions of these.
void PutPair(std::string& out, char before, long long a, long long b, const char* after) {
  char text[64];
  char* const end = text + sizeof text;
  char* at = end;
  for (const char* c = after + std::char_traits<char>::length(after); c != after;) *--at = *--c;
  at = IntegerText(b, at);
  *--at = ' ';
  at = IntegerText(a, at);
  if (before != 0) *--at = before;
  out.append(at, static_cast<std::size_t>(end - at));
}

// A share of 255 as a decimal fraction with three digits, as PDF's colour operators take it.
void PutShare(std::string& out, std::uint8_t v) {
  const int thousandths = (v * 1000 + 127) / 255;
  if (thousandths >= 1000) {
    out += '1';
    return;
  }
  out += "0.";
  out += static_cast<char>('0' + thousandths / 100);
  out += static_cast<char>('0' + thousandths / 10 % 10);
  out += static_cast<char>('0' + thousandths % 10);
}

void PutHex(std::string& out, Rgb c) {
  static constexpr char kDigits[] = "0123456789abcdef";
  out += '#';
  for (const std::uint8_t v : {c.r, c.g, c.b}) {
    out += kDigits[v >> 4];
    out += kDigits[v & 15];
  }
}

long long GridWidth(const PagePath& path) {
  return std::max<long long>(
      1, static_cast<long long>(std::llround(std::min(path.width, 1e6) * kGrid)));
}

// The rings of a fill, or the line of a stroke, point by point, in grid units and as steps
// from the point before. A stroke's steps of no length are left out: they draw nothing
// that the points around them do not, and a label shrunk to nothing on the page would be
// all of them. A stroke that stays on one grid point (a dot) keeps one step of no length,
// which round caps make a disc in both formats. Both formats' fills close each ring
// themselves.
template <typename Put>
void PutRings(const PagePath& path, Put put) {
  std::size_t from = 0;
  const bool stroke = path.fill == PathFill::None;
  const std::size_t rings = stroke ? 1 : RingCount(path);
  for (std::size_t ring = 0; ring < rings; ++ring) {
    const std::size_t to = stroke ? path.count : std::min(RingEnd(path, ring), path.count);
    long long x = 0, y = 0;
    bool moved = false;
    for (std::size_t i = from; i < to; ++i) {
      const long long nx = GridOf(path.points[i].x), ny = GridOf(path.points[i].y);
      if (stroke && i > from && nx == x && ny == y) continue;
      put(i == from, nx, ny, nx - x, ny - y);
      moved = moved || i > from;
      x = nx;
      y = ny;
    }
    if (stroke && !moved && to > from) put(false, x, y, 0, 0);
    from = to;
  }
}

// The page's paths through a format's operators, strokes of one colour and width joined
// into one element of at most kBatchPoints points; a fill is an element of its own. The
// format writes the element's start (a fill's or a stroke batch's, with its colour and
// width), each point, the end of each path in the element, and the element's end.
template <typename Format>
std::int64_t PutBatches(const Drawing& drawing, const Page& page, Format& format) {
  bool open = false;  // a stroke batch is open
  Rgb color{};
  long long width = 0;  // grid units
  std::size_t points = 0;
  const auto close = [&] {
    if (open) format.EndStrokes();
    open = false;
  };
  const std::int64_t dropped = WalkPage(drawing, page, [&](const PagePath& path) {
    if (path.count == 0) return;
    const bool fill = path.fill != PathFill::None;
    const long long path_width = GridWidth(path);
    if (fill || !open || path.color != color || path_width != width ||
        points + path.count > kBatchPoints) {
      close();
      if (fill) {
        format.BeginFill(path);
      } else {
        format.BeginStrokes(path.color, path_width);
        open = true;
        color = path.color;
        width = path_width;
        points = 0;
      }
    }
    PutRings(path, [&](bool first, long long x, long long y, long long dx, long long dy) {
      format.Point(first, x, y, dx, dy);
    });
    if (fill) {
      format.EndFill(path);
    } else {
      format.EndStroke();
      points += path.count;
    }
    format.PathDone();
  });
  close();
  return dropped;
}

// SVG: an element a fill or a stroke batch, its points as "M" and relative "l" steps.
struct SvgOperators {
  std::string& out;

  void BeginFill(const PagePath& path) {
    out += "<path stroke=\"none\" fill-rule=\"";
    out += path.fill == PathFill::EvenOdd ? "evenodd" : "nonzero";
    out += "\" fill=\"";
    PutHex(out, path.color);
    out += "\" d=\"";
  }
  void BeginStrokes(Rgb color, long long width) {
    out += "<path stroke=\"";
    PutHex(out, color);
    out += "\" stroke-width=\"";
    PutInteger(out, width);
    out += "\" d=\"";
  }
  void Point(bool first, long long x, long long y, long long dx, long long dy) {
    if (first) {
      PutPair(out, 'M', x, y, "");
    } else {
      PutPair(out, 'l', dx, dy, "");
    }
  }
  void EndFill(const PagePath&) { out += "\"/>\n"; }
  void EndStroke() {}
  void EndStrokes() { out += "\"/>\n"; }
  void PathDone() {}
};

}  // namespace

bool PaintSvg(const Drawing& drawing, const Page& page, std::string& out, std::string&,
              std::int64_t& dropped) {
  const std::string w = std::to_string(page.width), h = std::to_string(page.height);
  out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h +
      "\">\n<title>HPGL plot</title>\n";
  out += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"";
  PutHex(out, page.background);
  out +=
      "\"/>\n<g transform=\"scale(0.1)\" fill=\"none\" stroke-linecap=\"round\" "
      "stroke-linejoin=\"round\">\n";
  SvgOperators svg{out};
  dropped += PutBatches(drawing, page, svg);
  out += "</g>\n</svg>\n";
  return true;
}

namespace {

// The page's content, deflated as it is written: a piece of text at a time goes through
// zlib into the file, so that the uncompressed content never stands whole in memory. Each
// piece is deflated by a thread of its own while the next is written, which hides most of
// zlib's time; the pieces and so the bytes are the same whichever finishes first.
struct DeflatedStream {
  std::string& out;
  z_stream z{};
  std::string text;     // written, not yet handed on
  std::string pending;  // being deflated while the deflater runs
  std::thread deflater;
  bool ok = false;  // read only while no deflater runs

  static constexpr std::size_t kPiece = 1 << 18;

  explicit DeflatedStream(std::string& file) : out(file) {
    ok = deflateInit(&z, Z_BEST_SPEED) == Z_OK;
  }
  ~DeflatedStream() {
    Wait();
    deflateEnd(&z);
  }
  DeflatedStream(const DeflatedStream&) = delete;
  DeflatedStream& operator=(const DeflatedStream&) = delete;

  void Deflate(std::string& input, int flush) {
    // Memory running out here (the file growing) fails the picture, not the process.
    try {
      unsigned char buffer[1 << 16];
      z.next_in = reinterpret_cast<Bytef*>(input.data());
      z.avail_in = static_cast<uInt>(input.size());
      do {
        z.next_out = buffer;
        z.avail_out = sizeof buffer;
        if (deflate(&z, flush) == Z_STREAM_ERROR) {
          ok = false;
          return;
        }
        out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - z.avail_out);
      } while (z.avail_out == 0 || z.avail_in != 0);
    } catch (const std::bad_alloc&) {
      ok = false;
    }
    input.clear();
  }
  void Wait() {
    if (deflater.joinable()) deflater.join();
  }
  void MaybeDrain() {
    if (text.size() < kPiece) return;
    Wait();
    if (!ok) {
      text.clear();
      return;
    }
    pending.swap(text);
    try {
      deflater = std::thread([this] { Deflate(pending, Z_NO_FLUSH); });
    } catch (const std::system_error&) {
      Deflate(pending, Z_NO_FLUSH);  // no thread to be had: deflated here
    }
  }
  bool Finish() {
    Wait();
    if (ok) Deflate(text, Z_FINISH);
    return ok;
  }
};

void PutColour(std::string& c, Rgb rgb, const char* op) {
  PutShare(c, rgb.r);
  c += ' ';
  PutShare(c, rgb.g);
  c += ' ';
  PutShare(c, rgb.b);
  c += op;
}

// PDF: a path a line of absolute "m" and "l" points, a fill closed and filled at once,
// a stroke batch stroked once at its end; the content deflated as it grows.
struct PdfOperators {
  DeflatedStream& stream;

  void BeginFill(const PagePath& path) { PutColour(stream.text, path.color, " rg\n"); }
  void BeginStrokes(Rgb color, long long width) {
    PutColour(stream.text, color, " RG ");
    PutInteger(stream.text, width);
    stream.text += " w\n";
  }
  void Point(bool first, long long x, long long y, long long, long long) {
    PutPair(stream.text, 0, x, y, first ? " m " : " l ");
  }
  void EndFill(const PagePath& path) {
    stream.text += path.fill == PathFill::EvenOdd ? "h f*\n" : "h f\n";
  }
  void EndStroke() { stream.text += '\n'; }
  void EndStrokes() { stream.text += "S\n"; }
  void PathDone() { stream.MaybeDrain(); }
};

}  // namespace

bool PaintPdf(const Drawing& drawing, const Page& page, std::string& out, std::string& error,
              std::int64_t& dropped) {
  const std::string w = std::to_string(page.width), h = std::to_string(page.height);
  std::vector<std::size_t> offsets;
  out = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
  const auto begin_object = [&] {
    offsets.push_back(out.size());
    out += std::to_string(offsets.size()) + " 0 obj\n";
  };
  const auto object = [&](const std::string& body) {
    begin_object();
    out += body + "\nendobj\n";
  };
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  // One point per pixel: the page is as large in points as the PNG is in pixels.
  object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h +
         "] /Resources << >> /Contents 4 0 R >>");
  begin_object();
  out += "<< /Length 5 0 R /Filter /FlateDecode >>\nstream\n";
  const std::size_t stream_start = out.size();
  {
    DeflatedStream stream(out);
    std::string& c = stream.text;
    PutColour(c, page.background, " rg\n");
    c += "0 0 " + w + " " + h + " re f\n";
    // The page's y runs downward in tenths of a pixel, PDF's upward in points.
    c += "0.1 0 0 -0.1 0 " + h + " cm 1 J 1 j\n";
    PdfOperators pdf{stream};
    dropped += PutBatches(drawing, page, pdf);
    if (!stream.Finish()) {
      error = "out of memory";
      return false;
    }
  }
  const std::size_t length = out.size() - stream_start;
  out += "\nendstream\nendobj\n";
  object(std::to_string(length));
  object("<< /Creator (Kurvolin) >>");
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t offset : offsets) {
    std::string number = std::to_string(offset);
    out += std::string(10 - std::min<std::size_t>(10, number.size()), '0') + number + " 00000 n \n";
  }
  out += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
         " /Root 1 0 R /Info 6 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return true;
}

}  // namespace kurvolin
