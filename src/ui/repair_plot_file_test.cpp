// The repair button's action in either build: what it asks the dialog, what it hands the
// repair, and what the box and the footer tell afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <set>
#include <string>

#include "testing/file_helpers.hpp"
#include "testing/plot_fixtures.hpp"
#include "testing/temp_folder.hpp"
#include "ui/main_window.hpp"
#include "ui/repair_plot_file.hpp"
#include "ui/window_layer.hpp"
#include "ui/window_test_support.hpp"

namespace kurvolin {
namespace {

using RepairPlotFileTest = MainWindowTest;

// The footer shows `expected`, or where that does not fit the footer in its font (a wide
// stand-in for the interface font), the same with the middle of `name` left out.
void ExpectFooter(const std::string& expected, const std::string& name) {
  const std::string footer = GetControlText(TextFooter);
  const int room = ControlTextRoom(TextFooter);
  EXPECT_LE(ControlTextWidth(TextFooter, footer), room) << footer;
  if (name.empty() || ControlTextWidth(TextFooter, expected) <= room) {
    EXPECT_EQ(footer, expected);
    return;
  }
  const std::size_t at = expected.find(name);
  ASSERT_NE(at, std::string::npos) << expected;
  const std::string starts = expected.substr(0, at + 1);
  const std::string ends = expected.substr(at + name.size() - 1);
  ASSERT_GE(footer.size(), starts.size() + ends.size() + 3) << footer;
  EXPECT_EQ(footer.substr(0, starts.size()), starts) << footer;
  EXPECT_EQ(footer.substr(footer.size() - ends.size()), ends) << footer;
  EXPECT_NE(footer.find("..."), std::string::npos) << footer;
}

// The footer as the program starts it, before any run.
constexpr char kStartFooter[] = "Ausgabe: <Name>_neu.plt im Ordner der Eingabe";

TEST_F(RepairPlotFileTest, AsksForAPlotAndHandsTheRepairTheNameAndBothSettings) {
  recorded.dialog_answer = "/some/folder/trace.plt";
  SetCheckState(CheckCorrectLevels, 1);
  RepairPlotFile();
  ASSERT_EQ(recorded.dialogs.size(), 1u);
  EXPECT_EQ(recorded.dialogs[0].title, "Open File");
  // The plots, then every name the plotter emulators give captures, then every file; the
  // plots shown first.
  EXPECT_EQ(recorded.dialogs[0].filter, "plt|*.plt|HPGL|*.plt;*.hpgl;*.hpg;*.hgl|Alle Dateien|*.*");
  EXPECT_EQ(recorded.dialogs[0].filter_index, 0);
  ASSERT_EQ(recorded.repairs.size(), 1u);
  EXPECT_EQ(recorded.repairs[0].name, "/some/folder/trace.plt");
  EXPECT_TRUE(recorded.repairs[0].settings.correct_levels);
  EXPECT_TRUE(recorded.repairs[0].settings.correct_markers);
  EXPECT_EQ(recorded.repairs[0].settings.attenuation_text, "0.0");
  EXPECT_TRUE(recorded.boxes.empty());
  EXPECT_EQ(GetControlText(TextFooter), "Gespeichert: trace_neu.plt");
}

TEST_F(RepairPlotFileTest, ACancelRunsNoRepairAndLeavesTheFooter) {
  recorded.dialog_answer.clear();
  ASSERT_EQ(GetControlText(TextFooter), kStartFooter);
  RepairPlotFile();
  EXPECT_EQ(recorded.dialogs.size(), 1u);
  EXPECT_TRUE(recorded.repairs.empty());
  EXPECT_TRUE(recorded.boxes.empty());
  EXPECT_EQ(GetControlText(TextFooter), kStartFooter);

  // Nor does it wipe what an earlier run left there.
  recorded.dialog_answer = "/some/folder/trace.plt";
  recorded.repair_answer = RepairStatus::AlreadyRepaired;
  RepairPlotFile();
  const std::string after_run = GetControlText(TextFooter);
  ASSERT_EQ(after_run, "Nicht gespeichert: trace.plt ist bereits repariert");
  recorded.dialog_answer.clear();
  RepairPlotFile();
  EXPECT_EQ(recorded.repairs.size(), 1u);
  EXPECT_EQ(GetControlText(TextFooter), after_run);
}

struct AttenuationCase {
  const char* text;
  bool taken;
  bool too_large = false;  // refused as a number of 1000 dB or more
};

void PrintTo(const AttenuationCase& row, std::ostream* out) { *out << '"' << row.text << '"'; }

class AttenuationTest : public MainWindowTest,
                        public testing::WithParamInterface<AttenuationCase> {};

// A text that is no number, or a number of 1000 dB or more, is refused before the dialog
// opens: no file is chosen, none read, none written.
TEST_P(AttenuationTest, ANumberOpensTheDialogAnythingElseTheBox) {
  SetCheckState(CheckCorrectLevels, 1);
  UpdateCorrectionControls();
  SetControlText(FieldAttenuation, GetParam().text);
  ASSERT_EQ(GetControlText(FieldAttenuation), GetParam().text);
  RepairPlotFile();
  if (GetParam().taken) {
    EXPECT_EQ(recorded.dialogs.size(), 1u);
    ASSERT_EQ(recorded.repairs.size(), 1u);
    EXPECT_EQ(recorded.repairs[0].settings.attenuation_text, GetParam().text);
    EXPECT_TRUE(recorded.boxes.empty());
    return;
  }
  EXPECT_TRUE(recorded.dialogs.empty());
  EXPECT_TRUE(recorded.repairs.empty());
  ASSERT_EQ(recorded.boxes.size(), 1u);
  EXPECT_EQ(recorded.boxes[0].caption, "Information");
  if (GetParam().too_large) {
    EXPECT_EQ(recorded.boxes[0].text, "Die Daempfung muss unter 1000 dB liegen!");
    EXPECT_EQ(GetControlText(TextFooter),
              "Nicht gespeichert: die Daempfung muss unter 1000 dB liegen");
  } else {
    EXPECT_EQ(recorded.boxes[0].text, "Die Daempfung ist keine Zahl!");
    EXPECT_EQ(GetControlText(TextFooter), "Nicht gespeichert: die Daempfung ist keine Zahl");
  }

  // With the correction off the field is not read at all.
  recorded.boxes.clear();
  SetCheckState(CheckCorrectLevels, 0);
  RepairPlotFile();
  EXPECT_EQ(recorded.dialogs.size(), 1u);
  ASSERT_EQ(recorded.repairs.size(), 1u);
  EXPECT_FALSE(recorded.repairs[0].settings.correct_levels);
  EXPECT_TRUE(recorded.boxes.empty());
}

const AttenuationCase kAttenuationCases[] = {
    {"10", true},
    {"12.5", true},
    {" -3,5 ", true},
    {"+999.9", true},
    {"0.0", true},
    {"\t10\t", true},
    {"abc", false},
    {"", false},
    {"10;5", false},
    {"10.5.3", false},
    {"1e3", false},
    {"5.", false},
    {".5", false},
    {"- 5", false},
    {"10 dB", false},
    {"1000", false, true},
    {"-1000,0", false, true},
    // Below 1000 as typed, 1000.0 as added to the levels.
    {"999.99999", false, true},
    {"99999999999999999999999999999999999999999", false, true},
};

INSTANTIATE_TEST_SUITE_P(Texts, AttenuationTest, testing::ValuesIn(kAttenuationCases));

struct OutcomeCase {
  const char* name;
  RepairStatus status;
  FileProblem problem;
  const char* box;  // "" for none
  const char* footer;
  const char* file;  // the name in the footer
};

// The case's name, for the test's name and its failure messages.
void PrintTo(const OutcomeCase& row, std::ostream* out) { *out << row.name; }

class OutcomeTest : public MainWindowTest, public testing::WithParamInterface<OutcomeCase> {};

TEST_P(OutcomeTest, TheBoxAndTheFooterFollowTheOutcome) {
  recorded.dialog_answer = "/some/folder/trace.plt";
  recorded.repair_answer = GetParam().status;
  recorded.repair_problem = GetParam().problem;
  RepairPlotFile();
  ASSERT_EQ(recorded.repairs.size(), 1u);
  ExpectFooter(GetParam().footer, GetParam().file);
  if (GetParam().box[0] == '\0') {
    EXPECT_TRUE(recorded.boxes.empty());
    return;
  }
  ASSERT_EQ(recorded.boxes.size(), 1u);
  EXPECT_EQ(recorded.boxes[0].caption, "Information");
  EXPECT_EQ(recorded.boxes[0].text, GetParam().box);
}

const OutcomeCase kOutcomeCases[] = {
    {"Written", RepairStatus::Written, FileProblem::None, "", "Gespeichert: trace_neu.plt",
     "trace_neu.plt"},
    {"AlreadyRepaired", RepairStatus::AlreadyRepaired, FileProblem::None,
     "Die Datei ist bereits repariert!", "Nicht gespeichert: trace.plt ist bereits repariert",
     "trace.plt"},
    {"NotAPlot", RepairStatus::NotAPlot, FileProblem::None, "Die Datei ist keine Plotdatei!",
     "Nicht gespeichert: trace.plt ist keine Plotdatei", "trace.plt"},
    {"NoInput", RepairStatus::NoInput, FileProblem::AccessDenied,
     "Konnte Datei nicht lesen!\nKeine Berechtigung.",
     "Nicht gespeichert: trace.plt konnte nicht gelesen werden", "trace.plt"},
    {"InputReadFailed", RepairStatus::InputReadFailed, FileProblem::Other,
     "Konnte Datei nicht lesen!\nDas Lesen ist fehlgeschlagen.",
     "Nicht gespeichert: trace.plt konnte nicht gelesen werden", "trace.plt"},
    {"CouldNotCreate", RepairStatus::CouldNotCreate, FileProblem::DiskFull,
     "Konnte Datei nicht erstellen!\nDer Datentraeger ist voll.",
     "Nicht gespeichert: trace_neu.plt konnte nicht erstellt werden", "trace_neu.plt"},
    {"OutOfMemory", RepairStatus::OutOfMemory, FileProblem::None,
     "Konnte Datei nicht erstellen!\nDer Arbeitsspeicher reicht nicht aus.",
     "Nicht gespeichert: trace.plt passt nicht in den Speicher", "trace.plt"},
    {"OutputIsInput", RepairStatus::OutputIsInput, FileProblem::None,
     "Die Ausgabe wuerde die Eingabedatei selbst ersetzen!",
     "Nicht gespeichert: trace_neu.plt ist die Eingabedatei selbst", "trace_neu.plt"},
    {"BadAttenuation", RepairStatus::BadAttenuation, FileProblem::None,
     "Die Daempfung ist keine Zahl!", "Nicht gespeichert: die Daempfung ist keine Zahl", ""},
    {"AttenuationTooLarge", RepairStatus::AttenuationTooLarge, FileProblem::None,
     "Die Daempfung muss unter 1000 dB liegen!",
     "Nicht gespeichert: die Daempfung muss unter 1000 dB liegen", ""},
    {"NoReferenceLevel", RepairStatus::NoReferenceLevel, FileProblem::None,
     "Die Pegel der Datei lassen sich nicht lesen!\nEs fehlt der Referenzpegel (REF ... dBm).",
     "Nicht gespeichert: trace.plt zeigt keine lesbaren Pegel", "trace.plt"},
    {"NoScale", RepairStatus::NoScale, FileProblem::None,
     "Die Pegel der Datei lassen sich nicht lesen!\nEs fehlt die Skala (LOG ... dB/).",
     "Nicht gespeichert: trace.plt zeigt keine lesbaren Pegel", "trace.plt"},
};

INSTANTIATE_TEST_SUITE_P(Outcomes, OutcomeTest, testing::ValuesIn(kOutcomeCases),
                         [](const testing::TestParamInfo<OutcomeCase>& info) {
                           return std::string(info.param.name);
                         });

// In the footer's own font: a long name loses its middle, and the line stays within the
// footer, for every outcome that names a file.
TEST_F(RepairPlotFileTest, ALongNameIsShortenedToTheFootersWidth) {
  const std::string stem = "Messung_Bandpass_Kanal_" + std::string(80, '7') + "_Ende";
  recorded.dialog_answer = "/some/folder/" + stem + ".plt";
  const int room = ControlTextRoom(TextFooter);
  ASSERT_GT(room, 100);
  ASSERT_GT(ControlTextWidth(TextFooter, "Gespeichert: " + stem + "_neu.plt"), room);
  struct Row {
    RepairStatus status;
    std::string lead;
    std::string name;
    std::string tail;
  };
  const Row rows[] = {
      {RepairStatus::Written, "Gespeichert: ", stem + "_neu.plt", ""},
      {RepairStatus::AlreadyRepaired, "Nicht gespeichert: ", stem + ".plt",
       " ist bereits repariert"},
      {RepairStatus::CouldNotCreate, "Nicht gespeichert: ", stem + "_neu.plt",
       " konnte nicht erstellt werden"},
      {RepairStatus::NoScale, "Nicht gespeichert: ", stem + ".plt", " zeigt keine lesbaren Pegel"},
  };
  for (const Row& row : rows) {
    recorded.repair_answer = row.status;
    RepairPlotFile();
    const std::string footer = GetControlText(TextFooter);
    EXPECT_LE(ControlTextWidth(TextFooter, footer), room) << footer;
    // At least the name's first and last few characters are left, around the dots.
    const std::string starts = row.lead + row.name.substr(0, 3);
    const std::string ends = row.name.substr(row.name.size() - 3) + row.tail;
    ASSERT_GE(footer.size(), starts.size() + ends.size() + 3) << footer;
    EXPECT_EQ(footer.substr(0, starts.size()), starts) << footer;
    EXPECT_EQ(footer.substr(footer.size() - ends.size()), ends) << footer;
    EXPECT_NE(footer.find("..."), std::string::npos) << footer;
  }
}

// The real repair on real files: the footer and the box tell what happened on disk.
class RealRepairTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SetRepairAction(nullptr);
    recorded.dialog_answer = folder / "trace.plt";
  }

  TempFolder folder;
};

TEST_F(RealRepairTest, AWrittenPlotIsNamedInTheFooter) {
  WriteWholeFile(folder / "trace.plt", "IN;SP1;PA0,0;LBREF -20.0 dBm\x03;LBLOG 10 dB/\x03;\r\n");
  RepairPlotFile();
  EXPECT_TRUE(recorded.boxes.empty());
  EXPECT_TRUE(std::filesystem::is_regular_file(folder / "trace_neu.plt"));
  EXPECT_EQ(GetControlText(TextFooter), "Gespeichert: trace_neu.plt");
}

TEST_F(RealRepairTest, AFileThatCannotBeOpenedShowsTheBox) {
  ASSERT_FALSE(std::filesystem::exists(folder / "trace.plt"));
  RepairPlotFile();
  ASSERT_EQ(recorded.boxes.size(), 1u);
  EXPECT_EQ(recorded.boxes[0].caption, "Information");
  EXPECT_EQ(recorded.boxes[0].text, "Konnte Datei nicht lesen!\nDie Datei existiert nicht.");
  ExpectFooter("Nicht gespeichert: trace.plt konnte nicht gelesen werden", "trace.plt");
  EXPECT_FALSE(std::filesystem::exists(folder / "trace_neu.plt"));
}

// Plots whose levels cannot be read, through the repair itself with the settings each is
// refused with: the box says what is missing, the footer names the plot, nothing is
// written.
TEST_F(RealRepairTest, APlotWithoutReadableLevelsShowsTheBoxAndWritesNothing) {
  ASSERT_FALSE(UnreadableLevelsFixtures().empty());
  for (const RefusedFixture& f : UnreadableLevelsFixtures()) {
    SCOPED_TRACE(f.name);
    std::filesystem::remove_all(folder.Name());
    std::filesystem::create_directory(folder.Name());
    WriteWholeFile(folder / f.file_name, f.input);
    recorded.dialog_answer = folder / f.file_name;
    recorded.boxes.clear();
    SetCheckState(CheckCorrectLevels, f.settings.correct_levels ? 1 : 0);
    UpdateCorrectionControls();
    SetControlText(FieldAttenuation, f.settings.attenuation_text);
    RepairPlotFile();
    ASSERT_EQ(recorded.boxes.size(), 1u);
    EXPECT_EQ(recorded.boxes[0].caption, "Information");
    EXPECT_EQ(
        recorded.boxes[0].text,
        f.outcome == RepairStatus::NoScale
            ? "Die Pegel der Datei lassen sich nicht lesen!\nEs fehlt die Skala (LOG ... dB/)."
            : "Die Pegel der Datei lassen sich nicht lesen!\n"
              "Es fehlt der Referenzpegel (REF ... dBm).");
    ExpectFooter("Nicht gespeichert: " + f.file_name + " zeigt keine lesbaren Pegel", f.file_name);
    EXPECT_EQ(Entries(folder.Name()), (std::set<std::string>{f.file_name}));
  }
}

// The output's name taken by a folder, which no permission can undo.
TEST_F(RealRepairTest, AnOutputThatCannotBeCreatedShowsTheBoxWithTheCause) {
  WriteWholeFile(folder / "trace.plt", "IN;SP1;PA0,0;LBREF -20.0 dBm\x03;LBLOG 10 dB/\x03;\r\n");
  ASSERT_TRUE(std::filesystem::create_directory(folder / "trace_neu.plt"));
  RepairPlotFile();
  ASSERT_EQ(recorded.boxes.size(), 1u);
  EXPECT_EQ(recorded.boxes[0].caption, "Information");
  EXPECT_EQ(recorded.boxes[0].text,
            "Konnte Datei nicht erstellen!\nEin Ordner dieses Namens ist vorhanden.");
  ExpectFooter("Nicht gespeichert: trace_neu.plt konnte nicht erstellt werden", "trace_neu.plt");
  EXPECT_TRUE(std::filesystem::is_directory(folder / "trace_neu.plt"));
}

}  // namespace
}  // namespace kurvolin
