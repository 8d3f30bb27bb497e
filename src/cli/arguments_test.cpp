#include "cli/arguments.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kurvolin {
namespace {

using Args = std::vector<std::string>;

// Stands in for the disk: these names are existing files, the subcommands among them.
bool KnownFile(const std::string& name) {
  return name == "dropped.plt" || name == "repair" || name == "other.plt";
}

struct Accepted {
  Args arguments;
  CliCommand command;
  Args files;
  bool correct_levels = false;
  std::string attenuation_text = "0.0";
  bool picture = false;
  PictureFormat format = PictureFormat::Png;
  int width = 1600;
  PlotterPage page = PlotterPage::Fitted;
};

TEST(ArgumentsTest, AcceptsWhatEachSubcommandTakes) {
  using C = CliCommand;
  using F = PictureFormat;
  const std::vector<Accepted> cases = {
      {{"--help"}, C::Help, {}},
      {{"-h"}, C::Help, {}},
      {{"repair", "--help"}, C::Help, {}},
      // Help wins over anything wrong beside it.
      {{"render", "--width", "x", "--frobnicate", "--help"}, C::Help, {}},
      {{"--version"}, C::Version, {}},
      {{"repair", "a.plt"}, C::Repair, {"a.plt"}},
      {{"repair", "--attenuation", "10", "a.plt", "b.plt"},
       C::Repair,
       {"a.plt", "b.plt"},
       true,
       "10"},
      {{"repair", "--attenuation=-3.5", "a.plt"}, C::Repair, {"a.plt"}, true, "-3.5"},
      // A value is the next argument even when it begins with "-".
      {{"repair", "--attenuation", "-3", "a.plt"}, C::Repair, {"a.plt"}, true, "-3"},
      {{"repair", "a.plt", "--attenuation", "10,5", "b.plt"},
       C::Repair,
       {"a.plt", "b.plt"},
       true,
       "10,5"},
      {{"repair", "--picture", "svg", "a.plt"}, C::Repair, {"a.plt"}, false, "0.0", true, F::Svg},
      // Format names in any case, as Windows users write endings.
      {{"repair", "--picture", "PNG", "a.plt"}, C::Repair, {"a.plt"}, false, "0.0", true, F::Png},
      {{"render", "--format=Svg", "a.plt"}, C::Render, {"a.plt"}, false, "0.0", false, F::Svg},
      {{"render", "--format", "PDF", "a.plt"}, C::Render, {"a.plt"}, false, "0.0", false, F::Pdf},
      // Spaces around the number, a sign, and the largest magnitudes below the bound.
      {{"repair", "--attenuation", " 10 ", "a.plt"}, C::Repair, {"a.plt"}, true, " 10 "},
      {{"repair", "--attenuation=+5", "a.plt"}, C::Repair, {"a.plt"}, true, "+5"},
      {{"repair", "--attenuation", "999.99", "a.plt"}, C::Repair, {"a.plt"}, true, "999.99"},
      {{"repair", "--attenuation", "-999,9", "a.plt"}, C::Repair, {"a.plt"}, true, "-999,9"},
      {{"repair", "--picture=pdf", "--attenuation", "0", "a.plt"},
       C::Repair,
       {"a.plt"},
       true,
       "0",
       true,
       F::Pdf},
      {{"repair", "--", "-a.plt", "--attenuation", "--help"},
       C::Repair,
       {"-a.plt", "--attenuation", "--help"}},
      {{"repair", "a.plt", "--", "--"}, C::Repair, {"a.plt", "--"}},
      // A lone "-" is a name, as POSIX has it.
      {{"repair", "-"}, C::Repair, {"-"}},
      {{"repair", "repair"}, C::Repair, {"repair"}},
      {{"render", "a.plt"}, C::Render, {"a.plt"}},
      {{"render", "--format", "pdf", "--width", "16", "a.plt"},
       C::Render,
       {"a.plt"},
       false,
       "0.0",
       false,
       F::Pdf,
       16},
      {{"render", "--width=10000", "--format=svg", "a.plt"},
       C::Render,
       {"a.plt"},
       false,
       "0.0",
       false,
       F::Svg,
       10000},
      {{"render", "--width", "00800", "a.plt"},
       C::Render,
       {"a.plt"},
       false,
       "0.0",
       false,
       F::Png,
       800},
      {{"render", "--", "-x.plt"}, C::Render, {"-x.plt"}},
      {{"render", "--page", "a3", "a.plt"},
       C::Render,
       {"a.plt"},
       0,
       "0.0",
       false,
       F::Png,
       1600,
       PlotterPage::A3},
      {{"render", "--page=b", "a.plt"},
       C::Render,
       {"a.plt"},
       0,
       "0.0",
       false,
       F::Png,
       1600,
       PlotterPage::B},
      // Sheet names in any case, as the format names.
      {{"render", "--page", "A3", "a.plt"},
       C::Render,
       {"a.plt"},
       0,
       "0.0",
       false,
       F::Png,
       1600,
       PlotterPage::A3},
      {{"repair", "--picture", "svg", "--page", "a", "a.plt"},
       C::Repair,
       {"a.plt"},
       0,
       "0.0",
       true,
       F::Svg,
       1600,
       PlotterPage::A},
      {{"repair", "a.plt", "--page=a4"},
       C::Repair,
       {"a.plt"},
       0,
       "0.0",
       false,
       F::Png,
       1600,
       PlotterPage::A4},
      // Dropped onto the program: every argument is a plot, none an option.
      {{"dropped.plt"}, C::Repair, {"dropped.plt"}},
      {{"dropped.plt", "--attenuation", "10", "other.plt"},
       C::Repair,
       {"dropped.plt", "--attenuation", "10", "other.plt"}},
  };
  for (const Accepted& row : cases) {
    const std::string shown = ::testing::PrintToString(row.arguments);
    const ParsedArguments parsed = ParseArguments(row.arguments, KnownFile);
    ASSERT_TRUE(parsed.usable) << shown << ": " << parsed.error;
    EXPECT_EQ(parsed.error, "") << shown;
    const CliRequest& request = parsed.request;
    EXPECT_EQ(request.command, row.command) << shown;
    EXPECT_EQ(request.files, row.files) << shown;
    EXPECT_EQ(request.settings.correct_levels, row.correct_levels) << shown;
    EXPECT_TRUE(request.settings.correct_markers) << shown;
    EXPECT_EQ(request.settings.attenuation_text, row.attenuation_text) << shown;
    EXPECT_EQ(request.picture, row.picture) << shown;
    EXPECT_EQ(request.format, row.format) << shown;
    EXPECT_EQ(request.width, row.width) << shown;
    EXPECT_EQ(request.page, row.page) << shown;
  }
}

struct Refused {
  Args arguments;
  std::string error;
};

TEST(ArgumentsTest, RefusesEveryUsageError) {
  const std::string kNoNumber =
      " is no number of dB below 1000 (digits, with an optional sign and decimal part: 10, -3.5, "
      "10,5)";
  const std::string kNoWidth = " is no whole number from 16 to 10000";
  const std::string kTooLarge = " must be below 1000 dB";
  const std::vector<Refused> cases = {
      {{}, "no subcommand given (repair or render)"},
      {{"frobnicate"}, "unknown subcommand \"frobnicate\" (repair or render)"},
      {{"missing.plt", "dropped.plt"}, "unknown subcommand \"missing.plt\" (repair or render)"},
      {{"Repair", "a.plt"}, "unknown subcommand \"Repair\" (repair or render)"},
      {{"--attenuation", "10", "repair", "a.plt"},
       "the subcommand (repair or render) comes first, not \"--attenuation\""},
      {{"--", "dropped.plt"}, "the subcommand (repair or render) comes first, not \"--\""},
      {{"--version", "repair"}, "\"--version\" takes nothing after it"},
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
      {{"a\nb.plt"}, "unknown subcommand 'a'$'\\n''b.plt' (repair or render)"},
      {{"repair", "--version", "a.plt"}, "unknown option \"--version\""},
      {{"repair", "--format", "png", "a.plt"}, "unknown option \"--format\""},
      {{"repair", "--width=800", "a.plt"}, "unknown option \"--width\""},
      {{"render", "--attenuation", "10", "a.plt"}, "unknown option \"--attenuation\""},
      {{"render", "--picture", "png", "a.plt"}, "unknown option \"--picture\""},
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
      {{"repair", "--background=", "a.plt"}, "\"--background\" takes white or black, not \"\""},
      {{"render", "a.plt", "--pens"}, "\"--pens\" needs a value"},
  };
  for (const Refused& row : cases) {
    const std::string shown = ::testing::PrintToString(row.arguments);
    const ParsedArguments parsed = ParseArguments(row.arguments, KnownFile);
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
    std::vector<int> pens;  // the pens set, in order
  };
  const std::vector<Case> cases = {
      {{"render", "a.plt"}, PictureBackground::White, {}},
      {{"render", "--background", "black", "a.plt"}, PictureBackground::Black, {}},
      {{"repair", "--background=Black", "a.plt"}, PictureBackground::Black, {}},
      {{"repair", "--picture", "png", "--background=white", "a.plt"}, PictureBackground::White, {}},
      {{"repair", "--pens", "2=#C00000,12=#00ff00", "a.plt"}, PictureBackground::White, {2, 12}},
      {{"render", "--pens=1=#ffffff", "--background", "black", "a.plt"},
       PictureBackground::Black,
       {1}},
  };
  for (const Case& c : cases) {
    const std::string shown = ::testing::PrintToString(c.arguments);
    const ParsedArguments parsed = ParseArguments(c.arguments, KnownFile);
    ASSERT_TRUE(parsed.usable) << shown << ": " << parsed.error;
    EXPECT_EQ(parsed.request.background, c.background) << shown;
    std::vector<int> pens;
    for (const PenSetting& setting : parsed.request.pens) pens.push_back(setting.pen);
    EXPECT_EQ(pens, c.pens) << shown;
  }
  const ParsedArguments red = ParseArguments({"render", "--pens", "2=#C00001", "a.plt"}, KnownFile);
  ASSERT_EQ(red.request.pens.size(), 1u);
  EXPECT_EQ(red.request.pens[0].color, (Rgb{0xc0, 0x00, 0x01}));

  const std::string kForm =
      " are no list of pen colours (1=#000000,2=#c00000: a pen from 1 to 255, \"=#\" and six "
      "hexadecimal digits)";
  for (const char* bad : {"", "1=#00000", "1=#0000000", "0=#000000", "256=#000000", "1=000000",
                          "1=#00000g", "1=#000000,", ",1=#000000", "x=#000000",
                          "1=#000000;2=#ffffff", "1 =#000000", "0001=#000000"}) {
    const ParsedArguments parsed = ParseArguments({"render", "--pens", bad, "a.plt"}, KnownFile);
    EXPECT_FALSE(parsed.usable) << bad;
    EXPECT_EQ(parsed.error, "the pens \"" + std::string(bad) + "\"" + kForm) << bad;
  }
}

// The one switch, which only the repair knows; without it the markers go with the levels.
TEST(ArgumentsTest, KeepMarkersIsASwitchOfTheRepair) {
  const ParsedArguments kept =
      ParseArguments({"repair", "a.plt", "--keep-markers", "--attenuation", "10"}, KnownFile);
  ASSERT_TRUE(kept.usable) << kept.error;
  EXPECT_TRUE(kept.request.settings.correct_levels);
  EXPECT_FALSE(kept.request.settings.correct_markers);
  EXPECT_EQ(kept.request.files, Args{"a.plt"});
  const ParsedArguments corrected =
      ParseArguments({"repair", "--attenuation", "10", "a.plt"}, KnownFile);
  ASSERT_TRUE(corrected.usable) << corrected.error;
  EXPECT_TRUE(corrected.request.settings.correct_markers);
  const std::vector<Refused> refused = {
      {{"repair", "--keep-markers=yes", "a.plt"}, "\"--keep-markers\" takes no value"},
      {{"render", "--keep-markers", "a.plt"}, "unknown option \"--keep-markers\""},
  };
  for (const Refused& row : refused) {
    const ParsedArguments parsed = ParseArguments(row.arguments, KnownFile);
    EXPECT_FALSE(parsed.usable);
    EXPECT_EQ(parsed.error, row.error);
  }
}

}  // namespace
}  // namespace kurvolin
