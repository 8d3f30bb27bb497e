#include "ui/main_window.hpp"

#include "ui/window_layer.hpp"
#include "version.hpp"

namespace kurvolin {

namespace {

// The layout was drawn for an 8-point interface font on a 96-dpi screen. The frame and the
// button are one pixel wider than the client area and the footer reaches four pixels below
// it; the window has always looked like that, so the numbers stay.
constexpr int kWindowX = 389;
constexpr int kWindowY = 19;
constexpr int kClientWidth = 289;
constexpr int kClientHeight = 186;
constexpr char kWindowCaption[] = "Kurvolin      " KURVOLIN_CAPTION_VERSION;

constexpr char kPresetsCaption[] = "Voreinstellungen";
constexpr char kCorrectLevelsCaption[] = "Pegel korrigieren wg. externem Daempfungsglied";
constexpr char kLevelByCaption[] = "Pegel um";
constexpr char kAttenuationStart[] = "0.0";
constexpr char kDecibelsCaption[] = "db korrigieren";
constexpr char kRepairCaption[] = "Datei einlesen, reparieren und speichern";
constexpr char kFooterCaption[] = "Ausgabe: <Name>_neu.plt im Ordner der Eingabe";
constexpr char kCleanGridCaption[] = "Hinweise im Raster entfernen und Marker hervorheben";
constexpr char kMarkersCaption[] = "Marker korrigieren (Delta-Marker werden erkannt)";
constexpr char kShowFileNameCaption[] = "Dateinamen einblenden";

}  // namespace

bool BuildMainWindow() {
  if (!OpenWindowWithId(MainWindowId, kWindowX, kWindowY, kClientWidth, kClientHeight,
                        kWindowCaption)) {
    return false;
  }
  AddFrame(FramePresets, 0, 0, 290, 132, kPresetsCaption);
  AddCheckBox(CheckCorrectLevels, 10, 20, 250, 20, kCorrectLevelsCaption);
  AddLabel(TextLevelBy, 10, 50, 50, 20, kLevelByCaption, false);
  AddField(FieldAttenuation, 60, 50, 60, 17, kAttenuationStart, true);
  AddLabel(TextDecibels, 123, 50, 130, 20, kDecibelsCaption, false);
  AddButton(ButtonRepair, 0, 133, 290, 30, kRepairCaption);
  AddLabel(TextFooter, 0, 170, 289, 20, kFooterCaption, true);
  AddCheckBox(CheckCleanGrid, 10, 70, 278, 16, kCleanGridCaption);
  AddCheckBox(CheckMarkers, 10, 90, 270, 16, kMarkersCaption);
  AddCheckBox(CheckShowFileName, 10, 110, 270, 20, kShowFileNameCaption);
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
