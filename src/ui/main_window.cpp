/*
 * Turns the rows of kMainWindowControls into live controls in table order, and afterwards enables
 * or disables four of them from the correction box's current mark, keeping no state here.
 */
#include "ui/main_window.hpp"

namespace kurvolin {

namespace {

// Tests and callers find a control's row by its number.
constexpr bool EachRowAtItsNumber() {
  int number = 0;
  for (const ControlDescription& control : kMainWindowControls) {
    // The row at index 3 must carry id 3, so a swapped, skipped or repeated number makes this
    // false and stops the build.
    if (control.id != number++) return false;
  }
  return true;
}
static_assert(EachRowAtItsNumber());

}  // namespace

bool BuildMainWindow() {
  if (!OpenWindowWithId(MainWindowId, kMainWindow.x, kMainWindow.y, kMainWindow.client_width,
                        kMainWindow.client_height, kMainWindow.caption)) {
    return false;
  }
  for (const ControlDescription& c : kMainWindowControls) {
    switch (c.kind) {
      case ControlKind::Frame:
        AddFrame(c.id, c.x, c.y, c.width, c.height, c.text);
        break;
      case ControlKind::CheckBox:
        AddCheckBox(c.id, c.x, c.y, c.width, c.height, c.text);
        break;
      case ControlKind::Button:
        AddButton(c.id, c.x, c.y, c.width, c.height, c.text);
        break;
      case ControlKind::Label:
        AddLabel(c.id, c.x, c.y, c.width, c.height, c.text, c.centred);
        break;
      case ControlKind::Field:
        AddField(c.id, c.x, c.y, c.width, c.height, c.text, c.centred);
        break;
    }
  }
  return true;
}

void UpdateCorrectionControls() {
  // The mark is inverted because the setter takes a disabled flag: mark 1 gives 0 and enables all
  // four, any other mark gives 1.
  const int disabled = GetCheckState(CheckCorrectLevels) == 1 ? 0 : 1;
  SetControlDisabled(FieldAttenuation, disabled);
  SetControlDisabled(CheckMarkers, disabled);
  SetControlDisabled(TextLevelBy, disabled);
  SetControlDisabled(TextDecibels, disabled);
}

}  // namespace kurvolin
