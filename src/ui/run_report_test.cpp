// What the window tells about a run, apart from any toolkit: the box for each outcome, the
// footer's line, and the middle of a long name left out where the line would not fit.

#include "ui/run_report.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kurvolin {
namespace {

// Every character 6 pixels wide, as a fixed-width font would draw it.
int FixedWidth(const std::string& text) { return 6 * static_cast<int>(text.size()); }

constexpr int kRoomy = 100000;

std::string WholeLine(const RunReport& report) { return FooterLine(report, kRoomy, FixedWidth); }

// An outcome as the repair gives it; the report takes the names from its own arguments.
RepairOutcome Outcome(RepairStatus status, FileProblem problem = FileProblem::None) {
  return RepairOutcome{status, problem, ""};
}

TEST(RunReportTest, EachOutcomeHasItsBoxAndFooter) {
  struct Row {
    RepairOutcome outcome;
    const char* box;  // "" for none
    const char* footer;
  };
  const Row rows[] = {
      {Outcome(RepairStatus::Written), "", "Gespeichert: trace_neu.plt"},
      {Outcome(RepairStatus::AlreadyRepaired), "Die Datei ist bereits repariert!",
       "Nicht gespeichert: trace.plt ist bereits repariert"},
      {Outcome(RepairStatus::NotAPlot), "Die Datei ist keine Plotdatei!",
       "Nicht gespeichert: trace.plt ist keine Plotdatei"},
      {Outcome(RepairStatus::NoInput, FileProblem::Missing),
       "Konnte Datei nicht lesen!\nDie Datei existiert nicht.",
       "Nicht gespeichert: trace.plt konnte nicht gelesen werden"},
      {Outcome(RepairStatus::InputReadFailed, FileProblem::Changed),
       "Konnte Datei nicht lesen!\nDie Datei wurde waehrend des Lesens geaendert.",
       "Nicht gespeichert: trace.plt konnte nicht gelesen werden"},
      {Outcome(RepairStatus::CouldNotCreate, FileProblem::DiskFull),
       "Konnte Datei nicht erstellen!\nDer Datentraeger ist voll.",
       "Nicht gespeichert: trace_neu.plt konnte nicht erstellt werden"},
      {Outcome(RepairStatus::OutOfMemory),
       "Konnte Datei nicht erstellen!\nDer Arbeitsspeicher reicht nicht aus.",
       "Nicht gespeichert: trace.plt passt nicht in den Speicher"},
      {Outcome(RepairStatus::OutputIsInput), "Die Ausgabe wuerde die Eingabedatei selbst ersetzen!",
       "Nicht gespeichert: trace_neu.plt ist die Eingabedatei selbst"},
      {Outcome(RepairStatus::BadAttenuation), "Die Daempfung ist keine Zahl!",
       "Nicht gespeichert: die Daempfung ist keine Zahl"},
      {Outcome(RepairStatus::AttenuationTooLarge), "Die Daempfung muss unter 1000 dB liegen!",
       "Nicht gespeichert: die Daempfung muss unter 1000 dB liegen"},
      {Outcome(RepairStatus::NoReferenceLevel),
       "Die Pegel der Datei lassen sich nicht lesen!\nEs fehlt der Referenzpegel (REF ... dBm).",
       "Nicht gespeichert: trace.plt zeigt keine lesbaren Pegel"},
      {Outcome(RepairStatus::NoScale),
       "Die Pegel der Datei lassen sich nicht lesen!\nEs fehlt die Skala (LOG ... dB/).",
       "Nicht gespeichert: trace.plt zeigt keine lesbaren Pegel"},
  };
  for (const Row& row : rows) {
    const RunReport report = ReportFor(row.outcome, "trace.plt", "trace_neu.plt");
    EXPECT_EQ(report.box_text, row.box) << row.footer;
    EXPECT_EQ(WholeLine(report), row.footer);
  }
  // The one failure after which the new output stands under its name: the folder's flush
  // after the move. Neither "saved" nor "not saved" would be true.
  struct Unflushed {
    FileProblem problem;
    const char* cause;
  };
  const Unflushed unflushed[] = {
      {FileProblem::Other, "Das Sichern auf den Datentraeger ist fehlgeschlagen."},
      {FileProblem::DiskFull, "Der Datentraeger ist voll."},
  };
  for (const Unflushed& row : unflushed) {
    RepairOutcome moved = Outcome(RepairStatus::CouldNotCreate, row.problem);
    moved.output_moved = true;
    const RunReport report = ReportFor(moved, "trace.plt", "trace_neu.plt");
    EXPECT_EQ(report.box_text,
              std::string("Konnte Datei nicht erstellen!\n") + row.cause +
                  "\nDie Datei steht unter ihrem Namen, uebersteht aber vielleicht keinen "
                  "Stromausfall.");
    EXPECT_EQ(WholeLine(report), "Nicht sicher gespeichert: trace_neu.plt");
  }
  const RunReport refusal = AttenuationRefusal();
  EXPECT_EQ(refusal.box_text, "Die Daempfung ist keine Zahl!");
  EXPECT_EQ(WholeLine(refusal), "Nicht gespeichert: die Daempfung ist keine Zahl");
  const RunReport too_large = AttenuationRefusal(AttenuationCheck::TooLarge);
  EXPECT_EQ(too_large.box_text, "Die Daempfung muss unter 1000 dB liegen!");
  EXPECT_EQ(WholeLine(too_large), "Nicht gespeichert: die Daempfung muss unter 1000 dB liegen");
}

// The second line of the box names the cause that the failing call gave, in the words of the
// file it was about: a missing name is the input when reading, the output's folder when
// creating.
TEST(RunReportTest, AFileThatCannotBeReadOrMadeSaysWhyOnTheSecondLine) {
  struct Row {
    FileProblem problem;
    const char* reading;
    const char* creating;
  };
  const Row rows[] = {
      {FileProblem::Missing, "Die Datei existiert nicht.", "Der Ordner existiert nicht."},
      {FileProblem::Folder, "Ein Ordner dieses Namens ist vorhanden.",
       "Ein Ordner dieses Namens ist vorhanden."},
      {FileProblem::NotRegular, "Es ist keine gewoehnliche Datei.",
       "Es ist keine gewoehnliche Datei."},
      {FileProblem::NotAFolder, "Die Datei existiert nicht.",
       "An der Stelle des Ordners steht eine Datei."},
      {FileProblem::AccessDenied, "Keine Berechtigung.", "Keine Berechtigung."},
      {FileProblem::ReadOnly, "Die Datei ist schreibgeschuetzt.",
       "Die Datei ist schreibgeschuetzt."},
      {FileProblem::ReadOnlyDisk, "Der Datentraeger ist schreibgeschuetzt.",
       "Der Datentraeger ist schreibgeschuetzt."},
      {FileProblem::DiskFull, "Der Datentraeger ist voll.", "Der Datentraeger ist voll."},
      {FileProblem::TooLarge, "Die Grenze der Dateigroesse ist erreicht.",
       "Die Grenze der Dateigroesse ist erreicht."},
      {FileProblem::NameTooLong, "Der Name ist zu lang.", "Der Name ist zu lang."},
      {FileProblem::BadName, "Der Name ist auf diesem System nicht erlaubt.",
       "Der Name ist auf diesem System nicht erlaubt."},
      {FileProblem::InUse, "Ein anderes Programm verwendet die Datei.",
       "Ein anderes Programm verwendet die Datei."},
      // Writing, the output's folder is no longer the one the plot was read in.
      {FileProblem::Changed, "Die Datei wurde waehrend des Lesens geaendert.",
       "Der Ordner wurde waehrend des Schreibens geaendert."},
      // A failure the system does not tell apart is the read or the write itself.
      {FileProblem::Other, "Das Lesen ist fehlgeschlagen.", "Das Schreiben ist fehlgeschlagen."},
      {FileProblem::None, "Das Lesen ist fehlgeschlagen.", "Das Schreiben ist fehlgeschlagen."},
  };
  for (const Row& row : rows) {
    for (const RepairStatus status : {RepairStatus::NoInput, RepairStatus::InputReadFailed}) {
      EXPECT_EQ(ReportFor(Outcome(status, row.problem), "a.plt", "a_neu.plt").box_text,
                std::string("Konnte Datei nicht lesen!\n") + row.reading);
    }
    EXPECT_EQ(ReportFor(Outcome(RepairStatus::CouldNotCreate, row.problem), "a.plt", "a_neu.plt")
                  .box_text,
              std::string("Konnte Datei nicht erstellen!\n") + row.creating);
  }
}

TEST(RunReportTest, ALongNameLosesItsMiddleAndTheLineFitsAsWideAsItCan) {
  const std::string name = "Messung_2024-05-17_Kanal_" + std::string(60, 'x') + "_Ende_neu.plt";
  const RunReport report =
      ReportFor(Outcome(RepairStatus::CouldNotCreate, FileProblem::Other), "in.plt", name);
  const std::string lead = "Nicht gespeichert: ";
  const std::string tail = " konnte nicht erstellt werden";
  // Rooms from one that takes the whole line down to one that leaves no character of it.
  const int whole = FixedWidth(lead + name + tail);
  ASSERT_EQ(WholeLine(report), lead + name + tail);
  for (const int room : {whole, whole - 1, whole - 6, 400, FixedWidth(lead + tail) + 18}) {
    const std::string line = FooterLine(report, room, FixedWidth);
    EXPECT_LE(FixedWidth(line), room) << room;
    ASSERT_EQ(line.substr(0, lead.size()), lead) << room;
    ASSERT_EQ(line.substr(line.size() - tail.size()), tail) << room;
    const std::string shown = line.substr(lead.size(), line.size() - lead.size() - tail.size());
    if (room >= whole) {
      EXPECT_EQ(shown, name);
      continue;
    }
    // The start and the end of the name, with "..." between them: one more character of
    // the name would not fit.
    const std::size_t dots = shown.find("...");
    ASSERT_NE(dots, std::string::npos) << shown;
    const std::string head = shown.substr(0, dots);
    const std::string end = shown.substr(dots + 3);
    EXPECT_EQ(name.substr(0, head.size()), head);
    EXPECT_EQ(name.substr(name.size() - end.size()), end);
    EXPECT_LE(end.size(), head.size());
    EXPECT_LE(head.size() - end.size(), 1u);
    EXPECT_GT(FixedWidth(line) + 6, room) << shown;
  }
  // No room even for the words: the name gives all it has, the words stay whole.
  EXPECT_EQ(FooterLine(report, 10, FixedWidth), lead + "..." + tail);
}

TEST(RunReportTest, ControlCharactersInANameStayOnOneLine) {
  const RunReport report =
      ReportFor(Outcome(RepairStatus::Written), "", std::string("a\nb\x1b[31m\x7f\t_neu.plt"));
  EXPECT_EQ(WholeLine(report), "Gespeichert: a?b?[31m??_neu.plt");
}

// The width of a text is not always the sum of its characters' (kerning, a wide "W"): the
// search takes whatever the measure says.
TEST(RunReportTest, TheMeasureDecidesNotTheCountOfCharacters) {
  const auto wide_w = [](const std::string& text) {
    int pixels = 0;
    for (const char c : text) pixels += c == 'W' ? 20 : 5;
    return pixels;
  };
  const std::string name = std::string(30, 'W') + std::string(30, 'i') + ".plt";
  const RunReport report = ReportFor(Outcome(RepairStatus::Written), "", name);
  for (const int room : {200, 300, 450}) {
    const std::string line = FooterLine(report, room, wide_w);
    EXPECT_LE(wide_w(line), room) << line;
    EXPECT_NE(line.find("..."), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace kurvolin
