/*
 * Feeds printed screen lines to ReadScreenLabels and checks the typed readings that come back:
 * level axis, scale, frequency axis, marker and settings. Read wraps plain strings as printed
 * lines, and ValueOf reduces a reading to its number, so that a missing reading and a wrong one
 * fail the same comparison. Many rows are near misses, which must give no reading at all rather
 * than a doubtful one. The tests share no state, and each call reads a fresh set of lines.
 */
#include "trace/screen_labels.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kurvolin {
namespace {

// The lines keep the order of `texts`. The strings are taken by value, so moving them out leaves
// the caller's test table intact.
ScreenLabels Read(std::vector<std::string> texts) {
  std::vector<PrintedLine> lines;
  for (std::string& t : texts) lines.push_back({std::move(t)});
  return ReadScreenLabels(lines);
}

std::optional<double> ValueOf(const std::optional<PrintedValue>& v) {
  return v ? std::optional<double>(v->value) : std::nullopt;
}

// A row whose label is refused expects dBm and both flags false, so it also checks that the
// refused line left nothing behind. The rows in mV and W keep the printed number and the unit dBm:
// `linear` alone tells that the number is no dBm level.
struct LevelCase {
  std::string text;
  std::optional<double> reference;
  LevelUnit unit;
  bool rl;
  bool linear;
};

TEST(ScreenLabels, ReferenceLevel) {
  const LevelCase cases[] = {
      {"REF -30.0 dBm", -30, LevelUnit::dBm, false, false},
      {"#REF -25.5 dBm", -25.5, LevelUnit::dBm, false, false},
      {"RL -10.0dBm", -10, LevelUnit::dBm, true, false},
      {"REF 48.8 dBmV", 48.8, LevelUnit::dBmV, false, false},
      {"REF 107.0 dBuV", 107, LevelUnit::dBuV, false, false},
      {"REF 107.0 dB\xb5V", 107, LevelUnit::dBuV, false, false},
      {"RL -10.0dBm        ATTEN 10dB", -10, LevelUnit::dBm, true, false},
      {"REF 100.0 mV", 100, LevelUnit::dBm, false, true},
      {"REF 1.00 W", 1, LevelUnit::dBm, false, true},
      {"REF LEVEL -20.0 dBm", std::nullopt, LevelUnit::dBm, false, false},
      {"REF -3-0.0 dBm", std::nullopt, LevelUnit::dBm, false, false},
      {"REF -30.0 dB", std::nullopt, LevelUnit::dBm, false, false},
      {"PREF -30.0 dBm", std::nullopt, LevelUnit::dBm, false, false},
  };
  for (const LevelCase& c : cases) {
    const ScreenLabels labels = Read({c.text});
    EXPECT_EQ(ValueOf(labels.reference), c.reference) << c.text;
    EXPECT_EQ(labels.unit, c.unit) << c.text;
    EXPECT_EQ(labels.reference_is_rl, c.rl) << c.text;
    EXPECT_EQ(labels.linear, c.linear) << c.text;
  }
}

// The outputs name each unit in plain ASCII, the micro sign's spelling included.
TEST(ScreenLabels, UnitNames) {
  EXPECT_STREQ(LevelUnitName(LevelUnit::dBm), "dBm");
  EXPECT_STREQ(LevelUnitName(LevelUnit::dBmV), "dBmV");
  EXPECT_STREQ(LevelUnitName(LevelUnit::dBuV), "dBuV");
}

TEST(ScreenLabels, Scale) {
  // The word LOG may be missing, but the number and the slash may not: "10 dB" is a level
  // difference, not a scale.
  const std::pair<std::string, std::optional<double>> cases[] = {
      {"LOG 10 dB/", 10},   {"LOG 10 dB/ ", 10},       {"10 dB/", 10},          {"10dB/", 10},
      {"LOG 0.5 dB/", 0.5}, {"LOG dB/", std::nullopt}, {"10 dB", std::nullopt},
  };
  for (const auto& [text, scale] : cases) EXPECT_EQ(ValueOf(Read({text}).scale), scale) << text;
  // LIN counts as a whole word only, so a longer word that begins with it does not make the axis
  // linear.
  EXPECT_TRUE(Read({"LIN"}).linear);
  EXPECT_FALSE(Read({"LINE"}).linear);
}

// Frequencies keep every digit printed: more than a float holds.
TEST(ScreenLabels, FrequencyAxis) {
  // The comparison below is exact. A float would turn 1234567890 into 1234567936, and the second
  // row would fail.
  const std::vector<std::pair<std::string, double>> starts = {
      {"START 85.00 MHz", 85e6},   {"START 1.23456789 GHz", 1234567890},
      {"START 10.0 kHz", 10e3},    {"START 100 Hz", 100},
      {"START 0 Hz", 0},           {"START 2.9000000 GHz", 2.9e9},
      {"START 88.500MHz", 88.5e6}, {"START 325.000000000 GHz", 325e9},
  };
  for (const auto& [text, hz] : starts) {
    const std::optional<double> got = ValueOf(Read({text}).start);
    // A start of 0 Hz is a reading too, so presence is tested apart from the value, and before the
    // optional is dereferenced.
    ASSERT_TRUE(got) << text;
    EXPECT_EQ(*got, hz) << text;
  }
  // Each label fills its own field, even when center, span and stop appear together; choosing a
  // pair is left to the caller.
  const ScreenLabels both = Read({"CENTER 1.5000 GHz", "SPAN 200.0 MHz", "STOP 105.00 MHz"});
  EXPECT_EQ(ValueOf(both.center), 1.5e9);
  EXPECT_EQ(ValueOf(both.span), 200e6);
  EXPECT_EQ(ValueOf(both.stop), 105e6);
  EXPECT_FALSE(Read({"START 85.00 MHZZ"}).start);
  EXPECT_FALSE(Read({"START 85.00"}).start);
  EXPECT_FALSE(Read({"START MHz"}).start);
  EXPECT_EQ(ValueOf(Read({"CENTRE 88 MHz"}).center), 88e6);
}

TEST(ScreenLabels, MarkerWithItsLevel) {
  // Frequency and level stand or fall together: where the level is refused, the frequency is
  // expected to be missing as well.
  struct Case {
    std::vector<std::string> texts;
    std::optional<double> frequency;
    std::optional<double> level;
  };
  // The level may stand on the line before the marker, on the line after it or on the same line.
  // It must be in the unit of the reference level, so dBm under a dBmV reference gives no marker,
  // nor does a plot without a reference.
  const Case cases[] = {
      {{"REF -30.0 dBm", "-56.48 dBm", "MKR 88.50 MHz"}, 88.5e6, -56.48},
      {{"REF -30.0 dBm", "MKR 88.50 MHz", "-56.48 dBm"}, 88.5e6, -56.48},
      {{"RL -10.0dBm", "MKR 1.5200GHz -35.20dBm"}, 1.52e9, -35.20},
      {{"REF -20.0 dBm", "MARKER 88.50 MHz -45.37 dBm"}, 88.5e6, -45.37},
      // A delta marker's level is a difference, not a level of the trace's unit.
      {{"REF -30.0 dBm", "-6.48 dB", "MKR 1.50 MHz"}, std::nullopt, std::nullopt},
      {{"REF -30.0 dBmV", "-56.48 dBm", "MKR 88.50 MHz"}, std::nullopt, std::nullopt},
      {{"-56.48 dBm", "MKR 88.50 MHz"}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const ScreenLabels labels = Read(c.texts);
    EXPECT_EQ(ValueOf(labels.marker_frequency), c.frequency) << c.texts.back();
    EXPECT_EQ(ValueOf(labels.marker_level), c.level) << c.texts.back();
  }
}

TEST(ScreenLabels, SettingsAsPrinted) {
  // A line holding several labels is split, so "RBW 1.0 MHz VBW 1.0 MHz" gives two settings, and
  // only the ATTEN part of the RL line is kept. The texts stay as printed, down to the "#" and the
  // two spaces before "sec", and in printed order. RES BANDWIDTH and CORR, which carry no number,
  // are dropped.
  const ScreenLabels labels =
      Read({"#RES BW 3.0 kHz", "VBW 3 kHz", "SWP 6.67  sec", "#AT 0 dB", "REF -30.0 dBm",
            "RL -10.0dBm        ATTEN 10dB", "RBW 1.0 MHz VBW 1.0 MHz", "RES BANDWIDTH", "CORR"});
  EXPECT_EQ(labels.settings,
            (std::vector<std::string>{"#RES BW 3.0 kHz", "VBW 3 kHz", "SWP 6.67  sec", "#AT 0 dB",
                                      "ATTEN 10dB", "RBW 1.0 MHz", "VBW 1.0 MHz"}));
}

}  // namespace
}  // namespace kurvolin
