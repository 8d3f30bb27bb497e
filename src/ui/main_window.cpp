#include "ui/main_window.hpp"

#include "ui/window_layer.hpp"
#include "version.hpp"

namespace kurvolin {

namespace {

// The layout was drawn for an 8-point interface font on a 96-dpi screen. The frame and the
// button are one pixel wider than the client area and the footer reaches four pixels below
// it; the window has always looked like that, so the numbers stay.
constexpr int WindowX = 389;
constexpr int WindowY = 19;
constexpr int ClientWidth = 289;
constexpr int ClientHeight = 186;
constexpr char Caption[] = "Kurvolin      " KURVOLIN_CAPTION_VERSION;

constexpr char TextPresets[] = "Voreinstellungen";
constexpr char TextCorrectLevels[] = "Pegel korrigieren wg. externem Daempfungsglied";
constexpr char TextLevelByCaption[] = "Pegel um";
constexpr char TextAttenuationStart[] = "0.0";
constexpr char TextDecibelsCaption[] = "db korrigieren";
constexpr char TextRepair[] = "Datei einlesen, reparieren und speichern";
constexpr char TextFooterLine[] = "Ausgabe: <Name>_neu.plt im Ordner der Eingabe";
constexpr char TextCleanGrid[] = "Hinweise im Raster entfernen und Marker hervorheben";
constexpr char TextMarkers[] = "Marker korrigieren (Delta-Marker werden erkannt)";
constexpr char TextShowFileName[] = "Dateinamen einblenden";

}  // namespace

bool BuildMainWindow() {
  if (!OpenWindowWithId(MainWindowId, WindowX, WindowY, ClientWidth, ClientHeight, Caption)) {
    return false;
  }
  AddFrame(FramePresets, 0, 0, 290, 132, TextPresets);
  AddCheckBox(CheckCorrectLevels, 10, 20, 250, 20, TextCorrectLevels);
  AddLabel(TextLevelBy, 10, 50, 50, 20, TextLevelByCaption, false);
  AddField(FieldAttenuation, 60, 50, 60, 17, TextAttenuationStart, true);
  AddLabel(TextDecibels, 123, 50, 130, 20, TextDecibelsCaption, false);
  AddButton(ButtonRepair, 0, 133, 290, 30, TextRepair);
  AddLabel(TextFooter, 0, 170, 289, 20, TextFooterLine, true);
  AddCheckBox(CheckCleanGrid, 10, 70, 278, 16, TextCleanGrid);
  AddCheckBox(CheckMarkers, 10, 90, 270, 16, TextMarkers);
  AddCheckBox(CheckShowFileName, 10, 110, 270, 20, TextShowFileName);
  return true;
}

void UpdateCorrectionControls() {
  const int disabled = GetCheckState(CheckCorrectLevels) == 1 ? 0 : 1;
  SetControlDisabled(FieldAttenuation, disabled);
  SetControlDisabled(CheckMarkers, disabled);
  SetControlDisabled(TextLevelBy, disabled);
  SetControlDisabled(TextDecibels, disabled);
}

}  // namespace kurvolin
