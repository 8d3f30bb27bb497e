#include "repair/plot_kind.hpp"

#include <gtest/gtest.h>

#include <string>

#include "testing/plot_fixtures.hpp"

namespace kurvolin {
namespace {

struct KindCase {
  const char* name;
  std::string text;  // as the reader gives it: every line followed by CR LF
  bool plot;
  bool earlier_output;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class PlotKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(PlotKindTest, TellsPlotsFromOtherTexts) {
  EXPECT_EQ(HoldsPlotCommand(GetParam().text), GetParam().plot);
  EXPECT_EQ(IsEarlierOutput(GetParam().text), GetParam().earlier_output);
}

// A plot as the repair writes it, read back: its CR-ended pieces stand on lines of their
// own, and the dedication's CR has become a line end.
std::string OutputAsRead() {
  std::string text;
  for (char c : ExpectedOverlay("-20", "-60", "-100")) {
    text += c;
    if (c == '\r') text += '\n';
  }
  return "IN;PA1270,6650;LBREF -20.0 dBm\x03PU;\r\n" + text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PlotKindTest,
    ::testing::Values(
        KindCase{"Empty", "", false, false}, KindCase{"EmptyLines", "\r\n\r\n\r\n", false, false},
        KindCase{"Prose",
                 "Messung am Eingang, Daempfung 10 dB vorgeschaltet.\r\n"
                 "Naechste Woche: Filter tauschen, neu messen.\r\n",
                 false, false},
        // Commands are upper-case; "pa", "Pa" and "lb" in a sentence are no commands.
        KindCase{"LowerCaseMnemonics", "pa pu pd lb sp in df pr Pa Lb\r\n", false, false},
        KindCase{"OnlyOtherCommands", "OP;LT;CS0;\r\n", false, false},
        // A UTF-16 big-endian plot read as bytes: its NULs end a line behind every character.
        KindCase{"WideUnitsOnePerLine", "I\r\nN\r\n;\r\nP\r\nA\r\n1\r\n0\r\n;\r\nL\r\nB\r\n", false,
                 false},
        // A mnemonic split by a line end is no command either.
        KindCase{"SplitByLineEnd", "P\r\nU;\r\n", false, false},
        KindCase{"In", "IN;\r\n", true, false}, KindCase{"Df", "DF;\r\n", true, false},
        KindCase{"Sp", "SP1;\r\n", true, false}, KindCase{"Pa", "PA10,10;\r\n", true, false},
        KindCase{"Pr", "PR10,10;\r\n", true, false}, KindCase{"Pd", "PD;\r\n", true, false},
        KindCase{"Pu", "PU;\r\n", true, false},
        KindCase{"LbOnly", "LBMKR -45.37 dBm\x03\r\n", true, false},
        // A capture that opens with "OP;" and carries its commands later on.
        KindCase{"CaptureAfterOutputRequest", "OP;\r\nSP2LT ;PU;SP;\r\n", true, false},
        KindCase{"EarlierOutput", OutputAsRead(), true, true},
        // The words alone, as a user might type them into a label, are no dedication.
        KindCase{"DedicationWithoutLabel", "IN;PA0,0;LB Glimmerstube von Zelk und Morv\x03\r\n",
                 true, false},
        KindCase{"DedicationCutShort", "IN;PA0,0;LBGlimmerstube von Zelk und Mor\x03\r\n", true,
                 false}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kurvolin
