// Pictures of HPGL plots: what the command-line program asks of the render layer.
//
// The picture is made in memory and handed back as the bytes of its file, so that the
// caller writes it through the file layer like any other output (safely, beside the plot)
// and no operating-system file call is made here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "render/hpgl_reader.hpp"

namespace kurvolin {

enum class PictureFormat { Png, Svg, Pdf };

inline constexpr int kDefaultPictureWidth = 1600;
// The widths a picture can be made in: narrower shows nothing, wider costs memory that no
// screen or report needs (a PNG of 10000 x 10000 pixels holds 400 MB while it is painted).
// The most is the bound of the page's height as well.
inline constexpr int kLeastPictureWidth = 16;
inline constexpr int kMostPictureWidth = 10000;

struct PictureOptions {
  PictureFormat format = PictureFormat::Png;
  // Pixels across for PNG; SVG and PDF are scaled to the same size in their own units.
  int width = kDefaultPictureWidth;
  // Off only for comparisons of strokes, where labels would be drawn differently anyway.
  bool draw_labels = true;
  // The plotter's sheet, which sets P1 and P2 for plots that give no IP.
  PlotterPage page = PlotterPage::Fitted;
};

struct Picture {
  bool made = false;
  std::string bytes;         // the picture file's content when made
  std::string error;         // why not, in plain words, when not made
  std::int64_t skipped = 0;  // unknown commands and malformed numbers passed over
  std::int64_t dropped = 0;  // points and characters beyond the drawing's memory budget
};

// Draws the plot (the bytes of an HPGL file) in the chosen format. Never fails on a bad
// plot: what can be read is drawn. Fails only when the picture itself cannot be made.
Picture RenderPicture(std::string_view plot, const PictureOptions& options);

// "png", "svg" or "pdf": the ending of the picture's file.
const char* PictureExtension(PictureFormat format);

// The format whose ending is `name`, as the command line names formats, exactly in lower
// case; false for any other name, with `format` left alone.
bool PictureFormatNamed(std::string_view name, PictureFormat* format);

}  // namespace kurvolin
