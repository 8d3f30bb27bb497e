// The program's one window: a frame of settings, the correction box with its attenuation
// field, three further boxes, the repair button and a footer. The description below is the
// one place that says what the window shows and how a run starts it: BuildMainWindow creates
// the controls from it, SetInitialStates gives them their start state from it.
#pragma once

#include "ui/window_layer.hpp"
#include "version.hpp"

namespace kurvolin {

inline constexpr int MainWindowId = 0;

// Control numbers, in the order of creation, which is also the Tab order.
inline constexpr int FramePresets = 0;
inline constexpr int CheckCorrectLevels = 1;
inline constexpr int TextLevelBy = 2;
inline constexpr int FieldAttenuation = 3;
inline constexpr int TextDecibels = 4;
inline constexpr int ButtonRepair = 5;
inline constexpr int TextFooter = 6;
inline constexpr int CheckCleanGrid = 7;
inline constexpr int CheckMarkers = 8;
inline constexpr int CheckShowFileName = 9;

struct WindowDescription {
  int x, y;  // the outer top-left corner on the screen
  int client_width, client_height;
  const char* caption;
};

// A control as the window shows it. It is created enabled and clear with `text`; the two
// start fields are what SetInitialStates makes of it afterwards.
struct ControlDescription {
  int id;
  ControlKind kind;
  int x, y, width, height;  // in the client area
  const char* text;
  bool centred;  // a label's or the field's text; the other kinds place theirs themselves
  bool starts_enabled;
  int start_mark;  // 1 checked, 0 clear; 0 for what is not a check box
};

// The layout was drawn for an 8-point interface font on a 96-dpi screen. The frame and the
// button are one pixel wider than the client area and the footer reaches four pixels below
// it; the window has always looked like that, so the numbers stay.
inline constexpr WindowDescription kMainWindow{389, 19, 289, 186,
                                               "Kurvolin      " KURVOLIN_CAPTION_VERSION};

// In the order of creation, each row at the place of its number. At start the two labels
// beside the field are enabled while the field is not: the start state is not what the
// enable rule makes of a clear box.
inline constexpr ControlDescription kMainWindowControls[] = {
    // number, kind, x, y, width, height, text, centred, starts enabled, start mark
    {FramePresets, ControlKind::Frame, 0, 0, 290, 132, "Voreinstellungen", false, true, 0},
    {CheckCorrectLevels, ControlKind::CheckBox, 10, 20, 250, 20,
     "Pegel korrigieren wg. externem Daempfungsglied", false, true, 0},
    {TextLevelBy, ControlKind::Label, 10, 50, 50, 20, "Pegel um", false, true, 0},
    {FieldAttenuation, ControlKind::Field, 60, 50, 60, 17, "0.0", true, false, 0},
    {TextDecibels, ControlKind::Label, 123, 50, 130, 20, "db korrigieren", false, true, 0},
    {ButtonRepair, ControlKind::Button, 0, 133, 290, 30, "Datei einlesen, reparieren und speichern",
     false, true, 0},
    {TextFooter, ControlKind::Label, 0, 170, 289, 20,
     "Ausgabe: <Name>_neu.plt im Ordner der Eingabe", true, true, 0},
    {CheckCleanGrid, ControlKind::CheckBox, 10, 70, 278, 16,
     "Hinweise im Raster entfernen und Marker hervorheben", false, false, 0},
    {CheckMarkers, ControlKind::CheckBox, 10, 90, 270, 16,
     "Marker korrigieren (Delta-Marker werden erkannt)", false, false, 1},
    {CheckShowFileName, ControlKind::CheckBox, 10, 110, 270, 20, "Dateinamen einblenden", false,
     false, 0},
};

// Opens the main window and creates its controls, all enabled and clear. False, with no
// control created, when the window cannot be opened.
bool BuildMainWindow();

// Makes the field, the marker box and the two labels beside the field follow the mark of
// the correction box.
void UpdateCorrectionControls();

}  // namespace kurvolin
