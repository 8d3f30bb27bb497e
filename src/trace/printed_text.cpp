#include "trace/printed_text.hpp"

#include <cmath>
#include <cstddef>

namespace kurvolin {

namespace {

// A run of blank cells longer than this is a gap between annotations of their own, which
// a text need not show cell for cell.
constexpr int kMostSpaces = 40;

bool IsHorizontal(const LabelRun& run) {
  return run.dir_x > 0 && std::fabs(run.dir_y) < 1e-3 && run.width > 0 && run.height > 0;
}

// A label carries on the line before it when it begins on the same baseline, in the same
// cell, at most one blank cell behind that line's last character: as the analyser's
// labels of a single zero do, and never two annotations that stand apart.
bool CarriesOn(const PrintedLine& line, double x, double y, double advance) {
  if (std::fabs(line.advance - advance) > advance * 0.01) return false;
  if (std::fabs(line.y - y) > 0.5) return false;
  const double step = x - line.last_x;
  return step > advance * 0.75 && step < advance * 2.5;
}

void Append(PrintedLine& line, const PlacedChar& c) {
  const double cells = (c.x - line.last_x) / line.advance;
  const long blanks = std::lround(cells) - 1;
  for (long i = 0; i < blanks && i < kMostSpaces; ++i) line.text += ' ';
  line.text += static_cast<char>(c.code);
  line.last_x = c.x;
}

}  // namespace

std::vector<PrintedLine> PrintedLines(const Drawing& drawing) {
  std::vector<PrintedLine> lines;
  bool open = false;  // whether the last line may still be carried on
  for (const LabelRun& run : drawing.labels) {
    if (!IsHorizontal(run)) {
      open = false;
      continue;
    }
    const double advance = 1.5 * run.width;
    const double line_feed = 2.0 * run.height;
    bool first = true;
    for (std::uint32_t i = run.first; i < run.first + run.count && i < drawing.chars.size(); ++i) {
      const PlacedChar& c = drawing.chars[i];
      const bool carry = open && (first ? CarriesOn(lines.back(), c.x, c.y, advance)
                                        : std::fabs(lines.back().y - c.y) <= run.height / 2 &&
                                              c.x > lines.back().last_x - advance / 4);
      first = false;
      if (carry) {
        // A character struck over the one before it adds nothing to read.
        if (c.x - lines.back().last_x < advance / 4) continue;
        Append(lines.back(), c);
        continue;
      }
      PrintedLine line;
      line.text = std::string(1, static_cast<char>(c.code));
      line.x = line.last_x = c.x;
      line.y = c.y;
      line.advance = advance;
      line.line = line_feed;
      lines.push_back(std::move(line));
      open = true;
    }
  }
  return lines;
}

std::vector<PrintedLine> StackedTexts(const std::vector<PrintedLine>& lines) {
  std::vector<PrintedLine> texts;
  double under_y = 0;  // the baseline of the stack's lowest line
  for (const PrintedLine& line : lines) {
    if (!texts.empty()) {
      PrintedLine& stack = texts.back();
      const double drop = under_y - line.y;
      // The analysers place each line of a stack by a line feed of their own screen, which
      // a plotter of another size draws a little shorter or longer than its own.
      if (std::fabs(stack.x - line.x) <= stack.advance / 2 &&
          std::fabs(stack.advance - line.advance) <= stack.advance * 0.01 &&
          drop > stack.line * 0.25 && drop < stack.line * 1.75) {
        stack.text += ' ';
        stack.text += line.text;
        under_y = line.y;
        continue;
      }
    }
    texts.push_back(line);
    under_y = line.y;
  }
  return texts;
}

}  // namespace kurvolin
