// Handles into the Qt backend of the window layer, for tests that drive the real widgets.
// The program itself never uses them.
#pragma once

class QLocale;
class QWidget;

namespace kurvolin {

// Null when no such window or control exists.
QWidget* WindowWidget(int window);
QWidget* ControlWidget(int control);

// Loads Qt's own translations for the language of `locale`, in place of those loaded before,
// so that the file dialog and the boxes' buttons speak it; the window's own texts never
// change. The window layer does this for the system's locale when it starts. False when Qt
// has no translation for that language: its texts are then Qt's English ones.
bool UseDialogLanguage(const QLocale& locale);

}  // namespace kurvolin
