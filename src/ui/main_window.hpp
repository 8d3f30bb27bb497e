// The program's one window: a frame of settings, the correction box with its attenuation
// field, three further boxes, the repair button and a footer.
#pragma once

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

// Opens the main window and creates its ten controls, all enabled and clear. False, with
// no control created, when the window cannot be opened.
bool BuildMainWindow();

// Makes the field, the marker box and the two labels beside the field follow the mark of
// the correction box.
void UpdateCorrectionControls();

}  // namespace kurvolin
