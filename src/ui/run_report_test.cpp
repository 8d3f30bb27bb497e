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

TEST(RunReportTest, EachOutcomeHasItsBoxAndFooter) {
  struct Row {
    RepairOutcome outcome;
    const char* box;  // "" for none
    const char* footer;
  };
  const Row rows[] = {
      {RepairOutcome::Written, "", "Gespeichert: trace_neu.plt"},
      {RepairOutcome::AlreadyRepaired, "Die Datei ist bereits repariert!",
       "Nicht gespeichert: trace.plt ist bereits repariert"},
      {RepairOutcome::NotAPlot, "Die Datei ist keine Plotdatei!",
       "Nicht gespeichert: trace.plt ist keine Plotdatei"},
      {RepairOutcome::NoInput, "Konnte Datei nicht lesen!",
       "Nicht gespeichert: trace.plt konnte nicht gelesen werden"},
      {RepairOutcome::InputReadFailed, "Konnte Datei nicht lesen!",
       "Nicht gespeichert: trace.plt konnte nicht gelesen werden"},
      {RepairOutcome::CouldNotCreate, "Konnte Datei nicht erstellen!\nDer Datentraeger ist voll.",
       "Nicht gespeichert: trace_neu.plt konnte nicht erstellt werden"},
      {RepairOutcome::OutOfMemory,
       "Konnte Datei nicht erstellen!\nDer Arbeitsspeicher reicht nicht aus.",
       "Nicht gespeichert: trace.plt passt nicht in den Speicher"},
      {RepairOutcome::OutputIsInput, "Die Ausgabe wuerde die Eingabedatei selbst ersetzen!",
       "Nicht gespeichert: trace_neu.plt ist die Eingabedatei selbst"},
      {RepairOutcome::BadAttenuation, "Die Daempfung ist keine Zahl!",
       "Nicht gespeichert: die Daempfung ist keine Zahl"},
  };
  for (const Row& row : rows) {
    const RunReport report =
        ReportFor(row.outcome, "trace.plt", "trace_neu.plt", OsProblem::DiskFull);
    EXPECT_EQ(report.box_text, row.box) << row.footer;
    EXPECT_EQ(WholeLine(report), row.footer);
  }
  const RunReport refusal = AttenuationRefusal();
  EXPECT_EQ(refusal.box_text, "Die Daempfung ist keine Zahl!");
  EXPECT_EQ(WholeLine(refusal), "Nicht gespeichert: die Daempfung ist keine Zahl");
}

TEST(RunReportTest, AnOutputThatCannotBeMadeSaysWhyOnTheSecondLine) {
  struct Row {
    OsProblem problem;
    const char* reason;
  };
  const Row rows[] = {
      {OsProblem::FolderMissing, "Der Ordner existiert nicht."},
      {OsProblem::Folder, "Ein Ordner dieses Namens ist vorhanden."},
      {OsProblem::ReadOnly, "Die Datei ist schreibgeschuetzt."},
      {OsProblem::AccessDenied, "Keine Berechtigung."},
      {OsProblem::DiskFull, "Der Datentraeger ist voll."},
      {OsProblem::ReadOnlyDisk, "Der Datentraeger ist schreibgeschuetzt."},
      {OsProblem::InUse, "Ein anderes Programm verwendet die Datei."},
      {OsProblem::NotRegular, "Es ist keine gewoehnliche Datei."},
      // Nothing in the way when asked again: the write itself failed.
      {OsProblem::None, "Das Schreiben ist fehlgeschlagen."},
      {OsProblem::Unknown, "Das Schreiben ist fehlgeschlagen."},
  };
  for (const Row& row : rows) {
    const RunReport report =
        ReportFor(RepairOutcome::CouldNotCreate, "a.plt", "a_neu.plt", row.problem);
    EXPECT_EQ(report.box_text, std::string("Konnte Datei nicht erstellen!\n") + row.reason);
  }
}

TEST(RunReportTest, ALongNameLosesItsMiddleAndTheLineFitsAsWideAsItCan) {
  const std::string name = "Messung_2024-05-17_Kanal_" + std::string(60, 'x') + "_Ende_neu.plt";
  const RunReport report =
      ReportFor(RepairOutcome::CouldNotCreate, "in.plt", name, OsProblem::Unknown);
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
  const RunReport report = ReportFor(RepairOutcome::Written, "",
                                     std::string("a\nb\x1b[31m\x7f\t_neu.plt"), OsProblem::None);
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
  const RunReport report = ReportFor(RepairOutcome::Written, "", name, OsProblem::None);
  for (const int room : {200, 300, 450}) {
    const std::string line = FooterLine(report, room, wide_w);
    EXPECT_LE(wide_w(line), room) << line;
    EXPECT_NE(line.find("..."), std::string::npos) << line;
  }
}

}  // namespace
}  // namespace kurvolin
