// The window layer on the Win32 user interface. All of the program's Win32 window calls
// stay in this file.
//
// The program asks for one event at a time, so the window procedure only appends what the
// program cares about to a queue, and WaitForEvent runs the thread's message loop until
// the queue holds something. The main window is an ordinary window, not a dialog; the
// dialog manager (IsDialogMessage) is borrowed for Tab and Shift+Tab alone.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>
#include <commdlg.h>
#include <objbase.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "ui/window_layer.hpp"
#include "ui/window_win32.hpp"

namespace kurvolin {

namespace {

constexpr char WindowClassName[] = "KurvolinWindow";

// A fixed border, a caption with the system menu and its close box, nothing to size,
// minimise or maximise the window with.
constexpr DWORD WindowStyle = WS_CAPTION | WS_SYSMENU;
constexpr DWORD WindowExStyle = 0;

// Win32 ids of the controls, apart from the program's own numbers: the dialog manager turns
// Enter and Escape into commands with the ids IDOK (1) and IDCANCEL (2), which would
// otherwise be the correction box and the label beside the field.
constexpr int FirstWin32ControlId = 1000;

// The 260-byte name buffer (MAX_PATH) of the file-open dialog: a longer name makes the
// dialog fail, and the program then gets no name, as after a cancel.
constexpr DWORD FileNameBufferSize = 260;

enum class Kind { Frame, CheckBox, Button, Label, Field };

struct Control {
  Kind kind;
  int window;
  HWND handle;
};

struct QueuedEvent {
  int code;
  int window;
  int control;  // -1 for an event that no control raised
};

struct Layer {
  bool ready = false;
  bool comInitialised = false;
  HINSTANCE instance = nullptr;
  ATOM windowClass = 0;
  std::map<int, HWND> windows;
  HWND newest = nullptr;  // where added controls go
  std::map<int, Control> controls;
  std::map<HWND, int> controlOfHandle;
  std::map<HWND, HWND> rememberedFocus;  // per window, while it is inactive
  int nextWin32Id = FirstWin32ControlId;
  std::deque<QueuedEvent> queue;
  QueuedEvent last{0, -1, -1};
  OpenFileDialogHook dialogHook = nullptr;
  MessageBoxHook boxHook = nullptr;
};

Layer layer;

void Queue(int code, int window, int control) {
  layer.queue.push_back(QueuedEvent{code, window, control});
}

int WindowNumber(HWND handle) {
  for (const auto& [number, window] : layer.windows) {
    if (window == handle) return number;
  }
  return -1;
}

Control* FindControl(int control) {
  const auto found = layer.controls.find(control);
  return found == layer.controls.end() ? nullptr : &found->second;
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: {
      // Only notifications from the layer's own controls count; commands without a control
      // (IDOK and IDCANCEL from the dialog manager, accelerators) mean nothing here.
      const auto found = layer.controlOfHandle.find(reinterpret_cast<HWND>(lParam));
      if (lParam != 0 && found != layer.controlOfHandle.end()) {
        Queue(EventControl, WindowNumber(window), found->second);
      }
      return 0;
    }
    case WM_CLOSE:
      // A close request only tells the program; the window stays until it is closed for real.
      Queue(EventCloseWindow, WindowNumber(window), -1);
      return 0;
    case WM_ACTIVATE:
      // An ordinary window gives the focus to itself when activated; the control that had it
      // when the window was left gets it back instead, as in a dialog.
      if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        layer.rememberedFocus[window] =
            (focus != nullptr && IsChild(window, focus)) ? focus : nullptr;
        return 0;
      } else {
        const HWND remembered = layer.rememberedFocus[window];
        if (remembered != nullptr && IsWindow(remembered) && IsWindowEnabled(remembered) &&
            IsWindowVisible(remembered)) {
          SetFocus(remembered);
          return 0;
        }
      }
      break;
    case WM_DESTROY:
      layer.rememberedFocus.erase(window);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Puts a new control under its number in the newest window; a control that held the number
// before is destroyed, so that a number never names two windows.
void Register(int id, Kind kind, const char* className, DWORD style, DWORD exStyle, int x, int y,
              int width, int height, const std::string& text) {
  if (layer.newest == nullptr) return;
  if (Control* old = FindControl(id)) {
    layer.controlOfHandle.erase(old->handle);
    DestroyWindow(old->handle);
    layer.controls.erase(id);
  }
  // Every control starts a group of its own, so that the dialog manager's arrow keys, which
  // move within a group, find nowhere to go: Tab and Shift+Tab are the only keys that move
  // the focus.
  const HWND handle = CreateWindowExA(
      exStyle, className, text.c_str(), WS_CHILD | WS_VISIBLE | WS_GROUP | style, x, y, width,
      height, layer.newest, reinterpret_cast<HMENU>(static_cast<INT_PTR>(layer.nextWin32Id++)),
      layer.instance, nullptr);
  if (handle == nullptr) return;
  SendMessageA(handle, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
               FALSE);
  layer.controls[id] = Control{kind, WindowNumber(layer.newest), handle};
  layer.controlOfHandle[handle] = id;
}

bool IsKey(const MSG& message, WPARAM key) {
  return (message.message == WM_KEYDOWN || message.message == WM_KEYUP ||
          message.message == WM_CHAR) &&
         message.wParam == key;
}

// The layer's top-level window that `handle` is or lies in, or null.
HWND LayerWindowOf(HWND handle) {
  if (handle == nullptr) return nullptr;
  const HWND root = GetAncestor(handle, GA_ROOT);
  return WindowNumber(root) >= 0 ? root : nullptr;
}

// The owner of the dialog and of the box: the foreground window when it is the program's.
HWND ModalOwner() {
  const HWND foreground = GetForegroundWindow();
  DWORD process = 0;
  if (foreground != nullptr) GetWindowThreadProcessId(foreground, &process);
  return process == GetCurrentProcessId() ? foreground : nullptr;
}

// While the dialog or the box is open no other window of the program may take input. The
// owner is disabled by the dialog itself; every other visible and enabled top-level window
// of this thread is disabled here, and exactly those are enabled again afterwards.
class OtherWindowsDisabled {
 public:
  OtherWindowsDisabled() {
    EnumWindows(&OtherWindowsDisabled::Visit, reinterpret_cast<LPARAM>(this));
  }
  ~OtherWindowsDisabled() {
    for (HWND window : disabled_) {
      if (IsWindow(window)) EnableWindow(window, TRUE);
    }
  }
  OtherWindowsDisabled(const OtherWindowsDisabled&) = delete;
  OtherWindowsDisabled& operator=(const OtherWindowsDisabled&) = delete;

 private:
  static BOOL CALLBACK Visit(HWND window, LPARAM self) {
    auto* disabling = reinterpret_cast<OtherWindowsDisabled*>(self);
    if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId() &&
        window != disabling->foreground_ && IsWindowVisible(window) && IsWindowEnabled(window)) {
      EnableWindow(window, FALSE);
      disabling->disabled_.push_back(window);
    }
    return TRUE;
  }

  HWND foreground_ = GetForegroundWindow();
  std::vector<HWND> disabled_;
};

// The dialog's filter in its own form: every "|" a NUL, and two NULs at the end.
std::string DialogFilter(const std::string& filter, int* pairs) {
  std::string converted = filter;
  int separators = 0;
  for (char& c : converted) {
    if (c == '|') {
      c = '\0';
      ++separators;
    }
  }
  *pairs = (separators + 1) / 2;
  converted.push_back('\0');
  converted.push_back('\0');
  return converted;
}

}  // namespace

bool InitWindowLayer() {
  if (layer.ready) return true;
  layer.instance = GetModuleHandleA(nullptr);
  INITCOMMONCONTROLSEX classes{};
  classes.dwSize = sizeof classes;
  classes.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
  InitCommonControlsEx(&classes);
  InitCommonControls();
  // The file-open dialog may load shell extensions, which need COM on this thread.
  layer.comInitialised = SUCCEEDED(CoInitialize(nullptr));

  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = WindowProcedure;
  windowClass.hInstance = layer.instance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  windowClass.lpszClassName = WindowClassName;
  layer.windowClass = RegisterClassA(&windowClass);
  if (layer.windowClass == 0) {
    if (layer.comInitialised) CoUninitialize();
    layer.comInitialised = false;
    return false;
  }
  layer.ready = true;
  return true;
}

void ShutDownWindowLayer() {
  if (!layer.ready) return;
  for (const auto& [number, window] : layer.windows) DestroyWindow(window);
  layer.windows.clear();
  layer.controls.clear();
  layer.controlOfHandle.clear();
  layer.rememberedFocus.clear();
  layer.queue.clear();
  layer.newest = nullptr;
  UnregisterClassA(WindowClassName, layer.instance);
  layer.windowClass = 0;
  if (layer.comInitialised) CoUninitialize();
  layer.comInitialised = false;
  layer.ready = false;
}

bool OpenWindowWithId(int window, int x, int y, int clientWidth, int clientHeight,
                      const std::string& caption) {
  if (!layer.ready || layer.windows.count(window) != 0) return false;
  RECT outer{0, 0, clientWidth, clientHeight};
  if (!AdjustWindowRectEx(&outer, WindowStyle, FALSE, WindowExStyle)) return false;
  const HWND handle = CreateWindowExA(WindowExStyle, WindowClassName, caption.c_str(), WindowStyle,
                                      x, y, outer.right - outer.left, outer.bottom - outer.top,
                                      nullptr, nullptr, layer.instance, nullptr);
  if (handle == nullptr) return false;
  layer.windows[window] = handle;
  layer.newest = handle;
  ShowWindow(handle, SW_SHOWNORMAL);
  UpdateWindow(handle);
  return true;
}

void AddFrame(int control, int x, int y, int width, int height, const std::string& text) {
  Register(control, Kind::Frame, "Button", BS_GROUPBOX, 0, x, y, width, height, text);
}

void AddCheckBox(int control, int x, int y, int width, int height, const std::string& text) {
  Register(control, Kind::CheckBox, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 0, x, y, width, height,
           text);
}

void AddButton(int control, int x, int y, int width, int height, const std::string& text) {
  Register(control, Kind::Button, "Button", BS_PUSHBUTTON | WS_TABSTOP, 0, x, y, width, height,
           text);
}

void AddLabel(int control, int x, int y, int width, int height, const std::string& text,
              bool centred) {
  Register(control, Kind::Label, "Static", centred ? SS_CENTER : SS_LEFT, 0, x, y, width, height,
           text);
}

void AddField(int control, int x, int y, int width, int height, const std::string& text,
              bool centred) {
  Register(control, Kind::Field, "Edit",
           (centred ? ES_CENTER : ES_LEFT) | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, x, y,
           width, height, text);
}

void SetCheckState(int control, int state) {
  Control* found = FindControl(control);
  if (found == nullptr || found->kind != Kind::CheckBox) return;
  SendMessageA(found->handle, BM_SETCHECK, state != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
}

int GetCheckState(int control) {
  Control* found = FindControl(control);
  if (found == nullptr || found->kind != Kind::CheckBox) return 0;
  return SendMessageA(found->handle, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

std::string GetControlText(int control) {
  Control* found = FindControl(control);
  if (found == nullptr) return {};
  const int length = GetWindowTextLengthA(found->handle);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const int got = GetWindowTextA(found->handle, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

void SetControlDisabled(int control, int flag) {
  Control* found = FindControl(control);
  if (found == nullptr) return;
  EnableWindow(found->handle, flag == 0 ? TRUE : FALSE);
}

int WaitForEvent() {
  if (!layer.ready) return 0;
  while (layer.queue.empty()) {
    MSG message;
    // GetMessage sleeps until the thread has a message; 0 is WM_QUIT, -1 a failure, and
    // either way there is nothing left to wait for.
    if (GetMessageA(&message, nullptr, 0, 0) <= 0) return 0;
    const HWND window = LayerWindowOf(message.hwnd);
    if (window != nullptr) {
      // Enter and Escape have no function in the window. The dialog manager would press a
      // focused push button with Enter, and a single-line field would beep.
      if (IsKey(message, VK_RETURN) || IsKey(message, VK_ESCAPE)) continue;
      if (IsDialogMessageA(window, &message)) continue;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  layer.last = layer.queue.front();
  layer.queue.pop_front();
  return layer.last.code;
}

int EventControlId() { return layer.last.control; }

int EventWindowId() { return layer.last.window; }

void CloseWindowWithId(int window) {
  const auto found = layer.windows.find(window);
  if (found == layer.windows.end()) return;
  const HWND handle = found->second;
  layer.windows.erase(found);
  for (auto it = layer.controls.begin(); it != layer.controls.end();) {
    if (it->second.window == window) {
      layer.controlOfHandle.erase(it->second.handle);
      it = layer.controls.erase(it);
    } else {
      ++it;
    }
  }
  if (layer.newest == handle) layer.newest = nullptr;
  DestroyWindow(handle);
}

std::string ShowOpenFileDialog(const std::string& title, const std::string& filter,
                               int filterIndex) {
  if (layer.dialogHook != nullptr) return layer.dialogHook(title, filter, filterIndex);
  if (!layer.ready) return {};
  int pairs = 0;
  const std::string filters = DialogFilter(filter, &pairs);
  char name[FileNameBufferSize] = "";
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = ModalOwner();
  dialog.lpstrFilter = filters.c_str();
  // The dialog counts its filters from 1.
  dialog.nFilterIndex = filterIndex >= 0 && filterIndex < pairs ? filterIndex + 1 : 1;
  dialog.lpstrFile = name;
  dialog.nMaxFile = FileNameBufferSize;
  dialog.lpstrTitle = title.c_str();
  // A name typed for a file that does not exist is returned too: the program reports that
  // itself. Its folder must exist.
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
  OtherWindowsDisabled disabled;
  if (!GetOpenFileNameA(&dialog)) return {};
  return name;
}

void ShowMessageBox(const std::string& caption, const std::string& text) {
  if (layer.boxHook != nullptr) {
    layer.boxHook(caption, text);
    return;
  }
  if (!layer.ready) return;
  const HWND owner = ModalOwner();
  OtherWindowsDisabled disabled;
  MessageBoxA(owner, text.c_str(), caption.c_str(), MB_OK);
}

void SetOpenFileDialogHook(OpenFileDialogHook hook) { layer.dialogHook = hook; }

void SetMessageBoxHook(MessageBoxHook hook) { layer.boxHook = hook; }

void* WindowHandle(int window) {
  const auto found = layer.windows.find(window);
  return found == layer.windows.end() ? nullptr : found->second;
}

void* ControlHandle(int control) {
  Control* found = FindControl(control);
  return found == nullptr ? nullptr : found->handle;
}

}  // namespace kurvolin
