/*
 * Feeds ParseArguments lists of command-line words and compares what comes back with what the user
 * should get: a filled request, or the exact text of the usage error. Most of the tests are
 * tables, where a row gives the words and the expected outcome, and one loop below the table
 * checks it. A row names just what differs from the defaults, so the checks also show that an
 * option leaves the other settings alone. The option table itself is held against the text of
 * OptionHelp. The file names in the rows need not exist, since parsing takes them as plain strings
 * and opens nothing.
 */
#include "cli/arguments.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kurvolin {
namespace {

using Args = std::vector<std::string>;

// What the options of a row set, where it sets anything but the defaults.
struct Asked {
  // "0" is not the same as empty here: the row with --attenuation 0 still expects the levels to be
  // corrected, by nothing.
  std::string attenuation = "";  // as given; empty: the levels stay, as the window's "0.0"
  bool picture = false;
  // Rows set fields by designated initializers, which C++ accepts only in the order of
  // declaration: a row may write .picture before .format, not after it. A new field has to go
  // where the rows that name it can keep that order.
  PictureFormat format = PictureFormat::Png;
  // Written as a number and not as kDefaultPictureWidth, so that a changed default shows up here;
  // the help of --width promises the same 1600.
  int width = 1600;
  PlotterPage page = PlotterPage::Fitted;
  // Rows fill this by position, folder first: {"out", ""} is --output-dir out, and {"", "x.plt"}
  // is -o x.plt.
  OutputPlace output = {};
};

// One command line that must be taken. The rows for help and version expect no files even where a
// plot was named, because ParseArguments answers them with a fresh request that holds the command
// alone.
struct Accepted {
  Args arguments;
  CliCommand command;
  Args files;
  // Left out of a row when the command line changes nothing but the command and the files.
  Asked asked = {};
};

// The words are first split into options and other words, then the first of those words is looked
// up as a command, and only then are option values read. That is why "render --width x
// --frobnicate --help" is still help: the unknown option is remembered as an error, the bad width
// is never read, and the search for --help comes before either could be reported.
TEST(ArgumentsTest, AcceptsWhatEachSubcommandTakes) {
  using C = CliCommand;
  using F = PictureFormat;
  // Many rows turn on which words an option uses up. In "--attenuation 10 repair a.plt" the 10 is
  // taken as a value, so "repair" is the first free word and names the command. In "-qo x.plt
  // a.plt" the q is a switch, and the o, last in its word, takes x.plt from the next argument. In
  // "-- render a.plt" no word stands before the "--", so no command is looked up and both words
  // are files. The width "00800" reads as 800, as leading zeros add nothing to the sum.
  const std::vector<Accepted> cases = {
      {{"--help"}, C::Help, {}},
      {{"-h"}, C::Help, {}},
      {{"repair", "--help"}, C::Help, {}},
      // Help wins over anything wrong beside it.
      {{"render", "--width", "x", "--frobnicate", "--help"}, C::Help, {}},
      {{"--version"}, C::Version, {}},
      {{"-V"}, C::Version, {}},
      {{"repair", "a.plt", "--version"}, C::Version, {}},
      {{"a.plt", "-h"}, C::Help, {}},
      // The first one asked for.
      {{"-V", "--help"}, C::Version, {}},
      // After "--" they are files, and so is an option's value.
      {{"--", "--help", "-V"}, C::Repair, {"--help", "-V"}},
      {{"a.plt", "-o", "-h"}, C::Repair, {"a.plt"}, {.output = {"", "-h"}}},
      {{"-qh", "a.plt"}, C::Help, {}},
      {{"-x", "--frobnicate", "a.plt", "-V"}, C::Version, {}},
      // Where the outputs go, spelt each way GNU tools take it.
      {{"a.plt", "-o", "x.plt"}, C::Repair, {"a.plt"}, {.output = {"", "x.plt"}}},
      {{"a.plt", "-ox.plt"}, C::Repair, {"a.plt"}, {.output = {"", "x.plt"}}},
      {{"-qo", "x.plt", "a.plt"}, C::Repair, {"a.plt"}, {.output = {"", "x.plt"}}},
      {{"a.plt", "--output=-o"}, C::Repair, {"a.plt"}, {.output = {"", "-o"}}},
      {{"render", "a.plt", "b.plt", "--output-dir", "out"},
       C::Render,
       {"a.plt", "b.plt"},
       {.output = {"out", ""}}},
      {{"--output-dir=-", "a.plt"}, C::Repair, {"a.plt"}, {.output = {"-", ""}}},
      {{"render", "-", "-o", "-"}, C::Render, {"-"}, {.output = {"", "-"}}},
      // The name's ending chooses the format where --format does not.
      {{"render", "a.plt", "-o", "a.SVG"},
       C::Render,
       {"a.plt"},
       {.format = F::Svg, .output = {"", "a.SVG"}}},
      {{"render", "a.plt", "-o", "a.pdf", "--format=PDF"},
       C::Render,
       {"a.plt"},
       {.format = F::Pdf, .output = {"", "a.pdf"}}},
      {{"render", "a.plt", "-o", "picture", "--format=svg"},
       C::Render,
       {"a.plt"},
       {.format = F::Svg, .output = {"", "picture"}}},
      {{"render", "a.plt", "-o", "a.svg.tmp"}, C::Render, {"a.plt"}, {.output = {"", "a.svg.tmp"}}},
      // For a repair, -o names the plot: its ending says nothing of the picture.
      {{"repair", "a.plt", "-o", "a.svg", "--picture=pdf"},
       C::Repair,
       {"a.plt"},
       {.picture = true, .format = F::Pdf, .output = {"", "a.svg"}}},
      {{"repair", "a.plt"}, C::Repair, {"a.plt"}},
      {{"repair", "--attenuation", "10", "a.plt", "b.plt"},
       C::Repair,
       {"a.plt", "b.plt"},
       {.attenuation = "10"}},
      {{"repair", "--attenuation=-3.5", "a.plt"}, C::Repair, {"a.plt"}, {.attenuation = "-3.5"}},
      // A value is the next argument even when it begins with "-".
      {{"repair", "--attenuation", "-3", "a.plt"}, C::Repair, {"a.plt"}, {.attenuation = "-3"}},
      {{"repair", "a.plt", "--attenuation", "10,5", "b.plt"},
       C::Repair,
       {"a.plt", "b.plt"},
       {.attenuation = "10,5"}},
      {{"repair", "--picture", "svg", "a.plt"},
       C::Repair,
       {"a.plt"},
       {.picture = true, .format = F::Svg}},
      // Format names in any case, as Windows users write endings.
      {{"repair", "--picture", "PNG", "a.plt"}, C::Repair, {"a.plt"}, {.picture = true}},
      {{"render", "--format=Svg", "a.plt"}, C::Render, {"a.plt"}, {.format = F::Svg}},
      {{"render", "--format", "PDF", "a.plt"}, C::Render, {"a.plt"}, {.format = F::Pdf}},
      // Spaces around the number, a sign, and the largest magnitudes below the bound.
      {{"repair", "--attenuation", " 10 ", "a.plt"}, C::Repair, {"a.plt"}, {.attenuation = " 10 "}},
      {{"repair", "--attenuation=+5", "a.plt"}, C::Repair, {"a.plt"}, {.attenuation = "+5"}},
      {{"repair", "--attenuation", "999.99", "a.plt"},
       C::Repair,
       {"a.plt"},
       {.attenuation = "999.99"}},
      {{"repair", "--attenuation", "-999,9", "a.plt"},
       C::Repair,
       {"a.plt"},
       {.attenuation = "-999,9"}},
      {{"repair", "--picture=pdf", "--attenuation", "0", "a.plt"},
       C::Repair,
       {"a.plt"},
       {.attenuation = "0", .picture = true, .format = F::Pdf}},
      {{"repair", "--", "-a.plt", "--attenuation", "--help"},
       C::Repair,
       {"-a.plt", "--attenuation", "--help"}},
      {{"repair", "a.plt", "--", "--"}, C::Repair, {"a.plt", "--"}},
      // A lone "-" is a name, as POSIX has it: standard input.
      {{"repair", "-", "-o", "x.plt"}, C::Repair, {"-"}, {.output = {"", "x.plt"}}},
      {{"repair", "repair"}, C::Repair, {"repair"}},
      {{"render", "a.plt"}, C::Render, {"a.plt"}},
      {{"render", "--format", "pdf", "--width", "16", "a.plt"},
       C::Render,
       {"a.plt"},
       {.format = F::Pdf, .width = 16}},
      {{"render", "--width=10000", "--format=svg", "a.plt"},
       C::Render,
       {"a.plt"},
       {.format = F::Svg, .width = 10000}},
      {{"render", "--width", "00800", "a.plt"}, C::Render, {"a.plt"}, {.width = 800}},
      {{"render", "--", "-x.plt"}, C::Render, {"-x.plt"}},
      {{"render", "--page", "a3", "a.plt"}, C::Render, {"a.plt"}, {.page = PlotterPage::A3}},
      {{"render", "--page=b", "a.plt"}, C::Render, {"a.plt"}, {.page = PlotterPage::B}},
      // Sheet names in any case, as the format names.
      {{"render", "--page", "A3", "a.plt"}, C::Render, {"a.plt"}, {.page = PlotterPage::A3}},
      {{"repair", "--picture", "svg", "--page", "a", "a.plt"},
       C::Repair,
       {"a.plt"},
       {.picture = true, .format = F::Svg, .page = PlotterPage::A}},
      {{"repair", "a.plt", "--page=a4", "--picture", "png"},
       C::Repair,
       {"a.plt"},
       {.picture = true, .page = PlotterPage::A4}},
      // Every picture option goes with repair --picture, wherever it stands.
      {{"repair", "--width", "800", "a.plt", "--picture=svg"},
       C::Repair,
       {"a.plt"},
       {.picture = true, .format = F::Svg, .width = 800}},
      // A first word that is no command is the first plot of a repair, and options are
      // read wherever they stand: before, between and after the files.
      {{"dropped.plt"}, C::Repair, {"dropped.plt"}},
      {{"trace.plt", "--attenuation", "10"}, C::Repair, {"trace.plt"}, {.attenuation = "10"}},
      {{"dropped.plt", "--attenuation", "10", "other.plt"},
       C::Repair,
       {"dropped.plt", "other.plt"},
       {.attenuation = "10"}},
      {{"--attenuation", "10", "dropped.plt"}, C::Repair, {"dropped.plt"}, {.attenuation = "10"}},
      {{"--attenuation", "10", "repair", "a.plt"}, C::Repair, {"a.plt"}, {.attenuation = "10"}},
      {{"--format", "svg", "render", "a.plt"}, C::Render, {"a.plt"}, {.format = F::Svg}},
      {{"a.plt", "--picture", "pdf", "b.plt", "--attenuation=1"},
       C::Repair,
       {"a.plt", "b.plt"},
       {.attenuation = "1", .picture = true, .format = F::Pdf}},
      // A mistyped command is a file, which then cannot be opened.
      {{"repiar", "a.plt"}, C::Repair, {"repiar", "a.plt"}},
      {{"Repair", "a.plt"}, C::Repair, {"Repair", "a.plt"}},
      // Only the first word names a command, and only before "--".
      {{"a.plt", "render"}, C::Repair, {"a.plt", "render"}},
      {{"--", "render", "a.plt"}, C::Repair, {"render", "a.plt"}},
      {{"--", "-a.plt"}, C::Repair, {"-a.plt"}},
      {{"render", "--", "render"}, C::Render, {"render"}},
      {{"-", "-o", "-"}, C::Repair, {"-"}, {.output = {"", "-"}}},
  };
  for (const Accepted& row : cases) {
    // Goes out with every failed check, since the line number of the loop is the same for all rows
    // and would not tell which one failed.
    const std::string shown = ::testing::PrintToString(row.arguments);
    const ParsedArguments parsed = ParseArguments(row.arguments);
    // An ASSERT, so the first row that is refused ends the whole test: its request would hold
    // defaults, and the checks below would only add noise. The error text is printed to say why it
    // was refused.
    ASSERT_TRUE(parsed.usable) << shown << ": " << parsed.error;
    // A usable result must not carry an error as well, so callers may go by either.
    EXPECT_EQ(parsed.error, "") << shown;
    const CliRequest& request = parsed.request;
    EXPECT_EQ(request.command, row.command) << shown;
    // Compares the order too: files stay in the order typed, even with options between them.
    EXPECT_EQ(request.files, row.files) << shown;
    const Asked& asked = row.asked;
    // Follows from the option being given, not from its value, so "0" counts as asked for.
    EXPECT_EQ(request.settings.correct_levels, !asked.attenuation.empty()) << shown;
    // No row of this table gives --keep-markers, so the flag must stand at its default, also where
    // the levels are not corrected at all.
    EXPECT_TRUE(request.settings.correct_markers) << shown;
    // The text is kept as typed, not normalised: " 10 " keeps its spaces and "-999,9" its comma.
    // Whoever reads the number later has to accept the same forms.
    EXPECT_EQ(request.settings.attenuation_text,
              asked.attenuation.empty() ? "0.0" : asked.attenuation)
        << shown;
    // Set by --picture alone. A render with --format goes through the same branch of Apply, but
    // must leave this false.
    EXPECT_EQ(request.picture, asked.picture) << shown;
    EXPECT_EQ(request.format, asked.format) << shown;
    EXPECT_EQ(request.width, asked.width) << shown;
    // Fitted stands for no --page given; there is no sheet name on the command line that the rows
    // use to ask for it.
    EXPECT_EQ(request.page, asked.page) << shown;
    // In the row "--output-dir=-" the "-" is a folder of that name. It means standard output only
    // as the value of -o.
    EXPECT_EQ(request.output.folder, asked.output.folder) << shown;
    EXPECT_EQ(request.output.file, asked.output.file) << shown;
  }
}

TEST(ArgumentsTest, QuietWhereverItStands) {
  // The type is spelt out for each list, because a range-based for cannot deduce one from bare
  // nested braces. The last list has the switch share a word with -o, which must neither swallow
  // it nor be swallowed.
  for (const Args& arguments : {Args{"-q", "a.plt"}, Args{"a.plt", "--quiet"},
                                Args{"render", "a.plt", "-q"}, Args{"-qo", "x.plt", "a.plt"}}) {
    const ParsedArguments parsed = ParseArguments(arguments);
    ASSERT_TRUE(parsed.usable) << parsed.error;
    EXPECT_TRUE(parsed.request.quiet);
  }
  // Shows that the default is off, without which the loop above would pass even if the switch did
  // nothing.
  EXPECT_FALSE(ParseArguments({"a.plt"}).request.quiet);
}

// Every option has a name, its commands and a line in --help, and no two share a name or
// a letter, so the table can serve a further command as it stands.
TEST(ArgumentsTest, EveryOptionStandsInTheHelp) {
  // Built once and searched for every option below; OptionHelp and CliOptions draw on the same
  // rows.
  const std::string help = OptionHelp();
  std::set<std::string> names;
  std::set<char> letters;
  for (const CliOption& option : CliOptions()) {
    // A std::string copy, because the name is joined to others with + below, which a string_view
    // does not offer with std::string.
    const std::string name(option.name);
    // The dashes are part of the name: for "--width=800" the parser looks up "--width" as spelt,
    // so an entry without them could never be found.
    EXPECT_TRUE(name.starts_with("--")) << name;
    // insert reports false for a name already there. The lookup returns the first match, so a
    // second option of the same name would be listed in the help but never reached.
    EXPECT_TRUE(names.insert(name).second) << name;
    // 0 means the option has no letter. Several options have none, so they must stay out of the
    // set or they would count as duplicates.
    if (option.letter != 0) {
      EXPECT_TRUE(letters.insert(option.letter).second) << name;
      // The form that OptionHelp lays out, as "-o, --output": this ties the letter to its own name
      // and not just to some place in the text.
      EXPECT_NE(help.find(std::string("-") + option.letter + ", " + name), std::string::npos)
          << name;
    }
    EXPECT_NE(help.find(name), std::string::npos) << name;
    // With no command bit set, ParseArguments would refuse the option under each command as
    // belonging to another.
    EXPECT_NE(option.commands, 0u) << name;
    // OptionHelp ends a line only when it has written some help text, so an option without any
    // would run into the next one.
    EXPECT_FALSE(option.help.empty()) << name;
  }
  // The loop would also pass on an empty table; these three lookups make sure that it went through
  // real entries.
  EXPECT_TRUE(names.contains("--output"));
  EXPECT_TRUE(names.contains("--output-dir"));
  EXPECT_TRUE(letters.contains('q'));
}

// One command line that must be refused, with the whole message expected. The comparison is exact,
// so rewording a message in the parser means changing its rows here.
struct Refused {
  Args arguments;
  std::string error;
};

// Where several things could be wrong, the first check in ParseArguments speaks: errors of
// splitting, then each option in the order typed (does it belong to the command, is its value
// good), then missing files, then options that do not fit together, and last an output name at
// odds with --format.
TEST(ArgumentsTest, RefusesEveryUsageError) {
  // The common ending of these messages, kept as a std::string so that a quoted literal can be
  // joined to it with +. What the user typed is written out in each row.
  const std::string kNoNumber =
      " is no number of dB below 1000 (digits, with an optional sign and decimal part: 10, -3.5, "
      "10,5)";
  // The bounds are literal, while the parser prints its constants: moving a bound there has to be
  // answered here and in the help text.
  const std::string kNoWidth = " is no whole number from 16 to 10000";
  // A well-formed number that is too big gets this answer, not the one about its form. 999.99999
  // is expected to count as too big, though 999.99 is taken in the table above.
  const std::string kTooLarge = " must be below 1000 dB";
  // A few rows need tracing. In "-o- -q-o" the first word gives -o the value "-"; in the second, q
  // is a switch and the "-" after it is unknown, so the whole word is shown. "-\x1b[2J" holds an
  // escape character, which the message shows as \033, its octal form. The width of twenty nines
  // is held at 10001 after every digit, since 10001 * 10 + 9 is cut back to 10001, and so ends
  // above the bound without overflowing. Bad values are quoted as typed: "PNGS", not the
  // lower-case copy that was compared.
  const std::vector<Refused> cases = {
      {{}, "no files given"},
      {{"--attenuation", "10"}, "no files given"},
      {{"--"}, "no files given"},
      {{"repair"}, "no files given"},
      {{"render", "--"}, "no files given"},
      {{"repair", "--attenuation", "10"}, "no files given"},
      {{"repair", "a.plt", "--attenuation"}, "\"--attenuation\" needs a value"},
      {{"repair", "a.plt", "--picture"}, "\"--picture\" needs a value"},
      {{"render", "a.plt", "--width"}, "\"--width\" needs a value"},
      {{"render", "a.plt", "--format"}, "\"--format\" needs a value"},
      {{"repair", "--frobnicate", "a.plt"}, "unknown option \"--frobnicate\""},
      {{"repair", "-x", "a.plt"}, "unknown option \"-x\""},
      {{"repair", "-\x1b[2J", "a.plt"}, "unknown option '-'$'\\033''[2J'"},
      {{"a.plt", "--a\nb"}, "unknown option '--a'$'\\n''b'"},
      // Wherever an unknown option stands, no file is touched.
      {{"a.plt", "b.plt", "--frobnicate"}, "unknown option \"--frobnicate\""},
      {{"trace.plt", "--attenuaton", "10"}, "unknown option \"--attenuaton\""},
      {{"-qx", "a.plt"}, "unknown option \"-x\""},
      // Never "--", which is the end of options and no unknown one.
      {{"--=x", "a.plt"}, "unknown option \"--=x\""},
      {{"a.plt", "-q-"}, "unknown option \"-q-\""},
      {{"a.plt", "-o-", "-q-o"}, "unknown option \"-q-o\""},
      {{"a.plt", "-o"}, "\"-o\" needs a value"},
      {{"a.plt", "--quiet=yes"}, "\"--quiet\" takes no value"},
      // An option of another command.
      {{"repair", "--format", "png", "a.plt"},
       "\"--format\" is an option of render and trace, not of repair"},
      {{"a.plt", "--format=svg"}, "\"--format\" is an option of render and trace, not of repair"},
      {{"render", "--attenuation", "10", "a.plt"},
       "\"--attenuation\" is an option of repair and trace, not of render"},
      {{"render", "--picture", "png", "a.plt"},
       "\"--picture\" is an option of repair, not of render"},
      {{"render", "a.plt", "--keep-markers"},
       "\"--keep-markers\" is an option of repair, not of render"},
      // An option that would change nothing.
      {{"repair", "--keep-markers", "a.plt"},
       "\"--keep-markers\" changes nothing without \"--attenuation\""},
      {{"a.plt", "--keep-markers"}, "\"--keep-markers\" changes nothing without \"--attenuation\""},
      {{"repair", "--width=800", "a.plt"},
       "\"--width\" changes nothing in a repair without \"--picture\""},
      {{"repair", "a.plt", "--page", "a3"},
       "\"--page\" changes nothing in a repair without \"--picture\""},
      {{"repair", "--background", "black", "a.plt"},
       "\"--background\" changes nothing in a repair without \"--picture\""},
      {{"a.plt", "--pens", "2=#ff0000"},
       "\"--pens\" changes nothing in a repair without \"--picture\""},
      // Outputs that cannot be placed as asked.
      {{"a.plt", "b.plt", "-o", "x.plt"},
       "\"-o\" names the output of one file, but 2 files are given (\"--output-dir\" takes many)"},
      {{"render", "--output=x.png", "a.plt", "b.plt", "c.plt"},
       "\"--output\" names the output of one file, but 3 files are given (\"--output-dir\" takes "
       "many)"},
      {{"a.plt", "-o", "x.plt", "--output-dir", "out"},
       "\"-o\" and \"--output-dir\" cannot go together"},
      {{"a.plt", "-o", ""}, "\"-o\" needs a file name, not \"\""},
      {{"a.plt", "--output-dir="}, "\"--output-dir\" needs a folder, not \"\""},
      {{"a.plt", "--picture", "png", "-o", "-"},
       "\"-o -\" writes one output to standard output, and \"--picture\" makes two"},
      {{"-"},
       "standard input (\"-\") has no folder for its output: name one with \"-o FILE\" or "
       "\"--output-dir DIR\""},
      {{"render", "a.plt", "-"},
       "standard input (\"-\") has no folder for its output: name one with \"-o FILE\" or "
       "\"--output-dir DIR\""},
      {{"-", "--output-dir", "out", "-"}, "standard input (\"-\") can be read once only"},
      {{"render", "a.plt", "-o", "a.svg", "--format", "png"},
       "the output \"a.svg\" ends in .svg, but \"--format\" asks for png"},
      {{"repair", "--picture", "gif", "a.plt"}, "\"--picture\" takes png, svg or pdf, not \"gif\""},
      {{"repair", "--picture", "PNGS", "a.plt"},
       "\"--picture\" takes png, svg or pdf, not \"PNGS\""},
      {{"render", "--format", "p\xc3\x9f", "a.plt"},
       "\"--format\" takes png, svg or pdf, not \"p\xc3\x9f\""},
      {{"render", "--format=", "a.plt"}, "\"--format\" takes png, svg or pdf, not \"\""},
      {{"render", "--page=a0", "a.plt"}, "\"--page\" takes a4, a3, a or b, not \"a0\""},
      {{"render", "a.plt", "--page"}, "\"--page\" needs a value"},
      {{"repair", "--attenuation", "abc", "a.plt"}, "the attenuation \"abc\"" + kNoNumber},
      {{"repair", "--attenuation=", "a.plt"}, "the attenuation \"\"" + kNoNumber},
      {{"repair", "--attenuation", "10dB", "a.plt"}, "the attenuation \"10dB\"" + kNoNumber},
      {{"repair", "--attenuation=10=5", "a.plt"}, "the attenuation \"10=5\"" + kNoNumber},
      {{"repair", "--attenuation", "10.5.3", "a.plt"}, "the attenuation \"10.5.3\"" + kNoNumber},
      {{"repair", "--attenuation", "10;5", "a.plt"}, "the attenuation \"10;5\"" + kNoNumber},
      {{"repair", "--attenuation", "1 0", "a.plt"}, "the attenuation \"1 0\"" + kNoNumber},
      {{"repair", "--attenuation", "- 5", "a.plt"}, "the attenuation \"- 5\"" + kNoNumber},
      {{"repair", "--attenuation", "1000", "a.plt"}, "the attenuation \"1000\"" + kTooLarge},
      {{"repair", "--attenuation", "-1000,0", "a.plt"}, "the attenuation \"-1000,0\"" + kTooLarge},
      {{"repair", "--attenuation", "99999999999999999999", "a.plt"},
       "the attenuation \"99999999999999999999\"" + kTooLarge},
      {{"repair", "--attenuation", "999.99999", "a.plt"},
       "the attenuation \"999.99999\"" + kTooLarge},
      {{"render", "--width", "15", "a.plt"}, "the width \"15\"" + kNoWidth},
      {{"render", "--width", "10001", "a.plt"}, "the width \"10001\"" + kNoWidth},
      {{"render", "--width", "0", "a.plt"}, "the width \"0\"" + kNoWidth},
      {{"render", "--width", "-800", "a.plt"}, "the width \"-800\"" + kNoWidth},
      {{"render", "--width", "+800", "a.plt"}, "the width \"+800\"" + kNoWidth},
      {{"render", "--width", "800px", "a.plt"}, "the width \"800px\"" + kNoWidth},
      {{"render", "--width", "1e3", "a.plt"}, "the width \"1e3\"" + kNoWidth},
      {{"render", "--width", "", "a.plt"}, "the width \"\"" + kNoWidth},
      {{"render", "--width", "99999999999999999999", "a.plt"},
       "the width \"99999999999999999999\"" + kNoWidth},
      {{"render", "--background", "grey", "a.plt"},
       "\"--background\" takes white or black, not \"grey\""},
      {{"repair", "--background=", "a.plt", "--picture=png"},
       "\"--background\" takes white or black, not \"\""},
      {{"render", "a.plt", "--pens"}, "\"--pens\" needs a value"},
  };
  for (const Refused& row : cases) {
    const std::string shown = ::testing::PrintToString(row.arguments);
    const ParsedArguments parsed = ParseArguments(row.arguments);
    // Not an ASSERT as in the accepted rows: the error can be compared either way, so one wrong
    // row does not hide the rest.
    EXPECT_FALSE(parsed.usable) << shown;
    EXPECT_EQ(parsed.error, row.error) << shown;
  }
}

// The colours go with render and with repair --picture alike; a bad pen list is refused
// whole, in words that show the form.
TEST(ArgumentsTest, ColoursForEitherPicture) {
  struct Case {
    Args arguments;
    PictureBackground background;
    // Numbers only; that the colours are read correctly is checked once, after the loop.
    std::vector<int> pens;  // the pens set, in order
  };
  // In "--pens=1=#ffffff" only the first "=" parts name from value, leaving "1=#ffffff" for the
  // pen list, which needs its own "=". The repair rows put the colours before and after --picture,
  // as the need for it is judged once all options have been read.
  const std::vector<Case> cases = {
      {{"render", "a.plt"}, PictureBackground::White, {}},
      {{"render", "--background", "black", "a.plt"}, PictureBackground::Black, {}},
      {{"repair", "--background=Black", "a.plt", "--picture", "png"}, PictureBackground::Black, {}},
      {{"repair", "--picture", "png", "--background=white", "a.plt"}, PictureBackground::White, {}},
      {{"repair", "--pens", "2=#C00000,12=#00ff00", "--picture=pdf", "a.plt"},
       PictureBackground::White,
       {2, 12}},
      {{"render", "--pens=1=#ffffff", "--background", "black", "a.plt"},
       PictureBackground::Black,
       {1}},
  };
  for (const Case& c : cases) {
    const std::string shown = ::testing::PrintToString(c.arguments);
    const ParsedArguments parsed = ParseArguments(c.arguments);
    ASSERT_TRUE(parsed.usable) << shown << ": " << parsed.error;
    EXPECT_EQ(parsed.request.background, c.background) << shown;
    // Reduces the settings to their pen numbers, in the order of the list, so that a row can state
    // them briefly.
    std::vector<int> pens;
    for (const PenSetting& setting : parsed.request.pens) pens.push_back(setting.pen);
    EXPECT_EQ(pens, c.pens) << shown;
  }
  // Red, green and blue all differ, so channels read in the wrong order would show; the capital C
  // checks that hexadecimal digits may be upper case.
  const ParsedArguments red = ParseArguments({"render", "--pens", "2=#C00001", "a.plt"});
  // Must stop the test on failure: a refused command line leaves no pens, and the next line reads
  // the first one.
  ASSERT_EQ(red.request.pens.size(), 1u);
  // The parentheses around Rgb keep the macro from taking the commas between the braces as further
  // arguments.
  EXPECT_EQ(red.request.pens[0].color, (Rgb{0xc0, 0x00, 0x01}));

  // The 255 is printed from kMostPens by the parser; here it is written out, next to 256 as the
  // first number refused below.
  const std::string kForm =
      " are no list of pen colours (1=#000000,2=#c00000: a pen from 1 to 255, \"=#\" and six "
      "hexadecimal digits)";
  // Each breaks the form in one place: too few or too many digits, a pen out of range, a missing
  // "#", a stray comma at either end, a wrong separator, a space. "1=#000000," shows that a good
  // first entry does not save the list.
  for (const char* bad : {"", "1=#00000", "1=#0000000", "0=#000000", "256=#000000", "1=000000",
                          "1=#00000g", "1=#000000,", ",1=#000000", "x=#000000",
                          "1=#000000;2=#ffffff", "1 =#000000", "0001=#000000"}) {
    const ParsedArguments parsed = ParseArguments({"render", "--pens", bad, "a.plt"});
    EXPECT_FALSE(parsed.usable) << bad;
    EXPECT_EQ(parsed.error, "the pens \"" + std::string(bad) + "\"" + kForm) << bad;
  }
}

// The one switch, which only the repair knows; without it the markers go with the levels.
TEST(ArgumentsTest, KeepMarkersIsASwitchOfTheRepair) {
  // --keep-markers stands before the --attenuation it depends on. This must work, because
  // CheckTogether runs only after every option has been applied.
  const ParsedArguments kept =
      ParseArguments({"repair", "a.plt", "--keep-markers", "--attenuation", "10"});
  ASSERT_TRUE(kept.usable) << kept.error;
  // Two separate flags: the switch clears the markers' one and leaves the correction of the levels
  // on.
  EXPECT_TRUE(kept.request.settings.correct_levels);
  EXPECT_FALSE(kept.request.settings.correct_markers);
  EXPECT_EQ(kept.request.files, Args{"a.plt"});
  const ParsedArguments corrected = ParseArguments({"repair", "--attenuation", "10", "a.plt"});
  ASSERT_TRUE(corrected.usable) << corrected.error;
  EXPECT_TRUE(corrected.request.settings.correct_markers);
  // Refused at different stages: a value on a switch while the words are split, before any command
  // is known, and the wrong command afterwards, when the option's bits are compared with it.
  const std::vector<Refused> refused = {
      {{"repair", "--keep-markers=yes", "a.plt"}, "\"--keep-markers\" takes no value"},
      {{"render", "--keep-markers", "a.plt"},
       "\"--keep-markers\" is an option of repair, not of render"},
  };
  for (const Refused& row : refused) {
    const ParsedArguments parsed = ParseArguments(row.arguments);
    EXPECT_FALSE(parsed.usable);
    EXPECT_EQ(parsed.error, row.error);
  }
}

// trace takes the levels' correction as the repair does, its own formats under --format,
// and the outputs' places as every command that writes; nothing of the pictures.
TEST(ArgumentsTest, TraceTakesItsOwnFormatsAndThePlacesOfEveryOutput) {
  struct Case {
    Args arguments;
    // Left empty to mark a row in which "trace" is not taken as the command; the loop then checks
    // the command alone.
    Args files;
    TraceFormat format = TraceFormat::Csv;
    std::string attenuation_text = "";  // empty: the levels as printed
    OutputPlace output = {};
  };
  // "--format=JSON trace a.plt" has the option before the command. It is still read as a table's
  // format, because values are applied only once the command is known. In "trace -- trace" the
  // first word stands before the "--" and names the command, and the second is a file.
  const std::vector<Case> cases = {
      {{"trace", "a.plt"}, {"a.plt"}},
      {{"trace", "a.plt", "b.plt", "--format", "json"}, {"a.plt", "b.plt"}, TraceFormat::Json},
      {{"--format=JSON", "trace", "a.plt"}, {"a.plt"}, TraceFormat::Json},
      {{"trace", "--format", "Csv", "a.plt"}, {"a.plt"}},
      {{"trace", "a.plt", "--attenuation", "10,5"}, {"a.plt"}, TraceFormat::Csv, "10,5"},
      {{"-q", "trace", "--attenuation=-3.5", "a.plt", "--format=json"},
       {"a.plt"},
       TraceFormat::Json,
       "-3.5"},
      {{"trace", "a.plt", "--output-dir", "out"}, {"a.plt"}, TraceFormat::Csv, "", {"out", ""}},
      {{"trace", "-", "-o", "-"}, {"-"}, TraceFormat::Csv, "", {"", "-"}},
      {{"trace", "-", "-o", "-", "--format", "json"}, {"-"}, TraceFormat::Json, "", {"", "-"}},
      // The name's ending chooses where --format does not, as for a picture.
      {{"trace", "a.plt", "-o", "table.JSON"},
       {"a.plt"},
       TraceFormat::Json,
       "",
       {"", "table.JSON"}},
      {{"trace", "a.plt", "-o", "table.csv"}, {"a.plt"}, TraceFormat::Csv, "", {"", "table.csv"}},
      {{"trace", "a.plt", "-o", "table", "--format=json"},
       {"a.plt"},
       TraceFormat::Json,
       "",
       {"", "table"}},
      // A picture's ending says nothing of a table.
      {{"trace", "a.plt", "-o", "table.png"}, {"a.plt"}, TraceFormat::Csv, "", {"", "table.png"}},
      {{"trace", "--", "trace"}, {"trace"}},
      // Only the first word names a command.
      {{"a.plt", "trace"}, {}},
  };
  for (const Case& row : cases) {
    const std::string shown = ::testing::PrintToString(row.arguments);
    const ParsedArguments parsed = ParseArguments(row.arguments);
    ASSERT_TRUE(parsed.usable) << shown << ": " << parsed.error;
    const CliRequest& request = parsed.request;
    // In "a.plt trace" the first word names no command, so this is a repair of two files. The
    // expectations below are for trace and would fail, hence the continue.
    if (row.files.empty()) {
      EXPECT_EQ(request.command, CliCommand::Repair) << shown;
      continue;
    }
    EXPECT_EQ(request.command, CliCommand::Trace) << shown;
    EXPECT_EQ(request.files, row.files) << shown;
    EXPECT_EQ(request.trace_format, row.format) << shown;
    EXPECT_EQ(request.settings.correct_levels, !row.attenuation_text.empty()) << shown;
    // Without the option the text is left unchecked here; its default is covered by the table of
    // accepted command lines.
    if (!row.attenuation_text.empty()) {
      EXPECT_EQ(request.settings.attenuation_text, row.attenuation_text) << shown;
    }
    // A picture's format is not a table's: render's default stays.
    EXPECT_EQ(request.format, PictureFormat::Png) << shown;
    // Folder and file are compared in every row, so one that sets the file also proves that the
    // folder stayed empty.
    EXPECT_EQ(request.output.folder, row.output.folder) << shown;
    EXPECT_EQ(request.output.file, row.output.file) << shown;
  }

  // The same ending as for a repair, since both commands read --attenuation through one branch of
  // Apply.
  const std::string kNoNumber =
      " is no number of dB below 1000 (digits, with an optional sign and decimal part: 10, -3.5, "
      "10,5)";
  // --format has one name and two sets of values, so "png" is refused for trace and "csv" for
  // render, each with its own list. For "x.JSON" the ending is matched in any case: the message
  // quotes the name as typed but gives the ending as .json. The lists of commands follow the order
  // of the command table, hence "repair and render" for --width.
  const std::vector<Refused> refused = {
      {{"trace"}, "no files given"},
      {{"trace", "--format", "json"}, "no files given"},
      {{"trace", "--format", "png", "a.plt"}, "\"--format\" takes csv or json, not \"png\""},
      {{"trace", "--format=", "a.plt"}, "\"--format\" takes csv or json, not \"\""},
      {{"trace", "--format", "tsv", "a.plt"}, "\"--format\" takes csv or json, not \"tsv\""},
      {{"render", "--format", "csv", "a.plt"}, "\"--format\" takes png, svg or pdf, not \"csv\""},
      {{"trace", "a.plt", "--format"}, "\"--format\" needs a value"},
      {{"trace", "--attenuation", "1000", "a.plt"},
       "the attenuation \"1000\" must be below 1000 dB"},
      {{"trace", "--attenuation", "999.99999", "a.plt"},
       "the attenuation \"999.99999\" must be below 1000 dB"},
      {{"trace", "--attenuation", "10dB", "a.plt"}, "the attenuation \"10dB\"" + kNoNumber},
      {{"trace", "a.plt", "--attenuation"}, "\"--attenuation\" needs a value"},
      {{"trace", "--keep-markers", "a.plt"},
       "\"--keep-markers\" is an option of repair, not of trace"},
      {{"trace", "--picture", "png", "a.plt"},
       "\"--picture\" is an option of repair, not of trace"},
      {{"trace", "a.plt", "--width", "800"},
       "\"--width\" is an option of repair and render, not of trace"},
      {{"trace", "--pens", "2=#ff0000", "a.plt"},
       "\"--pens\" is an option of repair and render, not of trace"},
      {{"trace", "a.plt", "b.plt", "-o", "x.csv"},
       "\"-o\" names the output of one file, but 2 files are given (\"--output-dir\" takes many)"},
      {{"trace", "a.plt", "-o", "x.csv", "--output-dir", "out"},
       "\"-o\" and \"--output-dir\" cannot go together"},
      {{"trace", "-"},
       "standard input (\"-\") has no folder for its output: name one with \"-o FILE\" or "
       "\"--output-dir DIR\""},
      {{"trace", "-", "--output-dir", "out", "-"}, "standard input (\"-\") can be read once only"},
      {{"trace", "a.plt", "-o", "x.csv", "--format", "json"},
       "the output \"x.csv\" ends in .csv, but \"--format\" asks for json"},
      {{"trace", "a.plt", "-o", "x.JSON", "--format", "csv"},
       "the output \"x.JSON\" ends in .json, but \"--format\" asks for csv"},
  };
  for (const Refused& row : refused) {
    const std::string shown = ::testing::PrintToString(row.arguments);
    const ParsedArguments parsed = ParseArguments(row.arguments);
    // As in the other tables of refusals, both the flag and the text are checked, since a caller
    // may look at usable alone.
    EXPECT_FALSE(parsed.usable) << shown;
    EXPECT_EQ(parsed.error, row.error) << shown;
  }
}

}  // namespace
}  // namespace kurvolin
