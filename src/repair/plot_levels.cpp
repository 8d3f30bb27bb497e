// The 8594Q and its siblings print the reference as "REF -20.0 dBm" in one label, and the
// scale either as "LOG 10 dB/" or stacked, "LOG", LF "10" and LF "dB/" in three labels at
// one place. The reader takes exactly these forms and nothing near them: "REF LEVEL" is
// the softkey, whose value stands elsewhere; "REF 20.0 dBmV" is in another unit; "REF-20.0"
// would be read from behind its sign; "LOG 0.5 dB/" has no whole step, and a missing or
// zero step would print one level on every line. A plot of another instrument, or a
// drawing, then gets no labels at all instead of labels of invented levels.
#include "repair/plot_levels.hpp"

#include <algorithm>
#include <limits>

#include "repair/plot_texts.hpp"
#include "text/characters.hpp"

namespace kurvolin {

namespace {

constexpr std::string_view kScaleWord = "LOG";
constexpr std::string_view kScaleUnit = "dB";

bool IsSpace(char c) { return c == ' '; }
// In front of a scale's number: the analyser's LF, which the reader made a CR LF.
bool IsBlankOrLineBreak(char c) { return c == ' ' || c == '\r' || c == '\n'; }

bool At(std::string_view text, std::size_t at, std::string_view piece) {
  return text.substr(std::min(at, text.size())).starts_with(piece);
}

// Where the reference's unit starts (0-based), or npos when the first "REF" at `word` is
// not followed by a reference level.
std::size_t ReferenceUnitAt(std::string_view text, std::size_t word) {
  std::size_t at = word + kReferenceWord.size();
  if (!At(text, at, " ")) return std::string_view::npos;
  at = SkipWhile(text, at + 1, IsSpace);
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  const std::size_t digits = at;
  at = SkipWhile(text, at, IsAsciiDigit);
  if (at == digits) return std::string_view::npos;
  if (At(text, at, ".")) {
    const std::size_t decimals = at + 1;
    at = SkipWhile(text, decimals, IsAsciiDigit);
    if (at == decimals) return std::string_view::npos;
  }
  at = SkipWhile(text, at, IsSpace);
  if (!At(text, at, kReferenceUnit)) return std::string_view::npos;
  const std::size_t behind = at + kReferenceUnit.size();
  if (behind < text.size() && IsAsciiLetter(text[behind])) return std::string_view::npos;
  return at;
}

// The whole number of at least 1 that starts at `*at` behind line breaks and spaces, with
// `*at` moved behind its digits; 0 when there is none, or when it is too large for the
// labels' arithmetic to hold it as printed.
std::int64_t WholeNumber(std::string_view text, std::size_t* at) {
  std::size_t i = SkipWhile(text, *at, IsBlankOrLineBreak);
  const std::size_t digits = i;
  std::int64_t value = 0;
  for (; i < text.size() && IsAsciiDigit(text[i]); ++i) {
    const int digit = text[i] - '0';
    if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10) return 0;
    value = value * 10 + digit;
  }
  if (i == digits) return 0;
  *at = i;
  return value;
}

// The scale behind the first "LOG" at `word`, or 0.
std::int64_t ScaleAt(std::string_view text, std::size_t word) {
  std::size_t at = word + kScaleWord.size();
  if (At(text, at, " ")) {
    ++at;
    const std::int64_t step = WholeNumber(text, &at);
    at = SkipWhile(text, at, IsSpace);
    return At(text, at, kScaleUnit) ? step : 0;
  }
  if (!At(text, at, kLabelEnd)) return 0;
  const std::size_t label = text.find(kLabelStart, at + kLabelEnd.size());
  if (label == std::string_view::npos) return 0;
  at = label + kLabelStart.size();
  const std::int64_t step = WholeNumber(text, &at);
  return At(text, at, kLabelEnd) ? step : 0;
}

}  // namespace

PlotLevels ReadPlotLevels(std::string_view PlotText) {
  PlotLevels levels;
  const std::size_t reference = PlotText.find(kReferenceWord);
  if (reference == std::string_view::npos) return levels;
  const std::size_t unit = ReferenceUnitAt(PlotText, reference);
  if (unit == std::string_view::npos) return levels;
  // The value as the correction finds it again: from four characters behind "REF", the
  // further spaces in front of it included, to its unit.
  levels.ReferencePosition = static_cast<TextPos>(reference + 1);
  const std::size_t value = reference + static_cast<std::size_t>(kAnnotationValueOffset);
  levels.ReferenceText = TrimRight(std::string(PlotText.substr(value, unit - value)));

  levels.found = LevelsFound::NoScale;
  const std::size_t scale = PlotText.find(kScaleWord);
  if (scale == std::string_view::npos) return levels;
  levels.scale_step = ScaleAt(PlotText, scale);
  if (levels.scale_step > 0) levels.found = LevelsFound::Both;
  return levels;
}

}  // namespace kurvolin
