// The window layer on the Win32 user interface. All of the program's Win32 window calls
// stay in this file.
//
// The program asks for one event at a time, so the window procedure only appends what the
// program cares about to the window core's queue, and the wait runs the thread's message
// loop until the queue holds something. The main window is an ordinary window, not a
// dialog; the dialog manager (IsDialogMessage) is borrowed for Tab and Shift+Tab alone.
#include <windows.h>
// After windows.h, which they build on.
#include <commctrl.h>
#include <commdlg.h>
#include <objbase.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ui/window_core.hpp"
#include "ui/window_layer.hpp"
#include "ui/window_win32.hpp"

namespace kurvolin {

namespace {

constexpr char kWindowClassName[] = "KurvolinWindow";

// A fixed border, a caption with the system menu and its close box, nothing to size,
// minimise or maximise the window with.
constexpr DWORD kWindowStyle = WS_CAPTION | WS_SYSMENU;
constexpr DWORD kWindowExStyle = 0;

// Win32 ids of the controls, apart from the program's own numbers: the dialog manager turns
// Enter and Escape into commands with the ids IDOK (1) and IDCANCEL (2), which would
// otherwise be the correction box and the label beside the field.
constexpr int kFirstWin32ControlId = 1000;

// The 260-byte name buffer (MAX_PATH) of the file-open dialog: a longer name makes the
// dialog fail, and the program then gets no name, as after a cancel.
constexpr DWORD kFileNameBufferSize = 260;

// The layout's texts were measured for an 8-point font. Wine, without the fonts of
// Windows, draws the default face in a stand-in so wide that the long check box texts
// fit only at 6 points; below that they would no longer be readable, clipped or not.
constexpr int kSmallestPointSize = 6;
// The layout is in pixels of a 96 DPI screen, where Windows scales a program that declares
// no DPI awareness whole. Wine does not: it hands the program a larger default font at 120
// or 144 DPI but leaves the controls at their pixel sizes. The smallest size is therefore
// counted in the layout's pixels, not the screen's, or at 120 DPI it would stop the font
// above the size at which the long check box texts fit.
constexpr int kLayoutDpi = 96;

// The icon resource of the .exe (data/windows/program.rc.in), the one Explorer shows.
constexpr WORD kProgramIconId = 1;

struct Toolkit {
  bool ready = false;
  bool com_initialised = false;
  HINSTANCE instance = nullptr;
  std::map<HWND, HWND> remembered_focus;  // per window, while it is inactive
  // Per window, the font that the fitting rule made for its controls; a window whose texts
  // fit the default GUI font has none, and its controls use the stock font.
  std::map<HWND, HFONT> fitted_fonts;
  int next_win32_id = kFirstWin32ControlId;
  // The plot the command line named, as its folder and its name there, until a dialog
  // returns a pick.
  std::string start_folder;
  std::string start_name;
};

Toolkit toolkit;

HWND HandleOf(const ControlEntry* control) {
  return control == nullptr ? nullptr : static_cast<HWND>(control->handle);
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM w_param, LPARAM l_param) {
  switch (message) {
    case WM_COMMAND: {
      // Only notifications from the layer's own controls count; commands without a control
      // (IDOK and IDCANCEL from the dialog manager, accelerators) mean nothing here.
      const int control = l_param != 0 ? ControlNumberOf(reinterpret_cast<HWND>(l_param)) : -1;
      if (control >= 0) QueueEvent(EventControl, WindowNumberOf(window), control);
      return 0;
    }
    case WM_CLOSE:
      // A close request only tells the program; the window stays until it is closed for real.
      QueueEvent(EventCloseWindow, WindowNumberOf(window), -1);
      return 0;
    case WM_ACTIVATE:
      // An ordinary window gives the focus to itself when activated; the control that had it
      // when the window was left gets it back instead, as in a dialog.
      if (LOWORD(w_param) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        toolkit.remembered_focus[window] =
            (focus != nullptr && IsChild(window, focus)) ? focus : nullptr;
        return 0;
      } else {
        const HWND remembered = toolkit.remembered_focus[window];
        if (remembered != nullptr && IsWindow(remembered) && IsWindowEnabled(remembered) &&
            IsWindowVisible(remembered)) {
          SetFocus(remembered);
          return 0;
        }
      }
      break;
    case WM_DESTROY:
      toolkit.remembered_focus.erase(window);
      return 0;
    case WM_NCDESTROY:
      // The controls are gone by now, and with them every use of the window's font.
      if (const auto found = toolkit.fitted_fonts.find(window);
          found != toolkit.fitted_fonts.end()) {
        DeleteObject(found->second);
        toolkit.fitted_fonts.erase(found);
      }
      break;
    default:
      break;
  }
  return DefWindowProcA(window, message, w_param, l_param);
}

std::string WindowText(HWND handle) {
  const int length = GetWindowTextLengthA(handle);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  const int got = GetWindowTextA(handle, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

// The room one line of text has inside a control of the kind, in pixels, with `dc` holding
// the font it is drawn in: what the system's control leaves beside its box, its frame or
// its margins.
SIZE TextRoom(ControlKind kind, HWND handle, HDC dc) {
  RECT client{};
  GetClientRect(handle, &client);
  SIZE room{client.right - client.left, client.bottom - client.top};
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  switch (kind) {
    case ControlKind::Frame:
      // The caption is set into the top edge, a character's width in from either corner.
      room.cx -= 2 * metrics.tmAveCharWidth;
      break;
    case ControlKind::CheckBox:
      // The box, then a gap of about half a character before the text.
      room.cx -= GetSystemMetrics(SM_CXMENUCHECK) + (metrics.tmAveCharWidth + 1) / 2 + 1;
      break;
    case ControlKind::Button:
      // The raised edge and the focus rectangle inside it.
      room.cx -= 2 * (GetSystemMetrics(SM_CXEDGE) + 2);
      room.cy -= 2 * (GetSystemMetrics(SM_CYEDGE) + 1);
      break;
    case ControlKind::Label:
      break;
    case ControlKind::Field: {
      const LRESULT margins = SendMessageA(handle, EM_GETMARGINS, 0, 0);
      room.cx -= LOWORD(margins) + HIWORD(margins);
      break;
    }
  }
  return room;
}

bool TextFits(ControlKind kind, HWND handle, HDC dc) {
  const std::string text = WindowText(handle);
  SIZE extent{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  const SIZE room = TextRoom(kind, handle, dc);
  return extent.cx <= room.cx && metrics.tmHeight <= room.cy;
}

bool AllTextsFit(HWND window, HFONT font) {
  const HDC dc = GetDC(window);
  const HGDIOBJ before = SelectObject(dc, font);
  const int number = WindowNumberOf(window);
  bool fit = true;
  for (const auto& [id, control] : ControlEntries()) {
    if (control.window == number && !TextFits(control.kind, HandleOf(&control), dc)) fit = false;
  }
  SelectObject(dc, before);
  ReleaseDC(window, dc);
  return fit;
}

// One font for all controls of a window: the default GUI font where every text fits its
// control in it, else the largest size of its face at which every text does. The layout
// was drawn for a font that the default no longer is everywhere (wine's, a wider
// stand-in), and the long check box texts would be cut, the short labels wrapped.
void FitWindowFont(HWND window) {
  const HFONT stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  HFONT chosen = stock;
  if (!AllTextsFit(window, stock)) {
    LOGFONTA face{};
    GetObjectA(stock, sizeof face, &face);
    const int smallest = MulDiv(kSmallestPointSize, kLayoutDpi, 72);
    // Character heights in whole pixels, as the stock font gives its own; never below the
    // smallest readable one, fitting or not.
    const int default_height = face.lfHeight < 0 ? -face.lfHeight : face.lfHeight;
    const int lowest = std::min(smallest, default_height);
    for (int height = default_height - 1; height >= lowest; --height) {
      face.lfHeight = -height;
      const HFONT candidate = CreateFontIndirectA(&face);
      if (candidate == nullptr) break;
      if (chosen != stock) DeleteObject(chosen);
      chosen = candidate;
      if (AllTextsFit(window, candidate)) break;
    }
  }
  for (const auto& [number, control] : ControlEntries()) {
    if (control.window == WindowNumberOf(window)) {
      SendMessageA(HandleOf(&control), WM_SETFONT, reinterpret_cast<WPARAM>(chosen), TRUE);
    }
  }
  const auto found = toolkit.fitted_fonts.find(window);
  if (found != toolkit.fitted_fonts.end()) {
    if (found->second != chosen) DeleteObject(found->second);
    toolkit.fitted_fonts.erase(found);
  }
  if (chosen != stock) toolkit.fitted_fonts[window] = chosen;
}

// Puts a new control under its number in the newest window; a control that held the number
// before is destroyed, so that a number never names two windows.
void Register(int control, ControlKind kind, const char* class_name, DWORD style, DWORD ex_style,
              int x, int y, int width, int height, const std::string& text) {
  const HWND parent = static_cast<HWND>(NewestWindowHandle());
  if (parent == nullptr) return;
  if (const HWND old = static_cast<HWND>(ReleaseControlEntry(control))) DestroyWindow(old);
  // Every control starts a group of its own, so that the dialog manager's arrow keys, which
  // move within a group, find nowhere to go: Tab and Shift+Tab are the only keys that move
  // the focus.
  const HWND handle = CreateWindowExA(
      ex_style, class_name, text.c_str(), WS_CHILD | WS_VISIBLE | WS_GROUP | style, x, y, width,
      height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(toolkit.next_win32_id++)),
      toolkit.instance, nullptr);
  if (handle == nullptr) return;
  SendMessageA(handle, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)),
               FALSE);
  AddControlEntry(control, kind, handle);
  FitWindowFont(parent);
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
  return WindowNumberOf(root) >= 0 ? root : nullptr;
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

// The program's icon at the size the system draws it in the title bar and Alt+Tab (large)
// or the task bar and the system menu (small), each picked from the .exe's icon by itself:
// without them the window shows Windows' generic one, although Explorer shows the file's.
// Null when the .exe carries none. Shared, so the system frees it with the module.
HICON ProgramIcon(int width_metric, int height_metric) {
  return static_cast<HICON>(LoadImageA(toolkit.instance, MAKEINTRESOURCEA(kProgramIconId),
                                       IMAGE_ICON, GetSystemMetrics(width_metric),
                                       GetSystemMetrics(height_metric), LR_SHARED));
}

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
  if (toolkit.ready) return true;
  toolkit.instance = GetModuleHandleA(nullptr);
  INITCOMMONCONTROLSEX classes{};
  classes.dwSize = sizeof classes;
  classes.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
  InitCommonControlsEx(&classes);
  InitCommonControls();
  // The file-open dialog may load shell extensions, which need COM on this thread.
  toolkit.com_initialised = SUCCEEDED(CoInitialize(nullptr));

  WNDCLASSEXA window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = WindowProcedure;
  window_class.hInstance = toolkit.instance;
  window_class.hIcon = ProgramIcon(SM_CXICON, SM_CYICON);
  window_class.hIconSm = ProgramIcon(SM_CXSMICON, SM_CYSMICON);
  window_class.hCursor = LoadCursor(nullptr, IDC_ARROW);
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  window_class.lpszClassName = kWindowClassName;
  if (RegisterClassExA(&window_class) == 0) {
    if (toolkit.com_initialised) CoUninitialize();
    toolkit.com_initialised = false;
    return false;
  }
  toolkit.ready = true;
  return true;
}

void ShutDownWindowLayer() {
  if (!toolkit.ready) return;
  CloseAllWindows();
  toolkit.remembered_focus.clear();
  toolkit.start_folder.clear();
  toolkit.start_name.clear();
  UnregisterClassA(kWindowClassName, toolkit.instance);
  if (toolkit.com_initialised) CoUninitialize();
  toolkit.com_initialised = false;
  toolkit.ready = false;
}

bool ToolkitStarted() { return toolkit.ready; }

bool HandleToolkitActivity() {
  MSG message;
  // GetMessage sleeps until the thread has a message; 0 is WM_QUIT, -1 a failure, and
  // either way there is nothing left to wait for.
  if (GetMessageA(&message, nullptr, 0, 0) <= 0) return false;
  const HWND window = LayerWindowOf(message.hwnd);
  if (window != nullptr) {
    // Enter and Escape have no function in the window. The dialog manager would press a
    // focused push button with Enter, and a single-line field would beep.
    if (IsKey(message, VK_RETURN) || IsKey(message, VK_ESCAPE)) return true;
    if (IsDialogMessageA(window, &message)) return true;
  }
  TranslateMessage(&message);
  DispatchMessageA(&message);
  return true;
}

void DestroyToolkitWindow(void* handle) { DestroyWindow(static_cast<HWND>(handle)); }

bool OpenWindowWithId(int window, int x, int y, int client_width, int client_height,
                      const std::string& caption) {
  if (!toolkit.ready || WindowHandleOf(window) != nullptr) return false;
  RECT outer{0, 0, client_width, client_height};
  if (!AdjustWindowRectEx(&outer, kWindowStyle, FALSE, kWindowExStyle)) return false;
  const HWND handle =
      CreateWindowExA(kWindowExStyle, kWindowClassName, caption.c_str(), kWindowStyle, x, y,
                      outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                      toolkit.instance, nullptr);
  if (handle == nullptr) return false;
  AddWindowEntry(window, handle);
  ShowWindow(handle, SW_SHOWNORMAL);
  UpdateWindow(handle);
  return true;
}

void AddFrame(int control, int x, int y, int width, int height, const std::string& text) {
  Register(control, ControlKind::Frame, "Button", BS_GROUPBOX, 0, x, y, width, height, text);
}

void AddCheckBox(int control, int x, int y, int width, int height, const std::string& text) {
  Register(control, ControlKind::CheckBox, "Button", BS_AUTOCHECKBOX | WS_TABSTOP, 0, x, y, width,
           height, text);
}

void AddButton(int control, int x, int y, int width, int height, const std::string& text) {
  Register(control, ControlKind::Button, "Button", BS_PUSHBUTTON | WS_TABSTOP, 0, x, y, width,
           height, text);
}

void AddLabel(int control, int x, int y, int width, int height, const std::string& text,
              bool centred) {
  // A "&" in a file name shown in the footer is a character, not a mnemonic mark.
  Register(control, ControlKind::Label, "Static", (centred ? SS_CENTER : SS_LEFT) | SS_NOPREFIX, 0,
           x, y, width, height, text);
}

void AddField(int control, int x, int y, int width, int height, const std::string& text,
              bool centred) {
  Register(control, ControlKind::Field, "Edit",
           (centred ? ES_CENTER : ES_LEFT) | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, x, y,
           width, height, text);
}

void SetCheckState(int control, int state) {
  if (const HWND box = HandleOf(FindCheckBoxEntry(control))) {
    SendMessageA(box, BM_SETCHECK, state != 0 ? BST_CHECKED : BST_UNCHECKED, 0);
  }
}

int GetCheckState(int control) {
  const HWND box = HandleOf(FindCheckBoxEntry(control));
  return box != nullptr && SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
}

std::string GetControlText(int control) {
  const HWND handle = HandleOf(FindControlEntry(control));
  return handle == nullptr ? std::string() : WindowText(handle);
}

void SetControlText(int control, const std::string& text) {
  if (const HWND handle = HandleOf(FindControlEntry(control))) {
    SetWindowTextA(handle, text.c_str());
  }
}

// Measured in a DC of the control's own, with the font the control was given.
template <typename Measure>
int InControlFont(int control, Measure measure) {
  const ControlEntry* found = FindControlEntry(control);
  const HWND handle = HandleOf(found);
  if (handle == nullptr) return 0;
  const HDC dc = GetDC(handle);
  const HGDIOBJ before =
      SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(handle, WM_GETFONT, 0, 0)));
  const int pixels = measure(*found, handle, dc);
  SelectObject(dc, before);
  ReleaseDC(handle, dc);
  return pixels;
}

int ControlTextWidth(int control, const std::string& text) {
  return InControlFont(control, [&text](const ControlEntry&, HWND, HDC dc) {
    SIZE extent{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    return static_cast<int>(extent.cx);
  });
}

int ControlTextRoom(int control) {
  return InControlFont(control, [](const ControlEntry& entry, HWND handle, HDC dc) {
    return static_cast<int>(TextRoom(entry.kind, handle, dc).cx);
  });
}

// The dialog returns names in the ANSI code page, which is what the controls show.
std::string FileNameAsText(const std::string& name) { return name; }

void SetControlDisabled(int control, int flag) {
  if (const HWND handle = HandleOf(FindControlEntry(control))) {
    EnableWindow(handle, flag == 0 ? TRUE : FALSE);
  }
}

bool IsControlEnabled(int control) {
  const HWND handle = HandleOf(FindControlEntry(control));
  return handle != nullptr && IsWindowEnabled(handle);
}

std::string ShowToolkitOpenFileDialog(const std::string& title, const std::string& filter,
                                      int filter_index) {
  int pairs = 0;
  const std::string filters = DialogFilter(filter, &pairs);
  char name[kFileNameBufferSize] = "";
  // The named plot: the dialog opens in its folder with its name in the name field. A name
  // too long for the buffer would make the dialog fail, so then only the folder is given.
  if (toolkit.start_name.size() < kFileNameBufferSize) {
    toolkit.start_name.copy(name, toolkit.start_name.size());
  }
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = ModalOwner();
  dialog.lpstrFilter = filters.c_str();
  // The dialog counts its filters from 1.
  dialog.nFilterIndex = filter_index >= 0 && filter_index < pairs ? filter_index + 1 : 1;
  dialog.lpstrFile = name;
  dialog.nMaxFile = kFileNameBufferSize;
  dialog.lpstrTitle = title.c_str();
  if (!toolkit.start_folder.empty()) dialog.lpstrInitialDir = toolkit.start_folder.c_str();
  // A name typed for a file that does not exist is returned too: the program reports that
  // itself. Its folder must exist.
  dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST;
  OtherWindowsDisabled disabled;
  if (!GetOpenFileNameA(&dialog)) return {};
  toolkit.start_folder.clear();
  toolkit.start_name.clear();
  return name;
}

void SetOpenFileDialogStart(const std::string& name) {
  toolkit.start_folder.clear();
  toolkit.start_name.clear();
  if (name.empty()) return;
  // The full name from the working folder, and where its last part begins.
  char* last_part = nullptr;
  const DWORD needed = GetFullPathNameA(name.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return;
  std::string full(needed, '\0');
  const DWORD length = GetFullPathNameA(name.c_str(), needed, full.data(), &last_part);
  if (length == 0 || length >= needed || last_part == nullptr) return;
  const std::size_t split = static_cast<std::size_t>(last_part - full.data());
  toolkit.start_name = full.substr(split, length - split);
  toolkit.start_folder = full.substr(0, split);
}

void ShowToolkitMessageBox(const std::string& caption, const std::string& text) {
  const HWND owner = ModalOwner();
  OtherWindowsDisabled disabled;
  MessageBoxA(owner, text.c_str(), caption.c_str(), MB_OK);
}

// Plots dropped onto the .exe or named by "Open with" come from Explorer, where the line on
// standard error goes nowhere: without the box the program would end unseen.
void ShowStartRefusal(const std::string& caption, const std::string& text) {
  MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK);
}

void* WindowHandle(int window) { return WindowHandleOf(window); }

void* ControlHandle(int control) { return HandleOf(FindControlEntry(control)); }

}  // namespace kurvolin
