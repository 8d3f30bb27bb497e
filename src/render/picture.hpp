// Pictures of HPGL plots: what the command-line program asks of the render layer.
//
// The picture is made in memory and handed back as the bytes of its file, so that the
// caller writes it through the file layer like any other output (safely, beside the plot)
// and no operating-system file call is made here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/hpgl_reader.hpp"

namespace kurvolin {

enum class PictureFormat { Png, Svg, Pdf };

inline constexpr int kDefaultPictureWidth = 1600;
// The widths a picture can be made in: narrower shows nothing, wider costs memory that no
// screen or report needs (a PNG of 10000 x 10000 pixels holds 400 MB while it is painted).
// The most is the bound of the page's height as well.
inline constexpr int kLeastPictureWidth = 16;
inline constexpr int kMostPictureWidth = 10000;

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

enum class PictureBackground { White, Black };

// A pen given its own colour.
struct PenSetting {
  int pen = 1;  // 1 to kMostPens
  Rgb color;
};
inline constexpr int kMostPens = 255;

struct PictureOptions {
  PictureFormat format = PictureFormat::Png;
  // Pixels across for PNG; SVG and PDF are scaled to the same size in their own units.
  int width = kDefaultPictureWidth;
  // Off only for comparisons of strokes, where labels would be drawn differently anyway.
  bool draw_labels = true;
  PictureBackground background = PictureBackground::White;
  std::vector<PenSetting> pens;  // in the order given; a later one for the same pen wins
  // The plotter's sheet, which sets P1 and P2 for plots that give no IP.
  PlotterPage page = PlotterPage::Fitted;
};

struct Picture {
  bool made = false;
  std::string bytes;  // the picture file's content when made
  std::string error;  // why not, in plain words, when not made
  // Unknown commands, malformed numbers and characters without a glyph, passed over.
  std::int64_t skipped = 0;
  // Points and characters beyond the drawing's memory budget, points of paths beyond the
  // raster's work budget, and dash patterns drawn solid beyond the dash budget.
  std::int64_t dropped = 0;
  // What the picture's making took: the reader's steps through shapes (arcs, polygon edges,
  // hatching), and the bytes held at its peak by the drawing, the page's pixels and their
  // coverage (PNG), and the file.
  std::int64_t work = 0;
  std::int64_t memory = 0;
};

// Draws the plot (the bytes of an HPGL file) in the chosen format. Never fails on a bad
// plot: what can be read is drawn. Fails only when the picture itself cannot be made.
Picture RenderPicture(std::string_view plot, const PictureOptions& options);

// Pen colours as the command line gives them: "1=#000000,2=#c00000", each a pen number
// from 1 to kMostPens, "=", "#" and six hexadecimal digits, separated by commas. False for
// anything else, with `pens` left alone.
bool ParsePenSettings(std::string_view text, std::vector<PenSetting>* pens);

// "png", "svg" or "pdf": the ending of the picture's file.
const char* PictureExtension(PictureFormat format);

// The format whose ending is `name`, as the command line names formats, exactly in lower
// case; false for any other name, with `format` left alone.
bool PictureFormatNamed(std::string_view name, PictureFormat* format);

}  // namespace kurvolin
