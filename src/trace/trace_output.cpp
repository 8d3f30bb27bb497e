/*
 * Turns a finished trace result into CSV or JSON text. The CSV merges the points of all traces
 * into common rows by their place on the screen, while the JSON lists each trace by itself and
 * adds the readings behind it. Both send numbers through the same helpers, so a point reads the
 * same in either. HasLevel decides for both whether a point has a level to print, and also what
 * the off-screen count contains.
 */
#include "trace/trace_output.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "text/numbers.hpp"

namespace kurvolin {

namespace {

// Points of several traces at one place of the screen share a row: the analyser draws
// each trace at the same sweep points.
constexpr float kSamePlace = 0.5f;

// The pointers lead into the traces given to Rows, so a row must not outlive them. `points` has
// one slot per trace, in trace order, and the frequency is that of the first point put in the row.
struct Row {
  double frequency_hz = 0;
  std::vector<const TracePoint*> points;  // null where a trace has no point
};

// Gathers the points of all traces, sorts them by x and cuts the sequence into rows. Distance is
// measured from a row's first point, not from the previous one, so a row cannot creep to the
// right: of points at 10.0, 10.4 and 10.8 in three traces, the first two share a row and the third
// opens a new one.
std::vector<Row> Rows(const std::vector<Trace>& traces) {
  struct Entry {
    float x;
    const TracePoint* point;
    std::size_t trace;
  };
  std::vector<Entry> entries;
  for (std::size_t t = 0; t < traces.size(); ++t) {
    for (const TracePoint& p : traces[t].points) entries.push_back({p.x, &p, t});
  }
  // Stable, so points with equal x keep trace order, then drawing order, and the output is the
  // same from run to run.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.x < b.x; });
  std::vector<Row> rows;
  float row_x = 0;
  for (const Entry& e : entries) {
    // The empty test must come first, because the last one looks into the final row. A second
    // point of the same trace opens a new row even at the same place; otherwise it would overwrite
    // the first.
    if (rows.empty() || e.x - row_x > kSamePlace || rows.back().points[e.trace] != nullptr) {
      rows.push_back({e.point->frequency_hz, std::vector<const TracePoint*>(traces.size())});
      row_x = e.x;
    }
    rows.back().points[e.trace] = e.point;
  }
  return rows;
}

std::string WholeHz(double hz) { return FormatInteger(std::llround(hz)); }

std::string Level(double level) { return FixedNumber(level, 2); }

// A point on the frame's top or bottom line stands for any level beyond it: the table
// gives it no number rather than the line's level as if measured there.
bool HasLevel(const TracePoint& point) { return point.off_screen == 0; }

// Counts points, not places: two traces off the screen at the same frequency count twice.
std::size_t OffScreenPoints(const std::vector<Trace>& traces) {
  std::size_t count = 0;
  for (const Trace& trace : traces) {
    for (const TracePoint& point : trace.points) count += HasLevel(point) ? 0 : 1;
  }
  return count;
}

std::string LevelColumn(const TraceResult& result) {
  return std::string("level_") + LevelUnitName(result.reading.labels.unit);
}

// A JSON string of Latin-1 text: the characters above 127 in UTF-8, controls escaped.
std::string JsonString(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (const char ch : text) {
    // Where char is signed, a byte above 127 is negative and would pass for a control character in
    // the comparisons below.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7f) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else if (c >= 0x80) {
      // Two bytes are enough for 0x80 to 0xff. The micro sign 0xb5 gives 0xc0 | 2 = 0xc2, then
      // 0x80 | 0x35 = 0xb5.
      out += static_cast<char>(0xc0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
      out += ch;
    }
  }
  out += '"';
  return out;
}

// Only the name is quoted here; `value` must already be valid JSON. JSON allows no comma after the
// final member, so the call that writes it passes `last`.
void Member(std::string& out, std::string_view name, const std::string& value, bool last = false) {
  out += "  ";
  out += JsonString(name);
  out += ": ";
  out += value;
  out += last ? "\n" : ",\n";
}

std::string PrintedText(const std::optional<PrintedValue>& value) {
  return value ? JsonString(value->text) : std::string("null");
}

}  // namespace

// Rounds to a whole number of the smallest decimal unit and prints that with integer arithmetic,
// halves going away from zero. For -56.4864 with two decimals, 5648.64 rounds to 5649, which
// splits into 56 and 49 and gives "-56.49".
std::string FixedNumber(double value, int decimals) {
  // Nine decimals at most keep `scale` within 1,000,000,000, and a negative count would break the
  // padding below.
  decimals = std::clamp(decimals, 0, 9);
  std::int64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const double scaled = std::round(std::fabs(value) * static_cast<double>(scale));
  // Converting a NaN, an infinity or a number beyond the 64-bit range to an integer is undefined,
  // so these take another way out before the cast.
  if (!std::isfinite(scaled) || scaled >= 9e18)
    return FormatReal(static_cast<float>(value), decimals);
  const auto units = static_cast<std::int64_t>(scaled);
  // The sign hangs on the rounded units: -0.004 with two decimals has none left and prints "0.00".
  std::string text = units != 0 && value < 0 ? "-" : "";
  text += FormatInteger(units / scale);
  if (decimals > 0) {
    std::string fraction = FormatInteger(units % scale);
    text += '.';
    // The remainder loses its leading zeros: 3.05 leaves 5 of 305 units, which needs one zero in
    // front to read "05".
    text += std::string(static_cast<std::size_t>(decimals) - fraction.size(), '0');
    text += fraction;
  }
  return text;
}

std::string TraceCsv(const TraceResult& result) {
  const std::size_t count = result.traces.size();
  const std::string column = LevelColumn(result);
  std::string out = "frequency_Hz";
  for (std::size_t t = 0; t < count; ++t) {
    out += ',';
    out += column;
    // A single trace keeps the plain column name; numbers, starting at 1, are added only to tell
    // several apart.
    if (count > 1) {
      out += '_';
      out += FormatInteger(static_cast<std::int64_t>(t + 1));
    }
  }
  out += '\n';
  for (const Row& row : Rows(result.traces)) {
    out += WholeHz(row.frequency_hz);
    for (const TracePoint* point : row.points) {
      out += ',';
      // The comma is already written, so a point without a level still takes up its field and
      // every row has as many fields as the header.
      if (point != nullptr && HasLevel(*point)) out += Level(point->level);
    }
    out += '\n';
  }
  return out;
}

std::string TraceJson(const TraceResult& result) {
  const TraceReading& r = result.reading;
  const ScreenLabels& labels = r.labels;
  std::string out = "{\n";
  Member(out, "start_Hz", WholeHz(r.start_hz));
  Member(out, "stop_Hz", WholeHz(r.stop_hz));
  // This is the reference as printed. The attenuation is already in the points' levels but not in
  // this number, so the two differ by it.
  Member(out, "reference_level", Level(r.reference_level));
  Member(out, "unit", JsonString(LevelUnitName(labels.unit)));
  Member(out, "scale_dB_per_division", Level(r.scale_db));
  Member(out, "divisions", FormatInteger(r.divisions));
  Member(out, "attenuation_dB", Level(r.attenuation_db));
  // One trace whose frequencies came from its places is enough to make the whole result say
  // "places".
  const bool sweep_points = std::all_of(result.traces.begin(), result.traces.end(),
                                        [](const Trace& t) { return t.sweep_points; });
  Member(out, "frequency_rule", JsonString(sweep_points ? "sweep points" : "places"));
  Member(out, "points_off_screen",
         FormatInteger(static_cast<std::int64_t>(OffScreenPoints(result.traces))));
  if (labels.marker_frequency && labels.marker_level) {
    Member(out, "marker",
           "{\"frequency_Hz\": " + WholeHz(labels.marker_frequency->value) +
               ", \"level\": " + Level(labels.marker_level->value) + "}");
  } else {
    Member(out, "marker", "null");
  }
  std::string printed = "{";
  printed += "\"reference\": " + PrintedText(labels.reference);
  printed += ", \"scale\": " + PrintedText(labels.scale);
  // The same preference as in TracePlot: start and stop if both were read, otherwise center and
  // span. The texts shown are thus those the axis was computed from.
  if (labels.start && labels.stop) {
    printed += ", \"start\": " + PrintedText(labels.start);
    printed += ", \"stop\": " + PrintedText(labels.stop);
  } else {
    printed += ", \"center\": " + PrintedText(labels.center);
    printed += ", \"span\": " + PrintedText(labels.span);
  }
  printed += ", \"marker\": ";
  printed += labels.marker_frequency && labels.marker_level
                 ? JsonString(labels.marker_frequency->text + " " + labels.marker_level->text)
                 : std::string("null");
  printed += "}";
  Member(out, "printed", printed);
  std::string settings = "[";
  for (std::size_t i = 0; i < labels.settings.size(); ++i) {
    if (i > 0) settings += ", ";
    settings += JsonString(labels.settings[i]);
  }
  settings += "]";
  Member(out, "annotations", settings);
  std::string traces = "[";
  for (std::size_t t = 0; t < result.traces.size(); ++t) {
    const Trace& trace = result.traces[t];
    traces += t > 0 ? ",\n    " : "\n    ";
    traces += "{\"pen\": " + FormatInteger(trace.pen) + ", \"points\": [";
    for (std::size_t i = 0; i < trace.points.size(); ++i) {
      traces += i > 0 ? ",\n      [" : "\n      [";
      traces += WholeHz(trace.points[i].frequency_hz);
      traces += ", ";
      traces += HasLevel(trace.points[i]) ? Level(trace.points[i].level) : std::string("null");
      traces += "]";
    }
    traces += "\n    ]}";
  }
  traces += "\n  ]";
  Member(out, "traces", traces, true);
  out += "}\n";
  return out;
}

}  // namespace kurvolin
