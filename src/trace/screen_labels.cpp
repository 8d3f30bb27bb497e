#include "trace/screen_labels.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "text/characters.hpp"

namespace kurvolin {

namespace {

// A word of an annotation, as offsets into its text.
struct Word {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// The length of the number at the start of `text`: a sign, digits, one "." and digits.
std::size_t NumberLength(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
  std::size_t digits = 0;
  while (at < text.size() && IsAsciiDigit(text[at])) ++at, ++digits;
  if (at < text.size() && text[at] == '.') {
    ++at;
    while (at < text.size() && IsAsciiDigit(text[at])) ++at, ++digits;
  }
  return digits == 0 ? 0 : at;
}

// The words between the spaces; a number written onto its unit ("-10.0dBm", "10dB/", as
// the HP 856xE prints them) counts as two.
std::vector<Word> Words(std::string_view text) {
  std::vector<Word> words;
  std::size_t at = 0;
  while (at < text.size()) {
    while (at < text.size() && text[at] == ' ') ++at;
    const std::size_t begin = at;
    while (at < text.size() && text[at] != ' ') ++at;
    if (at == begin) break;
    const std::size_t number = NumberLength(text.substr(begin, at - begin));
    if (number > 0 && begin + number < at && !IsAsciiDigit(text[begin + number]) &&
        text[begin + number] != '.') {
      words.push_back({begin, begin + number});
      words.push_back({begin + number, at});
    } else {
      words.push_back({begin, at});
    }
  }
  return words;
}

// A whole word that is a number, read to the exactness its digits give: frequencies are
// printed to more digits than a float holds.
std::optional<double> NumberOf(std::string_view word, int exponent) {
  if (word.empty() || NumberLength(word) != word.size()) return std::nullopt;
  bool negative = false;
  std::size_t at = 0;
  if (word[0] == '-' || word[0] == '+') negative = word[at++] == '-';
  std::uint64_t digits = 0;
  int significant = 0;
  int decimals = 0;
  bool point = false;
  for (; at < word.size(); ++at) {
    if (word[at] == '.') {
      point = true;
      continue;
    }
    if (digits == 0 && word[at] == '0') {
      if (point) ++decimals;
      continue;
    }
    // No annotation holds more digits than a double keeps exactly.
    if (++significant > 17) return std::nullopt;
    digits = digits * 10 + static_cast<std::uint64_t>(word[at] - '0');
    if (point) ++decimals;
  }
  double value = static_cast<double>(digits);
  int shift = exponent - decimals;
  double power = 1;
  for (int i = 0; i < (shift < 0 ? -shift : shift); ++i) power *= 10;
  value = shift < 0 ? value / power : value * power;
  return negative ? -value : value;
}

// The power of ten a frequency unit stands for, or none.
std::optional<int> FrequencyExponent(std::string_view word) {
  if (SameInAnyCase(word, "Hz")) return 0;
  if (SameInAnyCase(word, "kHz")) return 3;
  if (SameInAnyCase(word, "MHz")) return 6;
  if (SameInAnyCase(word, "GHz")) return 9;
  return std::nullopt;
}

// The level units as printed; each unit's first name is the one the outputs give it.
constexpr std::pair<LevelUnit, const char*> kLevelUnits[] = {
    {LevelUnit::dBm, "dBm"},
    {LevelUnit::dBmV, "dBmV"},
    {LevelUnit::dBuV, "dBuV"},
    {LevelUnit::dBuV, "dB\xb5V"},  // the micro sign in Latin-1, as the printed text holds it
};

std::optional<LevelUnit> LevelUnitOf(std::string_view word) {
  for (const auto& [unit, name] : kLevelUnits) {
    if (word == name) return unit;
  }
  return std::nullopt;
}

// Volts or watts with an SI prefix, as the reference level of a linear scale is printed.
bool IsLinearUnit(std::string_view word) {
  if (word.empty() || word.size() > 2) return false;
  const char last = word.back();
  if (last != 'V' && last != 'W') return false;
  return word.size() == 1 || std::string_view("kmu\xb5np").find(word[0]) != std::string_view::npos;
}

// What a word names once a "#" (a setting chosen by hand) in front of it is passed over.
std::string_view Key(std::string_view word) {
  while (!word.empty() && word.front() == '#') word.remove_prefix(1);
  return word;
}

struct Text {
  std::string_view text;
  std::vector<Word> words;

  std::string_view At(std::size_t i) const {
    return i < words.size() ? text.substr(words[i].begin, words[i].end - words[i].begin)
                            : std::string_view();
  }
  // The text from word `first` to word `last`, both included.
  std::string Span(std::size_t first, std::size_t last) const {
    return std::string(text.substr(words[first].begin, words[last].end - words[first].begin));
  }
};

bool IsSettingKey(const Text& t, std::size_t i) {
  const std::string_view key = Key(t.At(i));
  return (key == "RES" && t.At(i + 1) == "BW") || key == "RBW" || key == "VBW" || key == "SWP" ||
         key == "ATTEN" || key == "AT";
}

bool IsAnyKey(const Text& t, std::size_t i) {
  const std::string_view key = Key(t.At(i));
  return IsSettingKey(t, i) || key == "REF" || key == "RL" || key == "LOG" || key == "LIN" ||
         key == "START" || key == "STOP" || key == "CENTER" || key == "CENTRE" || key == "SPAN" ||
         key == "MKR" || key == "MARKER";
}

// "<key> <number> <frequency unit>" at word i.
std::optional<PrintedValue> FrequencyAt(const Text& t, std::size_t i) {
  const std::optional<int> exponent = FrequencyExponent(t.At(i + 2));
  if (!exponent) return std::nullopt;
  const std::optional<double> value = NumberOf(t.At(i + 1), *exponent);
  if (!value) return std::nullopt;
  return PrintedValue{*value, t.Span(i, i + 2)};
}

// "<number> <level unit>" at word i, in `unit`.
std::optional<PrintedValue> LevelAt(const Text& t, std::size_t i, LevelUnit unit) {
  const std::optional<LevelUnit> printed = LevelUnitOf(t.At(i + 1));
  if (!printed || *printed != unit) return std::nullopt;
  const std::optional<double> value = NumberOf(t.At(i), 0);
  if (!value) return std::nullopt;
  return PrintedValue{*value, t.Span(i, i + 1)};
}

void ReadFrequency(const Text& t, std::size_t i, std::optional<PrintedValue>& into) {
  if (!into) into = FrequencyAt(t, i);
}

void ReadText(const Text& t, ScreenLabels& labels) {
  for (std::size_t i = 0; i < t.words.size(); ++i) {
    const std::string_view key = Key(t.At(i));
    if ((key == "REF" || key == "RL") && !labels.reference) {
      const std::optional<double> value = NumberOf(t.At(i + 1), 0);
      const std::string_view unit = t.At(i + 2);
      if (value && LevelUnitOf(unit)) {
        labels.reference = PrintedValue{*value, t.Span(i, i + 2)};
        labels.unit = *LevelUnitOf(unit);
        labels.reference_is_rl = key == "RL";
      } else if (value && IsLinearUnit(unit)) {
        labels.reference = PrintedValue{*value, t.Span(i, i + 2)};
        labels.reference_is_rl = key == "RL";
        labels.linear = true;
      }
    } else if (key == "LIN") {
      labels.linear = true;
    } else if (t.At(i + 1).substr(0, 3) == "dB/" && !labels.scale) {
      const std::optional<double> value = NumberOf(t.At(i), 0);
      if (value) {
        const std::size_t from = i > 0 && Key(t.At(i - 1)) == "LOG" ? i - 1 : i;
        labels.scale = PrintedValue{*value, t.Span(from, i + 1)};
      }
    } else if (key == "START") {
      ReadFrequency(t, i, labels.start);
    } else if (key == "STOP") {
      ReadFrequency(t, i, labels.stop);
    } else if (key == "CENTER" || key == "CENTRE") {
      ReadFrequency(t, i, labels.center);
    } else if (key == "SPAN") {
      ReadFrequency(t, i, labels.span);
    } else if (IsSettingKey(t, i)) {
      std::size_t last = i + (key == "RES" ? 1 : 0);
      while (last + 1 < t.words.size() && !IsAnyKey(t, last + 1)) ++last;
      labels.settings.push_back(t.Span(i, last));
      i = last;
    }
  }
}

// A label of a level alone, as the marker's level is printed beside "MKR".
std::optional<PrintedValue> LevelAlone(const Text& t, LevelUnit unit) {
  if (t.words.size() != 2) return std::nullopt;
  return LevelAt(t, 0, unit);
}

void ReadMarker(const std::vector<Text>& texts, ScreenLabels& labels) {
  for (std::size_t n = 0; n < texts.size(); ++n) {
    const Text& t = texts[n];
    for (std::size_t i = 0; i < t.words.size(); ++i) {
      const std::string_view key = Key(t.At(i));
      if (key != "MKR" && key != "MARKER") continue;
      const std::optional<PrintedValue> frequency = FrequencyAt(t, i);
      if (!frequency) continue;
      std::optional<PrintedValue> level = LevelAt(t, i + 3, labels.unit);
      if (!level && n > 0) level = LevelAlone(texts[n - 1], labels.unit);
      if (!level && n + 1 < texts.size()) level = LevelAlone(texts[n + 1], labels.unit);
      if (!level) continue;
      labels.marker_frequency = frequency;
      labels.marker_level = level;
      return;
    }
  }
}

}  // namespace

ScreenLabels ReadScreenLabels(const std::vector<PrintedLine>& lines) {
  std::vector<Text> texts;
  texts.reserve(lines.size());
  for (const PrintedLine& line : lines) texts.push_back({line.text, Words(line.text)});
  ScreenLabels labels;
  for (const Text& t : texts) ReadText(t, labels);
  if (labels.reference && !labels.linear) ReadMarker(texts, labels);
  return labels;
}

const char* LevelUnitName(LevelUnit unit) {
  for (const auto& [known, name] : kLevelUnits) {
    if (known == unit) return name;
  }
  return kLevelUnits[0].second;
}

}  // namespace kurvolin
