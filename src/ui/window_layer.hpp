// The window layer: every window, control, event and dialog operation the program needs from
// the platform's window toolkit. Windows and controls are named by small numbers the caller
// chooses, never by toolkit handles, so that nothing above this header knows the toolkit.
// The toolkit-neutral part stands once in window_core.cpp; a backend per toolkit does the
// rest: window_qt.cpp on Qt Widgets (Linux), window_win32.cpp on the Win32 user interface.
//
// Every control operation on a number under which no control exists does nothing;
// GetCheckState then gives 0 and GetControlText the empty text.
#pragma once

#include <string>

namespace kurvolin {

// Event codes returned by WaitForEvent. Any other code is activity the program ignores.
inline constexpr int EventControl = 13100;   // a control was clicked, toggled or edited
inline constexpr int EventCloseWindow = 16;  // the user asked to close a window

// The kinds of control the layer makes, one Add call below for each.
enum class ControlKind { Frame, CheckBox, Button, Label, Field };

// Prepares the toolkit. False when there is nowhere to show a window (no display); nothing
// else of this header may then be called.
bool InitWindowLayer();

// Destroys every window still open and releases the toolkit.
void ShutDownWindowLayer();

// Creates and shows a fixed-size top-level window whose outer top-left corner is at x, y
// and whose client area is client_width by client_height, with a caption and a close box but
// no minimise or maximise box. The controls added next belong to it. False when the
// window cannot be created or the number is in use.
bool OpenWindowWithId(int window, int x, int y, int client_width, int client_height,
                      const std::string& caption);

// Create a control in the most recently opened window, at x, y of its client area, under
// the given number. Every control is created enabled and every check box clear.
void AddFrame(int control, int x, int y, int width, int height, const std::string& text);
void AddCheckBox(int control, int x, int y, int width, int height, const std::string& text);
void AddButton(int control, int x, int y, int width, int height, const std::string& text);
void AddLabel(int control, int x, int y, int width, int height, const std::string& text,
              bool centred);
void AddField(int control, int x, int y, int width, int height, const std::string& text,
              bool centred);

// 1 sets the mark, 0 clears it. Raises no event.
void SetCheckState(int control, int state);
int GetCheckState(int control);

// What the control shows now; for a field whatever the user has typed.
std::string GetControlText(int control);

// Replaces the text the control shows. Raises no event.
void SetControlText(int control, const std::string& text);

// How wide `text` is drawn in the control's font, and how wide one line of text may be
// inside the control, in pixels; both 0 when no such control exists.
int ControlTextWidth(int control, const std::string& text);
int ControlTextRoom(int control);

// A file name as the file system gives it, turned into the 8-bit text the controls show.
std::string FileNameAsText(const std::string& name);

// 1 disables the control (greyed, no input, no focus), 0 enables it.
void SetControlDisabled(int control, int flag);

// Blocks in the toolkit's own wait until an event is there, then returns its code.
int WaitForEvent();

// The control and the window of the event last returned by WaitForEvent.
int EventControlId();
int EventWindowId();

// Destroys the window together with all its controls.
void CloseWindowWithId(int window);

// The modal file-open dialog. `filter` holds pairs of display name and pattern, all parts
// separated by "|" ("plt|*.plt"); `filter_index` picks the pair shown first, counted from 0,
// and the first is shown when it lies past the list. Returns the full name of the chosen
// file, which need not exist though its folder must, or the empty text after a cancel.
// While the dialog is open no window of the program takes input.
std::string ShowOpenFileDialog(const std::string& title, const std::string& filter,
                               int filter_index);

// The file the next file-open dialogs open on, in its folder with its name in the name
// field, ready to be taken (it need not exist); the empty text for none. A relative name is
// taken from the working folder now. It holds until a dialog returns a pick, after which the
// dialog goes on from that pick's folder as usual.
void SetOpenFileDialogStart(const std::string& name);

// A modal box with one OK button and no icon, blocking the program's windows like the
// dialog; returns once the user has closed it.
void ShowMessageBox(const std::string& caption, const std::string& text);

// Why the program does not start, for a user who reads no standard error: on Windows,
// whose windowed programs have none, a box like the one above, before any window is open;
// returns once it is closed. Elsewhere it does nothing, as the line on standard error that
// the caller writes reaches the user there. Needs no InitWindowLayer.
void ShowStartRefusal(const std::string& caption, const std::string& text);

// Seams for tests, never set by the program itself. While a hook is set, the dialog or the
// box is not shown: the dialog returns what its hook returns, and the box hands its texts
// to its hook. A null hook restores the real one.
using OpenFileDialogHook = std::string (*)(const std::string& title, const std::string& filter,
                                           int filter_index);
using MessageBoxHook = void (*)(const std::string& caption, const std::string& text);
void SetOpenFileDialogHook(OpenFileDialogHook hook);
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace kurvolin
