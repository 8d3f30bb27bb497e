// Files no analyser wrote, and attenuation texts no one should type: each is repaired
// like any plot, or refused, without a crash or a hang, into exactly the output the rules
// give.
//
// Every expectation is written out by hand from the rules; the per-attenuation values
// below are the sums worked out on paper, never taken from the code.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "repair/repair_plot.hpp"
#include "testing/file_helpers.hpp"
#include "testing/plot_fixtures.hpp"
#include "testing/repair_test_helpers.hpp"
#include "testing/temp_folder.hpp"

namespace kurvolin {
namespace {

namespace fs = std::filesystem;

// One text of the attenuation field and what the repair makes of it.
struct Attenuation {
  const char* name;
  std::string text;
  std::string alone2;             // the attenuation alone, two decimals: a level of 0 shifted
  std::string from20;             // -20.0 shifted, one decimal
  std::int64_t top_level_from20;  // the level labels' top value for a reference of -20.0
  std::string from45;             // -45.37 shifted, two decimals
  // What a run that corrects the levels by it comes to before any file is read: Written
  // for a number the correction takes, else the refusal.
  RepairStatus corrected = RepairStatus::Written;
};

std::vector<Attenuation> Attenuations() {
  // "nan", "inf" and "1e39" are no plain decimals; three hundred nines are far more than
  // 1000 dB, and so is 999.99999 once it is a single-precision value. The sums of those
  // that the correction refuses are what the overlay alone would make of them without the
  // check.
  constexpr RepairStatus kNoNumber = RepairStatus::BadAttenuation;
  constexpr RepairStatus kTooLarge = RepairStatus::AttenuationTooLarge;
  return {
      {"Zero", "0.0", "0.00", "-20.0", -20, "-45.37"},
      {"Ten", "10", "10.00", "-10.0", -10, "-35.37"},
      {"NegativeFraction", "-3.5", "-3.50", "-23.5", -23, "-48.87"},
      {"Empty", "", "0.00", "-20.0", -20, "-45.37", kNoNumber},
      {"Word", "abc", "0.00", "-20.0", -20, "-45.37", kNoNumber},
      // A decimal comma counts as the point.
      {"DecimalComma", "10,5", "10.50", "-9.5", -9, "-34.87"},
      {"BeyondRange", "1e39", "+Infinity", "+Infinity", 0, "+Infinity", kNoNumber},
      {"BelowRange", "-1e39", "-Infinity", "-Infinity", 0, "-Infinity", kNoNumber},
      {"NanWord", "nan", "0.00", "-20.0", -20, "-45.37", kNoNumber},
      {"InfWord", "inf", "0.00", "-20.0", -20, "-45.37", kNoNumber},
      {"LeadingSpaces", "  7", "7.00", "-13.0", -13, "-38.37"},
      {"Tabs", "\t-3,5\t", "-3.50", "-23.5", -23, "-48.87"},
      // 999.9999 is 999.99988 in single precision, just below the bound.
      {"JustBelowAThousand", "999.9999", "1000.00", "980.0", 980, "954.63"},
      {"AThousandAsAdded", "999.99999", "1000.00", "980.0", 980, "954.63", kTooLarge},
      {"ThreeHundredNines", std::string(300, '9'), "+Infinity", "+Infinity", 0, "+Infinity",
       kTooLarge},
      // 2.5555... is 2.5555556 in single precision.
      {"ThreeHundredDigitFraction", "2." + std::string(298, '5'), "2.56", "-17.4", -17, "-42.81"},
  };
}

std::string Labels(std::int64_t top, std::int64_t scale) {
  return ExpectedOverlay(std::to_string(top), std::to_string(top - 4 * scale),
                         std::to_string(top - 8 * scale));
}

std::string Note(bool corrected) { return corrected ? std::string(kExpectedNote) : std::string(); }

std::string Bytes(unsigned first, unsigned last) {
  std::string bytes;
  for (unsigned b = first; b <= last; ++b) bytes += static_cast<char>(b);
  return bytes;
}

struct BadInput {
  const char* name;
  std::string input;
  // The output for one attenuation, without (false) or with the correction; none for a
  // file that is refused whatever the settings, as `refused` says.
  std::function<std::string(const Attenuation&, bool)> expected;
  RepairStatus refused = RepairStatus::NotAPlot;
};

const std::function<std::string(const Attenuation&, bool)> kNoPlot = nullptr;
const std::function<std::string(const Attenuation&, bool)> kRefused = nullptr;

void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

const std::string kReference = "IN;PA0,7000;LBREF -20.0 dBm\x03PU;";
const std::string kScale = "LBLOG 10 dB/\x03PU;";
// What the files of odd bytes open with, so that they count as plots and have levels.
const std::string kHead = kReference + kScale;

// The head as the repair leaves it.
std::string Head(const Attenuation& a, bool corrected) {
  return corrected ? "IN;PA0,7000;LBREF " + a.from20 + " dBm\x03PU;" + kScale : kHead;
}

// A body behind the head in which nothing else that the overlay or the correction looks
// for stands: the labels show the head's levels, and the correction adds only its note.
std::function<std::string(const Attenuation&, bool)> BehindHead(std::string body) {
  return [body](const Attenuation& a, bool corrected) {
    return Head(a, corrected) + body + Labels(a.top_level_from20, 10) + Note(corrected);
  };
}

std::vector<BadInput> BadInputs() {
  std::vector<BadInput> inputs;

  // Files in which no plotter command stands as they are read: nothing comes out of them.
  inputs.push_back({"AllBytesAlone", Bytes(0x00, 0xFF), kNoPlot});
  inputs.push_back({"Empty", "", kNoPlot});
  inputs.push_back({"NulsOnly", std::string(5000, '\0'), kNoPlot});
  inputs.push_back({"Utf16MarkOnly", "\xFF\xFE", kNoPlot});

  // The files below show what the reader makes of odd bytes; each opens with the head (in
  // its own encoding), so that it counts as a plot and the bytes reach the output.

  // All 256 byte values in order: NUL, LF and CR end lines, and no mark stands in front.
  inputs.push_back({"AllBytes", kHead + Bytes(0x00, 0xFF),
                    BehindHead("\r\n" + Bytes(0x01, 0x09) + "\r\n" + Bytes(0x0B, 0x0C) + "\r\n" +
                               Bytes(0x0E, 0xFF) + "\r\n")});

  // All 256 backwards begin FF FE, so the rest is read as 127 units FCFD, FAFB, ... 0203,
  // 0001 (behind the head put between the mark and them). Only 2021 (the double dagger, 87 in the
  // code page) and 0001 have a byte; the others, surrogates among them, become "?".
  {
    std::string backwards;
    for (int b = 0xFD; b >= 0; --b) backwards += static_cast<char>(b);
    inputs.push_back(
        {"AllBytesBackwardsAsUtf16", "\xFF\xFE" + Utf16(kHead) + backwards,
         BehindHead(std::string(110, '?') + "\x87" + std::string(15, '?') + "\x01" + "\r\n")});
  }

  // Behind a UTF-8 mark: 80 to BF stand alone and go, each lead byte from C0 to F7 is
  // followed by no continuation and becomes one "?", F8 to FF go.
  inputs.push_back({"AllBytesAsUtf8", "\xEF\xBB\xBF" + kHead + Bytes(0x00, 0xFF),
                    BehindHead("\r\n" + Bytes(0x01, 0x09) + "\r\n" + Bytes(0x0B, 0x0C) + "\r\n" +
                               Bytes(0x0E, 0x7F) + std::string(56, '?') + "\r\n")});

  // Every NUL ends a line of its own; no mark is four zeros.
  inputs.push_back({"NulsBehindCommand", kHead + std::string(5000, '\0'), BehindHead([] {
                      std::string lines;
                      for (int i = 0; i < 5000; ++i) lines += "\r\n";
                      return lines;
                    }())});

  // Broken UTF-8, a line for each kind of fault. The adjacent literals keep a hex digit
  // from joining the escape in front of it.
  inputs.push_back({"InvalidUtf8",
                    "\xEF\xBB\xBF" + kHead +
                        "A\x80\xBF"
                        "B\n"  // continuations out of place
                        "C\xC3"
                        "D\n"                              // a lead byte without its continuation
                        "x\xC1\xBFy\n"                     // an overlong form keeps its value
                        "\xD0\x80|\n"                      // beyond Latin-1
                        "\xE2\x82\xAC|\xE2\x41\x42\n"      // three bytes, and a lead of three alone
                        "\xF0\x9F\x98\x80|\xED\xA0\x80\n"  // four bytes, and a surrogate
                        "\xF8\x88\x80\x80\x80|\xFF\xFE|\n"  // bytes that lead nothing
                        "e\xE2\x82\n"                       // sequences cut by the end of a line
                        "f\xF0\x9F\x98\n"
                        "g\xC3\n"
                        "h\xE2\n\x82\xACi\n"  // and by a line end inside them
                        "\xC3\xA4",
                    BehindHead("AB\r\nC?D\r\nx\x7Fy\r\n?|\r\n?|?AB\r\n?|?\r\n||\r\ne\r\nf\r\ng\r\n"
                               "h\r\ni\r\n\xE4\r\n")});

  // Broken UTF-16: lone surrogates, a pair, units whose high byte is a line end's, a NUL
  // unit, and a single byte at the end of a file of odd length, which goes.
  inputs.push_back({"InvalidUtf16",
                    "\xFF\xFE" + Utf16(kHead) +
                        Utf16(u"A\xD800"
                              u"B\r\n\xDC00\r\n\xD83D\xDE00\n\xD800\r\n"
                              u"\xDBFF\xDBFF\xDC00") +
                        std::string(2, '\0') + Utf16(u"\x0D00\x0A00\x20AC\x00E4\r") + "Z",
                    BehindHead("A?B\r\n?\r\n?\r\n?\r\n??\r\n??\x80\xE4\r\n")});
  inputs.push_back({"Utf16MarkAndOneByte", "\xFF\xFE" + Utf16(kHead) + "A", BehindHead("\r\n")});
  inputs.push_back({"Utf16OddLength", "\xFF\xFE" + Utf16(kHead + "A") + "B", BehindHead("A\r\n")});
  // The lone byte behind a whole line end is a line of its own; behind a CR it goes with
  // the look for the LF.
  inputs.push_back({"Utf16OddLengthBehindCrLf", "\xFF\xFE" + Utf16(kHead + "\r\n") + "B",
                    BehindHead("\r\n\r\n")});
  inputs.push_back(
      {"Utf16OddLengthBehindLf", "\xFF\xFE" + Utf16(kHead + "\n") + "B", BehindHead("\r\n\r\n")});
  inputs.push_back(
      {"Utf16OddLengthBehindCr", "\xFF\xFE" + Utf16(kHead + "\r") + "B", BehindHead("\r\n")});

  // A plot without any of the annotations: no "REF", "dBm", "LOG" or "dB".
  {
    const std::string plot =
        "IN;SP1;PA1270,900;PD;PA8490,900,8490,6547;PU;PA1270,700;LBSTART 85.00 MHz\x03PU;"
        "PA1270,2655;PD;PA1352,2771,1418,2611;PU;SP0;\r\n";
    inputs.push_back({"AnnotationsAllMissing", plot, kRefused, RepairStatus::NoReferenceLevel});
  }

  // A well-formed plot, to show what the odd attenuation texts make of real levels.
  {
    const std::string head = kReference + kScale;
    const std::string softkey = "PA8600,6000;LBREF LEVEL\x03PU;PA8600,5850;LB\r\n";
    const std::string readout = "PA5600,6650;LBMARKER\x03PU;PA5600,6500;LB88.50 MHz\x03PU;";
    const std::string marker = "PA1480,3950;LBMKR\x03PU;\r\n";
    inputs.push_back(
        {"WellFormed",
         head + softkey + "-20.0 dBm\x03PU;" + readout +
             "PA5600,6350;LB-45.37 dBm\x03PU;PA1480,4050;LB   -45.37 dBm\x03PU;" + marker,
         [=](const Attenuation& a, bool corrected) {
           const std::string body =
               corrected
                   ? "IN;PA0,7000;LBREF " + a.from20 + " dBm\x03PU;" + kScale + softkey + a.from20 +
                         " dBm\x03PU;" + readout + "PA5600,6350;LB\r\n" + a.from45 +
                         " dBm\x03PU;PA1480,4050;LB   " + a.from45 + " dBm\x03PU;" + marker
                   : head + softkey + "-20.0 dBm\x03PU;" + readout +
                         "PA5600,6350;LB-45.37 dBm\x03PU;"
                         "PA1480,4050;LB   -45.37 dBm\x03PU;" +
                         marker;
           return body + Labels(a.top_level_from20, 10) + Note(corrected);
         }});
  }

  // "REF" without "dBm", and "LOG" without "dB": no level to label the graticule with.
  inputs.push_back({"ReferenceWithoutDbm", "IN;PA0,7000;LBREF -20.0\x03PU;" + kScale + "\r\n",
                    kRefused, RepairStatus::NoReferenceLevel});
  inputs.push_back(
      {"ScaleWithoutDb", kReference + "LBLOG 10\x03PU;\r\n", kRefused, RepairStatus::NoScale});

  // "MARKER" without "Hz": the readout's label is the first of the plot, the reference
  // annotation just corrected, whose "REF ..." reads as 0.
  {
    const std::string rest = "PA5600,6650;LBMARKER\x03PU;PA5600,6350;LB-45.37 dBm\x03PU;\r\n";
    inputs.push_back({"MarkerWithoutHz", kHead + rest, [=](const Attenuation& a, bool corrected) {
                        const std::string body = corrected ? "IN;PA0,7000;LB\r\n" + a.alone2 +
                                                                 " dBm\x03PU;" + kScale + rest
                                                           : kHead + rest;
                        return body + Labels(a.top_level_from20, 10) + Note(corrected);
                      }});
  }

  // "LBMKR" at position 1: its label is its own level label, and "MKR -45.37" reads as 0.
  inputs.push_back({"MarkerLabelAtStart", "LBMKR -45.37 dBm\x03PU;" + kHead + "\r\n",
                    [](const Attenuation& a, bool corrected) {
                      const std::string marker = corrected ? "LB   " + a.alone2 + " dBm\x03PU;"
                                                           : std::string("LBMKR -45.37 dBm\x03PU;");
                      return marker + Head(a, corrected) + "\r\n" + Labels(a.top_level_from20, 10) +
                             Note(corrected);
                    }});

  // The softkey's label at the very end of the file: the next label is the overlay's, and
  // it is left alone.
  {
    const std::string plot = kReference + kScale + "PA8600,6000;LBREF LEVEL\x03PU";
    inputs.push_back({"SoftkeyAtEnd", plot, [=](const Attenuation& a, bool corrected) {
                        const std::string body = corrected ? "IN;PA0,7000;LBREF " + a.from20 +
                                                                 " dBm\x03PU;" + kScale +
                                                                 "PA8600,6000;LBREF LEVEL\x03PU"
                                                           : plot;
                        return body + "\r\n" + Labels(a.top_level_from20, 10) + Note(corrected);
                      }});
  }
  // The softkey alone, whose "REF" is then the first one: no reference level.
  inputs.push_back({"SoftkeyOnly", "LBREF LEVEL\x03PU", kRefused, RepairStatus::NoReferenceLevel});
  // The readout at the very end: without "Hz" its label is the first of the plot, as above.
  inputs.push_back(
      {"MarkerAtEnd", kHead + "LBMARKER", [](const Attenuation& a, bool corrected) {
         const std::string body =
             corrected ? "IN;PA0,7000;LB\r\n" + a.alone2 + " dBm\x03PU;" + kScale : kHead;
         return body + "LBMARKER\r\n" + Labels(a.top_level_from20, 10) + Note(corrected);
       }});
  // The marker label at the very end, no other label near it: its value would run into the
  // overlay, and it stays.
  inputs.push_back({"MarkerLabelAtEnd", kHead + "PA1480,3950,1480,3950,1480,3950;PU;LBMKR",
                    BehindHead("PA1480,3950,1480,3950,1480,3950;PU;LBMKR\r\n")});

  // Labels without ETX: the first ETX of the text is the overlay's, so only the reference,
  // whose "dBm" stands in front of it, is corrected; the readout and the marker label end
  // in the overlay's level labels and stay.
  {
    const std::string rest =
        " dBm;PU;LBLOG 10 dB/;PU;PA8600,6000;LBREF LEVEL;PU;PA8600,5850;LB-20.0 dBm;PU;"
        "PA5600,6650;LBMARKER;PU;PA5600,6500;LB88.50 MHz;PU;PA5600,6350;LB-45.37 dBm;PU;"
        "PA1480,4050;LB   -45.37 dBm;PU;PA1480,3950;LBMKR;PU;\r\n";
    inputs.push_back({"LabelsWithoutEtx", "IN;PA0,7000;LBREF -20.0" + rest,
                      [=](const Attenuation& a, bool corrected) {
                        return "IN;PA0,7000;LBREF " + (corrected ? a.from20 : "-20.0") + rest +
                               Labels(a.top_level_from20, 10) + Note(corrected);
                      }});
  }
  return inputs;
}

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, GivesTheOutputTheRulesDefine) {
  const BadInput& c = GetParam();
  TempFolder folder;
  const std::string input = folder / "trace.plt";
  WriteWholeFile(input, c.input);
  // With the box clear the field is not read: every text gives the output of "0.0".
  const std::vector<Attenuation> attenuations = Attenuations();
  const Attenuation& none = attenuations.front();
  ASSERT_EQ(none.text, "0.0");
  for (const Attenuation& a : attenuations) {
    for (bool correct : {false, true}) {
      SCOPED_TRACE(std::string("attenuation ") + a.name + (correct ? ", corrected" : ""));
      const RepairSettings settings{correct, true, a.text};
      // A text that is no number, or too large a one, corrects nothing: the run is refused
      // before it reads.
      if (correct && a.corrected != RepairStatus::Written) {
        fs::remove(folder / "trace_neu.plt");
        EXPECT_EQ(RepairPlotAt(input, settings).status, a.corrected);
        EXPECT_FALSE(fs::exists(folder / "trace_neu.plt"));
        continue;
      }
      if (!c.expected) {
        EXPECT_EQ(RepairPlotAt(input, settings).status, c.refused);
        EXPECT_FALSE(fs::exists(folder / "trace_neu.plt"));
        continue;
      }
      ASSERT_EQ(RepairPlotAt(input, settings).status, RepairStatus::Written);
      EXPECT_EQ(ReadWholeFile(folder / "trace_neu.plt"),
                correct ? c.expected(a, true) : c.expected(none, false));
    }
  }
  EXPECT_EQ(ReadWholeFile(input), c.input);
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadInputTest, ::testing::ValuesIn(BadInputs()),
                         [](const ::testing::TestParamInfo<BadInput>& info) {
                           return std::string(info.param.name);
                         });

// --- One line of 100 MiB ------------------------------------------------------------------

// A capture without any line end, of a size no analyser writes: one reference, then a
// slashed zero in every short label, and the readout and the marker at the very end, so
// that every search crosses the whole line. The output is compared piece by piece as it is
// read back, so no second copy of it has to be held.
constexpr std::size_t kHugeSize = std::size_t{100} << 20;

const std::string kHugeHead =
    WithSlashedZeros("IN;PA1270,6650;LBREF -2@.@ dBm\x03PU;PA4300,6650;LBLOG 1@ dB/\x03PU;");
const std::string kHugeUnit = WithSlashedZeros("PD;PA1342,1133;PU;LB1@\x03PU;");
const std::string kHugeUnitOut = "PD;PA1342,1133;PU;LB10\x03PU;";
const std::string kHugeTail = WithSlashedZeros(
    "PA5600,6650;LBMARKER\x03PU;PA5600,6500;LB88.5@ MHz\x03PU;PA5600,6350;LB-45.37 dBm\x03PU;"
    "PA1480,4050;LB   -45.37 dBm\x03PU;PA1480,3950;LBMKR\x03PU;");

// Units written or compared at a time: about a MiB.
constexpr std::size_t kUnitsPerBlock = 32768;

std::size_t HugeUnits() {
  return (kHugeSize - kHugeHead.size() - kHugeTail.size() + kHugeUnit.size() - 1) /
         kHugeUnit.size();
}

void WriteHugeInput(const std::string& name) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << kHugeHead;
  const std::string block = Repeated(kHugeUnit, kUnitsPerBlock);
  std::size_t left = HugeUnits();
  for (; left >= kUnitsPerBlock; left -= kUnitsPerBlock) out << block;
  out << Repeated(kHugeUnit, left) << kHugeTail;
  out.close();
  ASSERT_TRUE(out) << "cannot write " << name;
}

// Reads the next `expected.size()` bytes of `in` and compares them; false on the first
// difference, so that a broken output reports once and not a hundred thousand times.
bool NextBytesAre(std::ifstream& in, const std::string& expected, const char* what) {
  std::string got(expected.size(), '\0');
  in.read(got.data(), static_cast<std::streamsize>(got.size()));
  got.resize(static_cast<std::size_t>(in.gcount()));
  if (got == expected) return true;
  ADD_FAILURE() << what << " differs at offset " << static_cast<long long>(in.tellg());
  return false;
}

void ExpectHugeOutput(const std::string& name, const std::string& head, const std::string& tail) {
  const std::size_t units = HugeUnits();
  std::ifstream in(name, std::ios::binary);
  ASSERT_TRUE(in) << "cannot read " << name;
  in.seekg(0, std::ios::end);
  EXPECT_EQ(static_cast<std::size_t>(in.tellg()),
            head.size() + units * kHugeUnitOut.size() + tail.size());
  in.seekg(0);
  if (!NextBytesAre(in, head, "the head")) return;
  const std::string block = Repeated(kHugeUnitOut, kUnitsPerBlock);
  std::size_t left = units;
  for (; left >= kUnitsPerBlock; left -= kUnitsPerBlock) {
    if (!NextBytesAre(in, block, "the middle")) return;
  }
  if (!NextBytesAre(in, Repeated(kHugeUnitOut, left), "the last units")) return;
  if (!NextBytesAre(in, tail, "the tail")) return;
  char extra;
  EXPECT_FALSE(in.read(&extra, 1)) << "bytes behind the end";
}

// Under the sanitizers one run takes a few seconds, most of it reading, writing and
// flushing 100 MiB; the odd attenuation texts are covered above, so two runs do.
TEST(HugeLineTest, OneLineOf100MiBComesThroughWhole) {
  TempFolder folder;
  const std::string input = folder / "trace.plt";
  WriteHugeInput(input);
  ASSERT_GE(kHugeHead.size() + HugeUnits() * kHugeUnit.size() + kHugeTail.size(), kHugeSize);

  ASSERT_EQ(RepairPlotAt(input, Uncorrected()).status, RepairStatus::Written);
  ExpectHugeOutput(folder / "trace_neu.plt",
                   "IN;PA1270,6650;LBREF -20.0 dBm\x03PU;PA4300,6650;LBLOG 10 dB/\x03PU;",
                   "PA5600,6650;LBMARKER\x03PU;PA5600,6500;LB88.50 MHz\x03PU;"
                   "PA5600,6350;LB-45.37 dBm\x03PU;PA1480,4050;LB   -45.37 dBm\x03PU;"
                   "PA1480,3950;LBMKR\x03PU;\r\n" +
                       ExpectedOverlay("-20", "-60", "-100"));

  ASSERT_EQ(RepairPlotAt(input, CorrectedBy("10")).status, RepairStatus::Written);
  ExpectHugeOutput(folder / "trace_neu.plt",
                   "IN;PA1270,6650;LBREF -10.0 dBm\x03PU;PA4300,6650;LBLOG 10 dB/\x03PU;",
                   "PA5600,6650;LBMARKER\x03PU;PA5600,6500;LB88.50 MHz\x03PU;"
                   "PA5600,6350;LB\r\n-35.37 dBm\x03PU;PA1480,4050;LB   -35.37 dBm\x03PU;"
                   "PA1480,3950;LBMKR\x03PU;\r\n" +
                       ExpectedOverlay("-10", "-50", "-90") + std::string(kExpectedNote));

  // The input is only read; its size and both ends show it whole without a second copy.
  std::ifstream in(input, std::ios::binary);
  in.seekg(0, std::ios::end);
  EXPECT_EQ(static_cast<std::size_t>(in.tellg()),
            kHugeHead.size() + HugeUnits() * kHugeUnit.size() + kHugeTail.size());
  in.seekg(0);
  NextBytesAre(in, kHugeHead, "the input's head");
  in.seekg(-static_cast<std::streamoff>(kHugeTail.size()), std::ios::end);
  NextBytesAre(in, kHugeTail, "the input's tail");
}

}  // namespace
}  // namespace kurvolin
