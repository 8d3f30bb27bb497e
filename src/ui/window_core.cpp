/*
 * Maps the integer numbers that callers use for windows and controls to the toolkit's opaque
 * handles, and holds the events waiting to be read. All of it shares one file-local state. A
 * window has to be added before its controls, because a control is filed under the newest window.
 * Events leave the queue in order through WaitForEvent, which also remembers the one it took so
 * that its window and control can be asked for afterwards.
 */
#include "ui/window_core.hpp"

#include <deque>

#include "ui/window_layer.hpp"

namespace kurvolin {

namespace {

struct Core {
  std::map<int, void*> windows;
  int newest = -1;  // where added controls go
  std::map<int, ControlEntry> controls;
  std::deque<QueuedEvent> queue;
  // Until WaitForEvent takes a first event, both id getters answer -1.
  QueuedEvent last{0, -1, -1};
  OpenFileDialogHook dialog_hook = nullptr;
  MessageBoxHook box_hook = nullptr;
};

Core core;

}  // namespace

void AddWindowEntry(int window, void* handle) {
  core.windows[window] = handle;
  core.newest = window;
}

void* WindowHandleOf(int window) {
  const auto found = core.windows.find(window);
  return found == core.windows.end() ? nullptr : found->second;
}

int WindowNumberOf(const void* handle) {
  // Without this check, null would match an entry stored with a null handle.
  if (handle == nullptr) return -1;
  for (const auto& [number, window] : core.windows) {
    if (window == handle) return number;
  }
  return -1;
}

void* NewestWindowHandle() { return WindowHandleOf(core.newest); }

int NewestWindowNumber() { return core.newest; }

void AddControlEntry(int control, ControlKind kind, void* handle) {
  // After AddWindowEntry(2, h), control 7 is filed under window 2; reusing a control number
  // replaces its entry.
  core.controls[control] = ControlEntry{kind, core.newest, handle};
}

// Only forgets the entry; the toolkit object is left alone and its handle goes to the caller.
void* ReleaseControlEntry(int control) {
  const auto found = core.controls.find(control);
  if (found == core.controls.end()) return nullptr;
  void* handle = found->second.handle;
  core.controls.erase(found);
  return handle;
}

// The pointer leads into the map, so it holds only until that control's entry is erased.
const ControlEntry* FindControlEntry(int control) {
  const auto found = core.controls.find(control);
  return found == core.controls.end() ? nullptr : &found->second;
}

const ControlEntry* FindCheckBoxEntry(int control) {
  const ControlEntry* found = FindControlEntry(control);
  return found != nullptr && found->kind == ControlKind::CheckBox ? found : nullptr;
}

int ControlNumberOf(const void* handle) {
  if (handle == nullptr) return -1;
  for (const auto& [number, control] : core.controls) {
    if (control.handle == handle) return number;
  }
  return -1;
}

const std::map<int, ControlEntry>& ControlEntries() { return core.controls; }

void CloseAllWindows() {
  // The handles are copied out so that the maps are already empty while the toolkit destroys the
  // windows.
  std::vector<void*> handles;
  for (const auto& [number, window] : core.windows) handles.push_back(window);
  core.windows.clear();
  core.newest = -1;
  core.controls.clear();
  for (void* handle : handles) DestroyToolkitWindow(handle);
  // Cleared last, so events queued during the destruction are dropped too.
  core.queue.clear();
}

void QueueEvent(int code, int window, int control) {
  core.queue.push_back(QueuedEvent{code, window, control});
}

// Bypasses the remembered event, so the id getters keep their answers.
std::vector<QueuedEvent> TakeQueuedEvents() {
  std::vector<QueuedEvent> events(core.queue.begin(), core.queue.end());
  core.queue.clear();
  return events;
}

int WaitForEvent() {
  if (!ToolkitStarted()) return 0;
  while (core.queue.empty()) {
    // A 0 from here ends the wait and leaves the remembered event unchanged.
    if (!HandleToolkitActivity()) return 0;
  }
  core.last = core.queue.front();
  core.queue.pop_front();
  return core.last.code;
}

int EventControlId() { return core.last.control; }

int EventWindowId() { return core.last.window; }

void CloseWindowWithId(int window) {
  const auto found = core.windows.find(window);
  if (found == core.windows.end()) return;
  void* handle = found->second;
  core.windows.erase(found);
  std::erase_if(core.controls,
                [window](const auto& entry) { return entry.second.window == window; });
  // No earlier window takes over as newest; controls added now are filed under -1.
  if (core.newest == window) core.newest = -1;
  DestroyToolkitWindow(handle);
}

std::string ShowOpenFileDialog(const std::string& title, const std::string& filter,
                               int filter_index) {
  // The hook comes before the toolkit check, so it answers even when no toolkit was started.
  if (core.dialog_hook != nullptr) return core.dialog_hook(title, filter, filter_index);
  if (!ToolkitStarted()) return {};
  return ShowToolkitOpenFileDialog(title, filter, filter_index);
}

void ShowMessageBox(const std::string& caption, const std::string& text) {
  if (core.box_hook != nullptr) {
    core.box_hook(caption, text);
    return;
  }
  if (!ToolkitStarted()) return;
  ShowToolkitMessageBox(caption, text);
}

void SetOpenFileDialogHook(OpenFileDialogHook hook) { core.dialog_hook = hook; }

void SetMessageBoxHook(MessageBoxHook hook) { core.box_hook = hook; }

}  // namespace kurvolin
