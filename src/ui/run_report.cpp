#include "ui/run_report.hpp"

namespace kurvolin {

namespace {

constexpr char kSaved[] = "Gespeichert: ";
constexpr char kNotSaved[] = "Nicht gespeichert: ";
constexpr char kNotSafe[] = "Nicht sicher gespeichert: ";

constexpr char kCannotCreate[] = "Konnte Datei nicht erstellen!";
constexpr char kCannotRead[] = "Konnte Datei nicht lesen!";
constexpr char kNoLevels[] = "Die Pegel der Datei lassen sich nicht lesen!";
constexpr char kNoLevelsTail[] = " zeigt keine lesbaren Pegel";

// Stands in the name for the characters left out of its middle.
constexpr char kLeftOut[] = "...";

// The second line of a box about a file: the causes the command line tells apart, in the
// words a user of the window reads. Most read the same for either file; a missing name is
// the input itself when reading, and the output's folder when creating, since the output's
// own name is missing as a rule.
std::string Reason(FileProblem problem, bool creating) {
  switch (problem) {
    case FileProblem::Missing:
      return creating ? "Der Ordner existiert nicht." : "Die Datei existiert nicht.";
    case FileProblem::NotAFolder:
      return creating ? "An der Stelle des Ordners steht eine Datei."
                      : "Die Datei existiert nicht.";
    case FileProblem::Folder:
      return "Ein Ordner dieses Namens ist vorhanden.";
    case FileProblem::ReadOnly:
      return "Die Datei ist schreibgeschuetzt.";
    case FileProblem::AccessDenied:
      return "Keine Berechtigung.";
    case FileProblem::DiskFull:
      return "Der Datentraeger ist voll.";
    case FileProblem::TooLarge:
      return "Die Grenze der Dateigroesse ist erreicht.";
    case FileProblem::NameTooLong:
      return "Der Name ist zu lang.";
    case FileProblem::BadName:
      return "Der Name ist auf diesem System nicht erlaubt.";
    case FileProblem::ReadOnlyDisk:
      return "Der Datentraeger ist schreibgeschuetzt.";
    case FileProblem::InUse:
      return "Ein anderes Programm verwendet die Datei.";
    case FileProblem::NotRegular:
      return "Es ist keine gewoehnliche Datei.";
    case FileProblem::Changed:
      return creating ? "Der Ordner wurde waehrend des Schreibens geaendert."
                      : "Die Datei wurde waehrend des Lesens geaendert.";
    case FileProblem::None:
    case FileProblem::Source:
    case FileProblem::Exists:
    case FileProblem::Other:
      break;
  }
  return creating ? "Das Schreiben ist fehlgeschlagen." : "Das Lesen ist fehlgeschlagen.";
}

RunReport NotSaved(std::string box, const std::string& name, std::string tail) {
  return RunReport{std::move(box), kNotSaved, name, std::move(tail)};
}

// The output stands under its name, but the folder's flush after the move failed: a power
// cut may still take it, and the earlier one with it. Saying that nothing was saved would
// be as untrue as saying that it was.
RunReport NotFlushed(FileProblem problem, const std::string& output_text) {
  std::string cause = Reason(problem, true);
  if (cause == Reason(FileProblem::Other, true)) {
    cause = "Das Sichern auf den Datentraeger ist fehlgeschlagen.";
  }
  return RunReport{std::string(kCannotCreate) + "\n" + cause +
                       "\nDie Datei steht unter ihrem Namen, uebersteht aber vielleicht keinen "
                       "Stromausfall.",
                   kNotSafe, output_text, ""};
}

// The name with only `kept` of its characters, half from its start and half from its end.
std::string Shortened(const std::string& name, std::size_t kept) {
  const std::size_t head = (kept + 1) / 2;
  const std::size_t tail = kept - head;
  return name.substr(0, head) + kLeftOut + name.substr(name.size() - tail);
}

}  // namespace

RunReport ReportFor(const RepairOutcome& outcome, const std::string& input_text,
                    const std::string& output_text) {
  switch (outcome.status) {
    case RepairStatus::Written:
      return RunReport{"", kSaved, output_text, ""};
    case RepairStatus::AlreadyRepaired:
      return NotSaved("Die Datei ist bereits repariert!", input_text, " ist bereits repariert");
    case RepairStatus::NotAPlot:
      return NotSaved("Die Datei ist keine Plotdatei!", input_text, " ist keine Plotdatei");
    // A read that broke off would give a truncated plot, so nothing was written: to the
    // user the file could not be read, as one that could not be opened.
    case RepairStatus::NoInput:
    case RepairStatus::InputReadFailed:
      return NotSaved(std::string(kCannotRead) + "\n" + Reason(outcome.problem, false), input_text,
                      " konnte nicht gelesen werden");
    case RepairStatus::CouldNotCreate:
      if (outcome.output_moved) return NotFlushed(outcome.problem, output_text);
      return NotSaved(std::string(kCannotCreate) + "\n" + Reason(outcome.problem, true),
                      output_text, " konnte nicht erstellt werden");
    case RepairStatus::OutOfMemory:
      return NotSaved(std::string(kCannotCreate) + "\nDer Arbeitsspeicher reicht nicht aus.",
                      input_text, " passt nicht in den Speicher");
    case RepairStatus::OutputIsInput:
      return NotSaved("Die Ausgabe wuerde die Eingabedatei selbst ersetzen!", output_text,
                      " ist die Eingabedatei selbst");
    // Labels of levels the plot does not print would be made up; the box names which of
    // the two is missing, in the analyser's own words.
    case RepairStatus::NoReferenceLevel:
      return NotSaved(std::string(kNoLevels) + "\nEs fehlt der Referenzpegel (REF ... dBm).",
                      input_text, kNoLevelsTail);
    case RepairStatus::NoScale:
      return NotSaved(std::string(kNoLevels) + "\nEs fehlt die Skala (LOG ... dB/).", input_text,
                      kNoLevelsTail);
    case RepairStatus::AttenuationTooLarge:
      return AttenuationRefusal(AttenuationCheck::TooLarge);
    case RepairStatus::BadAttenuation:
      break;
  }
  return AttenuationRefusal();
}

RunReport AttenuationRefusal(AttenuationCheck check) {
  if (check == AttenuationCheck::TooLarge) {
    return NotSaved("Die Daempfung muss unter 1000 dB liegen!", "",
                    "die Daempfung muss unter 1000 dB liegen");
  }
  return NotSaved("Die Daempfung ist keine Zahl!", "", "die Daempfung ist keine Zahl");
}

std::string FooterLine(const RunReport& report, int room, const TextWidth& width) {
  std::string name = report.footer_name;
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) c = '?';
  }
  const auto line = [&report](const std::string& shown) {
    return report.footer_lead + shown + report.footer_tail;
  };
  if (name.empty() || width(line(name)) <= room) return line(name);
  // The widest shortening that fits: the width grows with every character kept, so the
  // first count that does not fit bounds the search.
  std::size_t fits = 0;
  std::size_t too_wide = name.size();
  while (too_wide - fits > 1) {
    const std::size_t kept = fits + (too_wide - fits) / 2;
    if (width(line(Shortened(name, kept))) <= room) {
      fits = kept;
    } else {
      too_wide = kept;
    }
  }
  return line(Shortened(name, fits));
}

}  // namespace kurvolin
