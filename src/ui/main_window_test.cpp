// The main window's description, the controls built from it and the enable rule of the
// correction controls, in either build, through the window layer alone.

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <string>

#include "ui/main_window.hpp"
#include "ui/window_core.hpp"
#include "ui/window_layer.hpp"
#include "ui/window_test_support.hpp"

namespace kurvolin {
namespace {

struct Box {
  int left, top, right, bottom;
  friend bool operator==(const Box&, const Box&) = default;
};

void PrintTo(const Box& box, std::ostream* out) {
  *out << "{" << box.left << ", " << box.top << ", " << box.right << ", " << box.bottom << "}";
}

Box BoxOf(const ControlDescription& control) {
  return {control.x, control.y, control.x + control.width, control.y + control.height};
}

bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Inside(const Box& inner, const Box& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
         inner.bottom <= outer.bottom;
}

// The toolkit tests compare the controls with the description, so the description itself
// is held by what is typed out by hand: each control's place and the layout's shape, each
// control's kind, text and start state here; the window's place and size, the Tab order and
// the enable rule in the toolkit tests.

// Each control's edges as the layout was drawn, and the shape they keep: the frame at the
// corner spans the settings, the button and the footer lie below it, nothing else overlaps,
// and only the frame and the button (one pixel) and the footer (four pixels) reach past the
// client area.
TEST(MainWindowDescriptionTest, TheLayoutKeepsItsShape) {
  const struct {
    int id;
    Box drawn;  // left, top, right, bottom in the client area
  } places[] = {
      {FramePresets, {0, 0, 290, 132}},   {CheckCorrectLevels, {10, 20, 260, 40}},
      {TextLevelBy, {10, 50, 60, 70}},    {FieldAttenuation, {60, 50, 120, 67}},
      {TextDecibels, {123, 50, 253, 70}}, {ButtonRepair, {0, 133, 290, 163}},
      {TextFooter, {0, 170, 289, 190}},   {CheckCleanGrid, {10, 70, 288, 86}},
      {CheckMarkers, {10, 90, 280, 106}}, {CheckShowFileName, {10, 110, 280, 130}},
  };
  ASSERT_EQ(std::size(places), std::size(kMainWindowControls));
  for (const auto& place : places) {
    EXPECT_EQ(BoxOf(kMainWindowControls[place.id]), place.drawn) << place.id;
  }

  const Box client{0, 0, kMainWindow.client_width, kMainWindow.client_height};
  const Box frame = BoxOf(kMainWindowControls[FramePresets]);
  ASSERT_EQ(kMainWindowControls[FramePresets].kind, ControlKind::Frame);
  EXPECT_EQ(frame.left, 0);
  EXPECT_EQ(frame.top, 0);
  for (const ControlDescription& control : kMainWindowControls) {
    const Box box = BoxOf(control);
    EXPECT_GT(control.width, 0) << control.id;
    EXPECT_GT(control.height, 0) << control.id;
    EXPECT_TRUE(Inside(box, {0, 0, client.right + 1, client.bottom + 4})) << control.id;
    if (control.id == FramePresets) continue;
    const bool below = control.id == ButtonRepair || control.id == TextFooter;
    EXPECT_EQ(Inside(box, frame), !below) << control.id;
    if (below) {
      EXPECT_GT(box.top, frame.bottom) << control.id;
    }
    for (const ControlDescription& other : kMainWindowControls) {
      if (other.id <= control.id || other.id == FramePresets) continue;
      EXPECT_FALSE(Overlap(box, BoxOf(other))) << control.id << " and " << other.id;
    }
  }
  EXPECT_EQ(frame.right, client.right + 1);
  EXPECT_EQ(BoxOf(kMainWindowControls[ButtonRepair]).right, client.right + 1);
  EXPECT_EQ(BoxOf(kMainWindowControls[TextFooter]).bottom, client.bottom + 4);
}

// What the user reads and how every run starts: the field and the footer centre their
// text; at start the field and the three boxes below the correction box are disabled, the
// two labels beside the field are not, and only the marker box is ticked.
TEST(MainWindowDescriptionTest, EachControlShowsWhatTheWindowHasAlwaysShown) {
  const struct {
    int id;
    ControlKind kind;
    const char* text;
  } shown[] = {
      {FramePresets, ControlKind::Frame, "Voreinstellungen"},
      {CheckCorrectLevels, ControlKind::CheckBox, "Pegel korrigieren wg. externem Daempfungsglied"},
      {TextLevelBy, ControlKind::Label, "Pegel um"},
      {FieldAttenuation, ControlKind::Field, "0.0"},
      {TextDecibels, ControlKind::Label, "db korrigieren"},
      {ButtonRepair, ControlKind::Button, "Datei einlesen, reparieren und speichern"},
      {TextFooter, ControlKind::Label, "Ausgabe: <Name>_neu.plt im Ordner der Eingabe"},
      {CheckCleanGrid, ControlKind::CheckBox,
       "Hinweise im Raster entfernen und Marker hervorheben"},
      {CheckMarkers, ControlKind::CheckBox, "Marker korrigieren (Delta-Marker werden erkannt)"},
      {CheckShowFileName, ControlKind::CheckBox, "Dateinamen einblenden"},
  };
  ASSERT_EQ(std::size(shown), std::size(kMainWindowControls));
  for (const auto& expected : shown) {
    const ControlDescription& row = kMainWindowControls[expected.id];
    EXPECT_EQ(row.id, expected.id);
    EXPECT_EQ(row.kind, expected.kind) << expected.id;
    EXPECT_STREQ(row.text, expected.text) << expected.id;
  }
  for (const ControlDescription& row : kMainWindowControls) {
    const int id = row.id;
    EXPECT_EQ(row.centred, id == FieldAttenuation || id == TextFooter) << id;
    EXPECT_EQ(row.starts_enabled, id != FieldAttenuation && id != CheckCleanGrid &&
                                      id != CheckMarkers && id != CheckShowFileName)
        << id;
    EXPECT_EQ(row.start_mark, id == CheckMarkers ? 1 : 0) << id;
  }
}

// Built and nothing else: not yet in the state the program starts in.
class BuildMainWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    InstallRecorders();
    ASSERT_TRUE(BuildMainWindow());
  }
};

TEST_F(BuildMainWindowTest, CreatesEachDescribedControlEnabledAndClear) {
  for (const ControlDescription& control : kMainWindowControls) {
    const ControlEntry* made = FindControlEntry(control.id);
    ASSERT_NE(made, nullptr) << control.id;
    EXPECT_EQ(made->kind, control.kind) << control.id;
    EXPECT_EQ(made->window, MainWindowId) << control.id;
    EXPECT_EQ(GetControlText(control.id), control.text) << control.id;
    EXPECT_TRUE(IsControlEnabled(control.id)) << control.id;
    EXPECT_EQ(GetCheckState(control.id), 0) << control.id;
  }
  // Nothing beyond the description.
  for (const auto& [number, entry] : ControlEntries()) {
    EXPECT_LT(number, static_cast<int>(std::size(kMainWindowControls))) << number;
    EXPECT_GE(number, 0) << number;
  }
  EXPECT_TRUE(TakeQueuedEvents().empty());
}

// The footer's first words fit on its one line as the toolkit draws them, and are plain
// ASCII, which every code page shows alike.
TEST_F(BuildMainWindowTest, TheFooterIsOneShortPlainLine) {
  const std::string footer = GetControlText(TextFooter);
  ASSERT_FALSE(footer.empty());
  for (const char c : footer) EXPECT_TRUE(c >= 0x20 && c < 0x7F) << footer;
  ASSERT_GT(ControlTextRoom(TextFooter), 0);
  EXPECT_LE(ControlTextWidth(TextFooter, footer), ControlTextRoom(TextFooter)) << footer;
}

TEST_F(BuildMainWindowTest, CreatesNoControlWhenTheWindowCannotBeOpened) {
  CloseWindowWithId(MainWindowId);
  // The number is taken, by a window that would take the controls too.
  ASSERT_TRUE(OpenWindowWithId(MainWindowId, 0, 0, 50, 50, "taken"));
  EXPECT_FALSE(BuildMainWindow());
  EXPECT_TRUE(ControlEntries().empty());
  for (const ControlDescription& control : kMainWindowControls) {
    EXPECT_EQ(GetControlText(control.id), "") << control.id;
    EXPECT_FALSE(IsControlEnabled(control.id)) << control.id;
  }
}

// The rule reads the mark as it is, whatever came before; the start state is not one of its
// results (both labels enabled while the field is not).
TEST_F(MainWindowTest, TheCorrectionControlsFollowTheMark) {
  ASSERT_TRUE(IsControlEnabled(TextLevelBy));
  ASSERT_FALSE(IsControlEnabled(FieldAttenuation));
  const int marks[] = {1, 0, 0, 1, 1, 0};
  for (const int mark : marks) {
    SetCheckState(CheckCorrectLevels, mark);
    UpdateCorrectionControls();
    const bool on = mark == 1;
    for (int id : {FieldAttenuation, CheckMarkers, TextLevelBy, TextDecibels}) {
      EXPECT_EQ(IsControlEnabled(id), on) << "control " << id << ", mark " << mark;
    }
    // The rule touches nothing else: the marker box keeps its mark, the field its text, and
    // the two boxes outside the rule stay disabled.
    EXPECT_EQ(GetCheckState(CheckCorrectLevels), mark);
    EXPECT_EQ(GetCheckState(CheckMarkers), 1);
    EXPECT_EQ(GetControlText(FieldAttenuation), "0.0");
    EXPECT_FALSE(IsControlEnabled(CheckCleanGrid));
    EXPECT_FALSE(IsControlEnabled(CheckShowFileName));
    for (int id : {FramePresets, CheckCorrectLevels, ButtonRepair, TextFooter}) {
      EXPECT_TRUE(IsControlEnabled(id)) << id;
    }
  }
  EXPECT_TRUE(TakeQueuedEvents().empty());
}

}  // namespace
}  // namespace kurvolin
