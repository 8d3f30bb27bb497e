// The part of the window layer that no toolkit shapes: the tables of windows and controls
// under the caller's numbers, the queue of events with the one last taken, closing a window
// with its controls, and the test hooks of the dialog and the box. window_core.cpp holds it
// once for both backends; each backend (window_qt.cpp, window_win32.cpp) keeps its toolkit's
// handles here as void* and defines the few toolkit calls declared at the end.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ui/window_layer.hpp"

namespace kurvolin {

struct ControlEntry {
  ControlKind kind;
  int window;
  void* handle;  // the toolkit's own: a QWidget*, an HWND
};

struct QueuedEvent {
  int code;
  int window;
  int control;  // -1 for an event that no control raised
};

// Windows. The newest window is where added controls go; it is null when it was closed.
void AddWindowEntry(int window, void* handle);
void* WindowHandleOf(int window);
int WindowNumberOf(const void* handle);  // -1 for a handle the layer did not make
void* NewestWindowHandle();
int NewestWindowNumber();

// Controls. A number names at most one control: ReleaseControlEntry takes the entry off
// the table and hands back its handle (null when there was none) for the backend to
// destroy, before the new control goes in under that number.
void AddControlEntry(int control, ControlKind kind, void* handle);
void* ReleaseControlEntry(int control);
const ControlEntry* FindControlEntry(int control);
const ControlEntry* FindCheckBoxEntry(int control);  // null for any other kind
int ControlNumberOf(const void* handle);             // -1 for a handle the layer did not make
const std::map<int, ControlEntry>& ControlEntries();

// Destroys every window with its controls, and drops every waiting event, among them what
// the controls raised as they went (a field losing the focus).
void CloseAllWindows();

// Raises an event: WaitForEvent hands them out in the order they were raised. The backends
// call it for what their toolkit reports; tests call it in place of mouse and keyboard.
void QueueEvent(int code, int window, int control);

// Removes and returns the events waiting for WaitForEvent, oldest first. For tests.
std::vector<QueuedEvent> TakeQueuedEvents();

// Each backend defines these for its toolkit.
bool ToolkitStarted();
// Sleeps in the toolkit's own wait until it has something to handle, and handles it; any
// event the program cares about lands in the queue meanwhile. False when the toolkit will
// deliver nothing more.
bool HandleToolkitActivity();
void DestroyToolkitWindow(void* handle);
std::string ShowToolkitOpenFileDialog(const std::string& title, const std::string& filter,
                                      int filter_index);
void ShowToolkitMessageBox(const std::string& caption, const std::string& text);

// For tests in either build: whether the control takes input now, as its toolkit says.
// False when no such control exists.
bool IsControlEnabled(int control);

}  // namespace kurvolin
