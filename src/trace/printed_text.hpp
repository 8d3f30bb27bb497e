// The texts a plot prints, read back from where its characters stand.
//
// The reader keeps no spaces and no line breaks: a label is a row of placed characters.
// The analysers' annotations are built from such rows in three ways that all have to read
// as one text: words apart by blank cells ("REF -30.0 dBm"), one label carried on by the
// next where the first ended (a zero printed as a label of its own), and labels stacked
// one line under the other at one place ("LOG" over "10" over "dB/").
#pragma once

#include <string>
#include <vector>

#include "render/drawing.hpp"

namespace kurvolin {

// One line of characters on a horizontal baseline, with a space for each blank cell
// between them; bytes are Latin-1 codes as the drawing holds them.
struct PrintedLine {
  std::string text;
  double x = 0;  // the first character's place
  double y = 0;
  double last_x = 0;   // the last character's place
  double advance = 0;  // one cell along the baseline
  double line = 0;     // one line feed
};

// Every line the drawing prints left to right, in the order it prints them; a label that
// goes on where the one before it ended joins that one's line. Lines in any other
// direction are no annotation of a screen plot and are left out.
std::vector<PrintedLine> PrintedLines(const Drawing& drawing);

// The lines with each stack of lines, one right under the one printed before it at the
// same place, joined into one text with a space between them.
std::vector<PrintedLine> StackedTexts(const std::vector<PrintedLine>& lines);

}  // namespace kurvolin
