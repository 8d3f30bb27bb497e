/*
 * Checks how placed characters are read back as text, first as single lines and then with stacked
 * lines joined. Each plot is a short run of HP-GL labels, ended by the \x03 terminator and read by
 * ReadHpgl at one fixed letter size. Every table entry goes through both stages, so it also shows
 * which lines must not be joined.
 */
#include "trace/printed_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/hpgl_reader.hpp"

namespace kurvolin {
namespace {

// Letters 60 units wide (a cell of 90), 80 high (a line feed of 160).
constexpr std::string_view kLetters = "IN;SP1;SI0.15,0.2;";

// Both branches of the conditional give a vector by value, which the range-for keeps alive until
// the loop ends.
std::vector<std::string> Texts(std::string_view labels, bool stacked) {
  const Drawing drawing = ReadHpgl(std::string(kLetters) + std::string(labels));
  const std::vector<PrintedLine> lines = PrintedLines(drawing);
  std::vector<std::string> texts;
  for (const PrintedLine& line : stacked ? StackedTexts(lines) : lines) texts.push_back(line.text);
  return texts;
}

struct TextCase {
  std::string name;
  std::string labels;
  std::vector<std::string> lines;
  // Equal to `lines` where nothing stands close enough underneath to be joined.
  std::vector<std::string> stacked;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

// With a cell of 90, a label carries on when it starts more than 67.5 and less than 225 units
// after the last character, so one blank (180) still joins. With a line feed of 160, a stack takes
// drops between 40 and 280: the longer row drops 200 and joins, while 500 stays apart. The upright
// case splits its literal after \x03 because the D of DI would otherwise be taken as another hex
// digit.
const TextCase kTextCases[] = {
    {"spaces_from_blank_cells", "PA0,0;LBSWP 6.67  sec\x03", {"SWP 6.67  sec"}, {"SWP 6.67  sec"}},
    {"leading_spaces_are_not_seen", "PA0,0;LB  -56.48 dBm\x03", {"-56.48 dBm"}, {"-56.48 dBm"}},
    {"labels_carried_on",
     "PA0,0;LBREF -3\x03LB0\x03LB.\x03LB\x03LB5 dBm\x03",
     {"REF -30.5 dBm"},
     {"REF -30.5 dBm"}},
    {"label_after_one_blank", "PA0,0;LB#AT\x03LB 10 dB\x03", {"#AT 10 dB"}, {"#AT 10 dB"}},
    // A zero with a slash struck over it reads as the zero alone, even where the plot was
    // read as it stands.
    {"struck_over", "PA0,0;LBREF -3\x03LB0\b/\x03;;LB dBm\x03", {"REF -30 dBm"}, {"REF -30 dBm"}},
    {"annotations_apart",
     "PA0,0;LBVBW 3 kHz\x03PA3000,0;LBSWP 6 sec\x03",
     {"VBW 3 kHz", "SWP 6 sec"},
     {"VBW 3 kHz", "SWP 6 sec"}},
    {"stacked_by_line_feeds",
     "PA0,1000;LBLOG\x03PA0,1000;LB\n10\x03PA0,840;LB\ndB/\x03",
     {"LOG", "10", "dB/"},
     {"LOG 10 dB/"}},
    // The analyser steps its rows by its own screen's line, longer than this plotter's.
    {"stacked_by_a_longer_row",
     "PA0,1000;LBLOG\x03PA0,1000;LB\n10\x03PA0,800;LB\ndB/\x03",
     {"LOG", "10", "dB/"},
     {"LOG 10 dB/"}},
    {"value_under_its_word",
     "PA0,500;LBSTART\x03PA0,500;LB\n85.00 MHz\x03",
     {"START", "85.00 MHz"},
     {"START 85.00 MHz"}},
    {"value_after_a_line_break",
     "PA0,500;LBCENTER\r\n1.5000 GHz\x03",
     {"CENTER", "1.5000 GHz"},
     {"CENTER 1.5000 GHz"}},
    {"line_feed_inside_a_label",
     "PA0,500;LBMA SB\r\nSC FC\x03",
     {"MA SB", "SC FC"},
     {"MA SB SC FC"}},
    {"two_lines_apart_stay_apart",
     "PA0,1000;LBREF -30.0 dBm\x03PA0,500;LBLOG 10 dB/\x03",
     {"REF -30.0 dBm", "LOG 10 dB/"},
     {"REF -30.0 dBm", "LOG 10 dB/"}},
    {"stack_needs_the_same_place",
     "PA0,1000;LBLOG\x03PA900,840;LB10 dB/\x03",
     {"LOG", "10 dB/"},
     {"LOG", "10 dB/"}},
    {"upright_labels_left_out",
     "PA0,0;DI0,1;LBDATE\x03"
     "DI1,0;PA500,0;LBRBW\x03",
     {"RBW"},
     {"RBW"}},
    {"micro_in_roman8", "PA0,0;LBSWP 50 \xf3s\x03", {"SWP 50 \xb5s"}, {"SWP 50 \xb5s"}},
};

class PrintedTexts : public testing::TestWithParam<TextCase> {};

TEST_P(PrintedTexts, ReadBackAsPrinted) {
  const TextCase& c = GetParam();
  EXPECT_EQ(Texts(c.labels, false), c.lines);
  EXPECT_EQ(Texts(c.labels, true), c.stacked);
}

// GoogleTest accepts only unique names of letters, digits and underscores here, which limits what
// a case may be called.
INSTANTIATE_TEST_SUITE_P(Labels, PrintedTexts, testing::ValuesIn(kTextCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kurvolin
