// For tests: plots shaped like the analyser's, and what their repairs must give.
//
// Every expected text here is typed out by hand, the overlay included, and never taken
// from the code under test, so that a changed literal in the code shows up as a failure.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "repair/graticule_frame.hpp"
#include "repair/repair_plot.hpp"

namespace kurvolin {

// What AppendOverlay adds to every plot, for the three level label texts given ("-20"
// for a label that reads -20dBm).
std::string ExpectedOverlay(std::string_view top, std::string_view middle, std::string_view bottom);

// The analyser's reference and scale annotations, the slashed zeros made plain: what a plot
// must print to be repaired at all, for the tests whose point lies elsewhere. The level
// labels of a plot that prints them and nothing else near them read -20, -60 and -100
// (AnnotatedOverlay()) without the correction.
inline constexpr std::string_view kAnnotations =
    "PA1270,6650;LBREF -20.0 dBm\x03PU;PA4300,6650;LBLOG 10 dB/\x03PU;";
std::string AnnotatedOverlay();

// The note that CorrectLevels appends.
extern const std::string_view kExpectedNote;

// The same two for a plot that draws its frame from (1315, 1025) to (14466, 10343), as a
// capture through a plotter with a larger drawing area does: every point moved onto it.
std::string ExpectedOverlayOnLargeFrame(std::string_view top, std::string_view middle,
                                        std::string_view bottom);
extern const std::string_view kExpectedNoteOnLargeFrame;

// `text` with every "@" replaced by the analyser's slashed-zero labels, so that fixtures
// stay readable: "REF -2@.@ dBm" is what the analyser writes for "REF -20.0 dBm".
std::string WithSlashedZeros(std::string_view text);

// One plot, the settings of one run, and the bytes the output must hold.
struct RepairFixture {
  std::string name;  // a test name: letters, digits and "_"
  std::string input;
  RepairSettings settings;
  std::string expected;
};

// The settings of a run with the levels left alone, and of one that corrects them (markers
// included) by `attenuation`.
inline RepairSettings Uncorrected() { return RepairSettings{}; }
inline RepairSettings CorrectedBy(std::string attenuation) {
  return RepairSettings{true, true, std::move(attenuation)};
}

// A frame in test output as its two corners.
inline void PrintTo(const GraticuleFrame& f, std::ostream* os) {
  *os << "(" << f.left << ", " << f.bottom << ")-(" << f.right << ", " << f.top << ")";
}

// A run's status and a failure's cause by name in test output, not as bytes.
void PrintTo(RepairStatus status, std::ostream* os);
void PrintTo(FileProblem problem, std::ostream* os);

// Names a fixture in test output instead of dumping its bytes.
inline void PrintTo(const RepairFixture& fixture, std::ostream* os) { *os << fixture.name; }

const std::vector<RepairFixture>& RepairFixtures();

// Plots repaired with the levels corrected and the markers kept.
const std::vector<RepairFixture>& MarkersKeptFixtures();

// A file that the repair refuses, with nothing written: one no plot should be, an earlier
// output, a plot whose levels cannot be read, or settings that cannot be right.
struct RefusedFixture {
  std::string name;       // a test name: letters, digits and "_"
  std::string file_name;  // what the user called the file, without a folder
  std::string input;
  RepairSettings settings;
  RepairStatus outcome;
};

inline void PrintTo(const RefusedFixture& fixture, std::ostream* os) { *os << fixture.name; }

const std::vector<RefusedFixture>& RefusedFixtures();

// Those of the refused whose reference or scale cannot be read.
const std::vector<RefusedFixture>& UnreadableLevelsFixtures();

// The fixture of that name, or nullptr.
const RepairFixture* FixtureNamed(std::string_view name);

}  // namespace kurvolin
