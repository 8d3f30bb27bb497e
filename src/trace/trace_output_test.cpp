/*
 * Draws a small plot in HPGL, sends it through TracePlot and compares the CSV or JSON text with
 * the expected bytes. The frame, its labels and the traces are separate pieces that Plot joins, so
 * each test adds only what it is about. The expected levels follow from the frame: 80 dB over 6000
 * units, down from -20 dBm at y = 7000. FixedNumber is tested directly, without a plot.
 */
#include "trace/trace_output.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kurvolin {
namespace {

// A frame 8000 by 6000 units without inner lines (eight rows, as the family prints
// "REF"), 10 dB a row from -20 dBm, 100 to 104 MHz over five points.
constexpr std::string_view kFrame =
    "IN;SP1;SI0.15,0.2;PA1000,1000;PD;PA9000,1000,9000,7000,1000,7000,1000,1000;PU;"
    "PA0,7200;LBREF -20.0 dBm\x03PU;PA3000,7200;LBLOG 10 dB/\x03PU;"
    "PA1000,700;LBSTART 100.0 MHz\x03PU;PA6000,700;LBSTOP 104.0 MHz\x03PU;";
constexpr std::string_view kTrace =
    "SP2;PA1000,6999;PD;PA3000,4003,5000,1000,7000,5500,9000,7000;PU;";
// Steps of 75 units are 1 dB each, from -99 dBm up to -97. The line ends at mid-frame, so its
// frequencies come from the places: x = 3000 is a quarter of the width, 101 MHz, the same as the
// first trace's point there.
constexpr std::string_view kSecondTrace = "SP3;PA1000,1075;PD;PA3000,1150,5000,1225;PU;";

std::string Plot(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text += piece;
  return text;
}

// The points on the frame's bottom and top line (102 and 104 MHz) stand for levels beyond
// the screen, which the plot does not tell: their fields stay empty, where one unit inside
// the line (100 MHz) is a level.
TEST(TraceCsv, OneRowPerPointInWholeHzAndTwoDecimals) {
  const TraceResult result = TracePlot(Plot({kFrame, kTrace, "SP0;"}), {});
  ASSERT_EQ(result.problem, TraceProblem::None);
  EXPECT_EQ(TraceCsv(result),
            "frequency_Hz,level_dBm\n"
            "100000000,-20.01\n"
            "101000000,-59.96\n"
            "102000000,\n"
            "103000000,-40.00\n"
            "104000000,\n");
}

// The second trace stops halfway: its column stays empty where it draws nothing.
TEST(TraceCsv, SeveralTracesOneColumnEach) {
  const TraceResult result = TracePlot(Plot({kFrame, kTrace, kSecondTrace, "SP0;"}), {});
  ASSERT_EQ(result.problem, TraceProblem::None);
  // An empty field has two causes here: at 102 MHz the first trace lies on the bottom line, and
  // from 103 MHz on the second has no point. At 104 MHz both meet, which leaves two bare commas.
  EXPECT_EQ(TraceCsv(result),
            "frequency_Hz,level_dBm_1,level_dBm_2\n"
            "100000000,-20.01,-99.00\n"
            "101000000,-59.96,-98.00\n"
            "102000000,,-97.00\n"
            "103000000,-40.00,\n"
            "104000000,,\n");
}

TEST(TraceCsv, UnitAsPrintedAndAttenuationAdded) {
  std::string plot = Plot({kFrame, kTrace});
  // The instruments print the micro sign in HP Roman-8.
  plot.replace(plot.find("dBm"), 3, "dB\xf3V");
  // The spaces around the number are accepted. The attenuation is added with its sign, so -20.01
  // becomes -23.51, and points on the frame's lines stay empty whatever is added.
  const TraceResult result = TracePlot(plot, {true, " -3.5 "});
  ASSERT_EQ(result.problem, TraceProblem::None);
  EXPECT_EQ(TraceCsv(result),
            "frequency_Hz,level_dBuV\n"
            "100000000,-23.51\n"
            "101000000,-63.46\n"
            "102000000,\n"
            "103000000,-43.50\n"
            "104000000,\n");
}

TEST(TraceJson, PointsAndWhatWasRead) {
  const std::string plot =
      Plot({kFrame, "PA3000,7500;LB#AT 10 dB\x03PU;PA5000,7500;LBCORR\x03PU;",
            "PA7000,7300;LB-40.00 dBm\x03PU;PA7000,7400;LBMKR 103.0 MHz\x03PU;", kTrace});
  const TraceResult result = TracePlot(plot, {true, "10"});
  ASSERT_EQ(result.problem, TraceProblem::None);
  // The attenuation of 10 dB moves the trace's points only: the one at 103 MHz reads -30.00, while
  // marker and reference keep their printed -40.00 and -20.00. Without inner lines in the frame,
  // the REF label decides on 8 divisions. CORR is printed on the plot but is no annotation.
  EXPECT_EQ(TraceJson(result),
            "{\n"
            "  \"start_Hz\": 100000000,\n"
            "  \"stop_Hz\": 104000000,\n"
            "  \"reference_level\": -20.00,\n"
            "  \"unit\": \"dBm\",\n"
            "  \"scale_dB_per_division\": 10.00,\n"
            "  \"divisions\": 8,\n"
            "  \"attenuation_dB\": 10.00,\n"
            "  \"frequency_rule\": \"sweep points\",\n"
            "  \"points_off_screen\": 2,\n"
            "  \"marker\": {\"frequency_Hz\": 103000000, \"level\": -40.00},\n"
            "  \"printed\": {\"reference\": \"REF -20.0 dBm\", \"scale\": \"LOG 10 dB/\", "
            "\"start\": \"START 100.0 MHz\", \"stop\": \"STOP 104.0 MHz\", "
            "\"marker\": \"MKR 103.0 MHz -40.00 dBm\"},\n"
            "  \"annotations\": [\"#AT 10 dB\"],\n"
            "  \"traces\": [\n"
            "    {\"pen\": 2, \"points\": [\n"
            "      [100000000, -10.01],\n"
            "      [101000000, -49.96],\n"
            "      [102000000, null],\n"
            "      [103000000, -30.00],\n"
            "      [104000000, null]\n"
            "    ]}\n"
            "  ]\n"
            "}\n");
}

TEST(TraceJson, TextsInUtf8WithQuotesEscaped) {
  const std::string plot = Plot({kFrame, "PA3000,7500;LBVBW \"3\" \xf3s\x03PU;", kTrace});
  const std::string json = TraceJson(TracePlot(plot, {}));
  // The plot holds the micro sign as 0xf3, and JsonString alone would make 0xc3 0xb3 of it.
  // Finding 0xc2 0xb5 shows that the text was converted to Latin-1 before it was written.
  EXPECT_NE(json.find("\"annotations\": [\"VBW \\\"3\\\" \xc2\xb5s\"],"), std::string::npos)
      << json;
}

struct FixedCase {
  double value;
  int decimals;
  std::string_view text;
};

TEST(FixedNumber, RoundsWithoutExponentOrNegativeZero) {
  // The value -0.005001 scales to 0.5001 and rounds up to one unit, so it keeps its sign, unlike
  // -0.004. With no decimals 2.5 gives "3", without a point. 1e15 scales to 1e17, still within the
  // integer path, so all its digits are printed.
  const FixedCase cases[] = {
      {-56.4864, 2, "-56.49"},      {-0.004, 2, "0.00"},
      {0.004, 2, "0.00"},           {-0.005001, 2, "-0.01"},
      {123456.789, 2, "123456.79"}, {2.5, 0, "3"},
      {-100, 2, "-100.00"},         {1e15, 2, "1000000000000000.00"},
      {0.5, 9, "0.500000000"},
  };
  for (const FixedCase& c : cases) {
    EXPECT_EQ(FixedNumber(c.value, c.decimals), c.text) << c.value;
  }
}

}  // namespace
}  // namespace kurvolin
