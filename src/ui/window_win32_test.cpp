// The Win32 window layer with the program's own main window: the styles, classes and
// fonts the controls are made with, and the keys the layer handles itself. Needs a display
// (under wine, an X server).
#include <windows.h>
// After windows.h, which it builds on.
#include <commdlg.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "ui/event_loop.hpp"
#include "ui/main_window.hpp"
#include "ui/window_layer.hpp"
#include "ui/window_win32.hpp"

namespace kurvolin {
namespace {

HWND Handle(int control) { return static_cast<HWND>(ControlHandle(control)); }
HWND MainHandle() { return static_cast<HWND>(WindowHandle(MainWindowId)); }

std::string ClassOf(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)); }
DWORD ExStyleOf(HWND window) { return static_cast<DWORD>(GetWindowLongA(window, GWL_EXSTYLE)); }

class Win32WindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() { ASSERT_TRUE(InitWindowLayer()); }
  static void TearDownTestSuite() { ShutDownWindowLayer(); }

  void SetUp() override {
    ASSERT_TRUE(BuildMainWindow());
    SetInitialStates();
    SetForegroundWindow(MainHandle());
    Events();
  }

  void TearDown() override { CloseWindowWithId(MainWindowId); }

  // Runs the layer's loop over everything that is waiting, up to a close request posted
  // behind it, and gives the control events it returned before that.
  std::vector<int> Events() {
    PostMessageA(MainHandle(), WM_CLOSE, 0, 0);
    std::vector<int> controls;
    for (;;) {
      const int code = WaitForEvent();
      if (code == EventCloseWindow && EventWindowId() == MainWindowId) return controls;
      if (code == EventControl) controls.push_back(EventControlId());
      if (code == 0) return controls;
    }
  }

  // Presses a key on the focused control as the keyboard would deliver it.
  void Press(WPARAM key, bool shift = false) {
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    const HWND focus = GetFocus();
    PostMessageA(focus, WM_KEYDOWN, key, 1);
    if (key == VK_RETURN || key == VK_ESCAPE) PostMessageA(focus, WM_CHAR, key, 1);
    PostMessageA(focus, WM_KEYUP, key, 0xC0000001);
    Events();
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
  }

  int FocusedControl() {
    const HWND focus = GetFocus();
    for (const ControlDescription& control : kMainWindowControls) {
      if (Handle(control.id) == focus) return control.id;
    }
    return -1;
  }
};

TEST_F(Win32WindowTest, TheWindowHasItsStyleSizeAndPlace) {
  const HWND window = MainHandle();
  ASSERT_NE(window, nullptr);
  const DWORD style = StyleOf(window);
  EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
  EXPECT_NE(style & WS_SYSMENU, 0u);
  EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0u);
  // Windows itself adds the raised edge of every captioned window.
  EXPECT_EQ(ExStyleOf(window) & ~static_cast<DWORD>(WS_EX_WINDOWEDGE), 0u);
  EXPECT_TRUE(IsWindowVisible(window));
  RECT client;
  ASSERT_TRUE(GetClientRect(window, &client));
  EXPECT_EQ(client.right - client.left, 289);
  EXPECT_EQ(client.bottom - client.top, 186);
  RECT outer;
  ASSERT_TRUE(GetWindowRect(window, &outer));
  EXPECT_EQ(outer.left, 389);
  EXPECT_EQ(outer.top, 19);
  char caption[64] = "";
  GetWindowTextA(window, caption, sizeof caption);
  EXPECT_STREQ(caption, "Kurvolin      00.04");
  EXPECT_EQ(GetClassLongPtrA(window, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
  EXPECT_EQ(GetMenu(window), nullptr);
}

// The width and height of an icon's image, or 0 by 0 for none.
SIZE IconSize(HICON icon) {
  SIZE size{0, 0};
  ICONINFO info{};
  if (icon == nullptr || !GetIconInfo(icon, &info)) return size;
  BITMAP image{};
  if (GetObjectA(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof image, &image)) {
    size.cx = image.bmWidth;
    // A monochrome icon stacks its mask and its image in one bitmap.
    size.cy = info.hbmColor != nullptr ? image.bmHeight : image.bmHeight / 2;
  }
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  return size;
}

// The title bar, the task bar and Alt+Tab show the window class's icons: the program's own,
// each drawn from the image of its size in the .exe's icon rather than scaled from another.
TEST_F(Win32WindowTest, TheWindowShowsTheProgramsIconLargeAndSmall) {
  const HWND window = MainHandle();
  const auto large = reinterpret_cast<HICON>(GetClassLongPtrA(window, GCLP_HICON));
  const auto small = reinterpret_cast<HICON>(GetClassLongPtrA(window, GCLP_HICONSM));
  ASSERT_NE(large, nullptr);
  ASSERT_NE(small, nullptr);
  const SIZE large_size = IconSize(large);
  const SIZE small_size = IconSize(small);
  EXPECT_EQ(large_size.cx, GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(large_size.cy, GetSystemMetrics(SM_CYICON));
  EXPECT_EQ(small_size.cx, GetSystemMetrics(SM_CXSMICON));
  EXPECT_EQ(small_size.cy, GetSystemMetrics(SM_CYSMICON));
  // The program's icon, not one of the system's: the same image the resource gives.
  const auto own = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1),
                                                 IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), LR_SHARED));
  EXPECT_EQ(small, own);
  EXPECT_NE(large, LoadIconA(nullptr, IDI_APPLICATION));
}

// The system class and the style a control of the description's kind is made with.
struct Made {
  const char* class_name;
  DWORD type_mask;
  DWORD type;
  bool tab_stop;
  bool client_edge;
};

Made MadeFor(const ControlDescription& control) {
  const DWORD button = BS_TYPEMASK | BS_NOTIFY;
  switch (control.kind) {
    case ControlKind::Frame:
      return {"Button", button, BS_GROUPBOX, false, false};
    case ControlKind::CheckBox:
      return {"Button", button, BS_AUTOCHECKBOX, true, false};
    case ControlKind::Button:
      return {"Button", button, BS_PUSHBUTTON, true, false};
    case ControlKind::Label:
      return {"Static", SS_TYPEMASK, static_cast<DWORD>(control.centred ? SS_CENTER : SS_LEFT),
              false, false};
    case ControlKind::Field:
      return {"Edit", ES_CENTER | ES_RIGHT | ES_AUTOHSCROLL | ES_NUMBER,
              static_cast<DWORD>((control.centred ? ES_CENTER : ES_LEFT) | ES_AUTOHSCROLL), true,
              true};
  }
  return {};
}

TEST_F(Win32WindowTest, EachControlIsMadeAsDescribed) {
  // One font for every control; which one is the fitting rule's, tested on its own.
  const HFONT font = reinterpret_cast<HFONT>(SendMessageA(Handle(FramePresets), WM_GETFONT, 0, 0));
  ASSERT_NE(font, nullptr);
  std::set<int> ids;
  for (const ControlDescription& row : kMainWindowControls) {
    const HWND control = Handle(row.id);
    ASSERT_NE(control, nullptr) << row.id;
    const Made made = MadeFor(row);
    EXPECT_EQ(GetParent(control), MainHandle()) << row.id;
    EXPECT_STRCASEEQ(ClassOf(control).c_str(), made.class_name) << row.id;
    const DWORD style = StyleOf(control);
    EXPECT_EQ(style & made.type_mask, made.type) << row.id;
    EXPECT_EQ((style & WS_TABSTOP) != 0, made.tab_stop) << row.id;
    EXPECT_NE(style & WS_VISIBLE, 0u) << row.id;
    EXPECT_EQ((ExStyleOf(control) & WS_EX_CLIENTEDGE) != 0, made.client_edge) << row.id;
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, MainHandle(), reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.left, row.x) << row.id;
    EXPECT_EQ(rect.top, row.y) << row.id;
    EXPECT_EQ(rect.right - rect.left, row.width) << row.id;
    EXPECT_EQ(rect.bottom - rect.top, row.height) << row.id;
    char text[128] = "";
    GetWindowTextA(control, text, sizeof text);
    EXPECT_STREQ(text, row.text) << row.id;
    EXPECT_EQ(IsWindowEnabled(control) != FALSE, row.starts_enabled) << row.id;
    if (row.kind == ControlKind::CheckBox) {
      EXPECT_EQ(SendMessageA(control, BM_GETCHECK, 0, 0),
                row.start_mark == 1 ? BST_CHECKED : BST_UNCHECKED)
          << row.id;
    }
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)), font) << row.id;
    // Not the ids the dialog manager gives Enter and Escape.
    const int id = GetDlgCtrlID(control);
    EXPECT_NE(id, IDOK) << row.id;
    EXPECT_NE(id, IDCANCEL) << row.id;
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), std::size(kMainWindowControls));
}

LOGFONTA FaceOf(HFONT font) {
  LOGFONTA face{};
  GetObjectA(font, sizeof face, &face);
  return face;
}

HFONT FontOf(HWND control) {
  return reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
}

// Whether the control's text, drawn in the control's font, lies within the room the
// control has for it, in width and in height: a wider text is cut (a check box) or wrapped
// (a label), a taller one loses its lower part.
bool TextFitsItsControl(int control, std::string* why) {
  const HWND handle = Handle(control);
  const std::string text = GetControlText(control);
  const HDC dc = GetDC(handle);
  const HGDIOBJ before = SelectObject(dc, FontOf(handle));
  SIZE extent{};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, before);
  ReleaseDC(handle, dc);
  RECT client{};
  GetClientRect(handle, &client);
  const int room = ControlTextRoom(control);
  *why = "\"" + text + "\" is " + std::to_string(extent.cx) + "x" +
         std::to_string(metrics.tmHeight) + " in a room " + std::to_string(room) + " wide and " +
         std::to_string(client.bottom) + " high";
  return extent.cx <= room && metrics.tmHeight <= client.bottom;
}

// The screen's DPI that the run asks for (tools/windows-test.sh runs the suite at 96, 120
// and 144 DPI, set in the wine prefix), or 0 when it asks for none.
int AskedDpi() {
  const char* asked = std::getenv("KURVOLIN_TEST_DPI");
  return asked == nullptr ? 0 : std::atoi(asked);
}

// Whatever the font rule finds proves nothing at a DPI other than the one the run is for:
// a registry value that wine did not take would pass every size as 96 DPI.
TEST_F(Win32WindowTest, TheScreenHasTheDpiTheRunAsksFor) {
  const int asked = AskedDpi();
  if (asked == 0) GTEST_SKIP() << "no DPI asked for (KURVOLIN_TEST_DPI)";
  const HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), asked);
  ReleaseDC(nullptr, screen);
  // The system's default font grows with the DPI, while the layout stays in its pixels.
  const LOGFONTA standard = FaceOf(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
  EXPECT_GE(std::abs(standard.lfHeight), MulDiv(11, asked, 96) - 1) << standard.lfHeight;
}

// The default GUI font's face, at its own size where every text fits, else at the largest
// whole-pixel size where they all do: one pixel larger, one of them would not. The smallest
// size is 6 points in the layout's pixels (8), whatever the screen's DPI.
TEST_F(Win32WindowTest, EveryTextFitsItsControlInTheLargestSizeOfTheDefaultFace) {
  const HFONT stock = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  const LOGFONTA standard = FaceOf(stock);
  const HFONT font = FontOf(Handle(FramePresets));
  const LOGFONTA chosen = FaceOf(font);
  EXPECT_STREQ(chosen.lfFaceName, standard.lfFaceName);
  EXPECT_LE(std::abs(chosen.lfHeight), std::abs(standard.lfHeight));
  EXPECT_GE(std::abs(chosen.lfHeight), std::min(8L, std::abs(standard.lfHeight)));
  for (const ControlDescription& control : kMainWindowControls) {
    EXPECT_EQ(FontOf(Handle(control.id)), font) << control.id;
    std::string why;
    EXPECT_TRUE(TextFitsItsControl(control.id, &why)) << control.id << ": " << why;
  }
  // The room of a check box's text leaves out its box.
  RECT box{};
  GetClientRect(Handle(CheckMarkers), &box);
  EXPECT_LE(ControlTextRoom(CheckMarkers), box.right - GetSystemMetrics(SM_CXMENUCHECK));
  if (font == stock) return;

  LOGFONTA larger = chosen;
  larger.lfHeight = chosen.lfHeight < 0 ? chosen.lfHeight - 1 : chosen.lfHeight + 1;
  const HFONT next = CreateFontIndirectA(&larger);
  ASSERT_NE(next, nullptr);
  for (const ControlDescription& control : kMainWindowControls) {
    SendMessageA(Handle(control.id), WM_SETFONT, reinterpret_cast<WPARAM>(next), FALSE);
  }
  bool any_does_not_fit = false;
  for (const ControlDescription& control : kMainWindowControls) {
    std::string why;
    if (!TextFitsItsControl(control.id, &why)) any_does_not_fit = true;
  }
  for (const ControlDescription& control : kMainWindowControls) {
    SendMessageA(Handle(control.id), WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  DeleteObject(next);
  EXPECT_TRUE(any_does_not_fit);
}

// What the real file-open dialog showed as it opened: read by a timer, which the dialog's
// own loop runs, and then the dialog is taken (its OK button) or cancelled.
struct DialogSeen {
  bool seen = false;
  std::string folder;
  std::string name;
};
DialogSeen dialog_seen;
bool dialog_take = false;
int dialog_waits = 0;

BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
  if (ClassOf(window) == "#32770" && IsWindowVisible(window)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

// The thread's dialog or box once it is open, for the timer that waits for it; null while
// it is not open yet, or never: after ten seconds the timer stops, and the test fails on
// what it did not see rather than waiting for a user.
HWND OpenDialog(UINT_PTR timer, int& waits) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
  if (dialog == nullptr && ++waits < 200) return nullptr;
  KillTimer(nullptr, timer);
  return dialog;
}

void Press(HWND dialog, int button) {
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

void CALLBACK InspectDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  const HWND dialog = OpenDialog(timer, dialog_waits);
  if (dialog == nullptr) return;
  char text[MAX_PATH] = "";
  if (SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof text, reinterpret_cast<LPARAM>(text)) > 0) {
    dialog_seen.folder = text;
  }
  text[0] = '\0';
  if (SendMessageA(dialog, CDM_GETSPEC, sizeof text, reinterpret_cast<LPARAM>(text)) > 0) {
    dialog_seen.name = text;
  }
  dialog_seen.seen = true;
  Press(dialog, dialog_take ? IDOK : IDCANCEL);
}

// Opens the real dialog and takes or cancels it once seen; returns what it returned.
std::string RunDialog(bool take) {
  dialog_seen = DialogSeen{};
  dialog_take = take;
  dialog_waits = 0;
  SetTimer(nullptr, 0, 50, InspectDialog);
  return ShowOpenFileDialog("Open File", "plt|*.plt|Alle Dateien|*.*", 0);
}

std::string WithoutTrailingSlash(std::string folder) {
  while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder;
}

// The plot named on the command line, fully or from the working folder: the dialog opens in
// its folder with its name ready, and OK takes it. A cancel keeps it for the next dialog; a
// pick ends it.
TEST_F(Win32WindowTest, TheDialogOpensOnTheNamedPlot) {
  char temp[MAX_PATH] = "";
  ASSERT_GT(GetTempPathA(sizeof temp, temp), 0u);
  const std::string folder =
      std::string(temp) + "kurvolin-named-" + std::to_string(GetCurrentProcessId());
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  const std::string plot = folder + "\\Messung 3.plt";
  const HANDLE file = CreateFileA(plot.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  char working[MAX_PATH] = "";
  GetCurrentDirectoryA(sizeof working, working);

  for (const bool relative : {false, true}) {
    if (relative) {
      ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
    }
    SetOpenFileDialogStart(relative ? "Messung 3.plt" : plot);
    SetCurrentDirectoryA(working);
    EXPECT_EQ(RunDialog(false), "") << relative;
    ASSERT_TRUE(dialog_seen.seen) << relative;
    EXPECT_STRCASEEQ(WithoutTrailingSlash(dialog_seen.folder).c_str(), folder.c_str()) << relative;
    EXPECT_EQ(dialog_seen.name, "Messung 3.plt") << relative;
    const std::string taken = RunDialog(true);
    EXPECT_STRCASEEQ(taken.c_str(), plot.c_str()) << relative;
    EXPECT_EQ(dialog_seen.name, "Messung 3.plt") << relative;
    RunDialog(false);
    EXPECT_EQ(dialog_seen.name, "") << relative;
  }
  SetOpenFileDialogStart("");
  DeleteFileA(plot.c_str());
  RemoveDirectoryA(folder.c_str());
}

// What the box of a refused start showed, its caption and its text; read by a timer as the
// dialog's is, then closed with its OK button.
struct BoxSeen {
  bool seen = false;
  std::string caption;
  std::string text;
};
BoxSeen box_seen;
int box_waits = 0;

void CALLBACK InspectBox(HWND, UINT, UINT_PTR timer, DWORD) {
  const HWND box = OpenDialog(timer, box_waits);
  if (box == nullptr) return;
  char text[512] = "";
  GetWindowTextA(box, text, sizeof text);
  box_seen.caption = text;
  text[0] = '\0';
  // The box's text is the static control 0xFFFF, on Windows and in wine alike.
  GetDlgItemTextA(box, 0xFFFF, text, sizeof text);
  box_seen.text = text;
  box_seen.seen = true;
  Press(box, IDOK);
}

// A command line the window cannot take, from plots dropped onto the .exe: the program has
// no standard error there, so the box is all the user sees. It needs no window of its own.
TEST(Win32StartRefusalTest, TheBoxSaysWhyBeforeAnyWindowIsOpen) {
  ASSERT_EQ(MainHandle(), nullptr);
  box_seen = BoxSeen{};
  box_waits = 0;
  SetTimer(nullptr, 0, 50, InspectBox);
  const std::string text =
      "Das Fenster nimmt nur einen Plot auf einmal!\nMehrere Plots repariert kurvolin-cli.";
  ShowStartRefusal("Information", text);
  ASSERT_TRUE(box_seen.seen);
  EXPECT_EQ(box_seen.caption, "Information");
  EXPECT_EQ(box_seen.text, text);
}

TEST_F(Win32WindowTest, AClickRaisesOneEventAndSettingAMarkNone) {
  SetCheckState(CheckCorrectLevels, 1);
  SetCheckState(CheckCorrectLevels, 0);
  EXPECT_TRUE(Events().empty());
  SendMessageA(Handle(CheckCorrectLevels), BM_CLICK, 0, 0);
  EXPECT_EQ(GetCheckState(CheckCorrectLevels), 1);
  EXPECT_EQ(Events(), std::vector<int>{CheckCorrectLevels});
  SendMessageA(Handle(ButtonRepair), BM_CLICK, 0, 0);
  EXPECT_EQ(Events(), std::vector<int>{ButtonRepair});
}

TEST_F(Win32WindowTest, EnterAndEscapeDoNothing) {
  for (const int control : {ButtonRepair, CheckCorrectLevels}) {
    SetFocus(Handle(control));
    Events();
    Press(VK_RETURN);
    Press(VK_ESCAPE);
    EXPECT_EQ(FocusedControl(), control);
  }
  EXPECT_EQ(GetCheckState(CheckCorrectLevels), 0);
  // Nothing reached the loop: a press of the button would have been an event.
  SetFocus(Handle(ButtonRepair));
  Events();
  PostMessageA(Handle(ButtonRepair), WM_KEYDOWN, VK_RETURN, 1);
  PostMessageA(Handle(ButtonRepair), WM_KEYUP, VK_RETURN, 0xC0000001);
  EXPECT_TRUE(Events().empty());
}

TEST_F(Win32WindowTest, TabRunsThroughTheEnabledControlsInCreationOrder) {
  SetFocus(Handle(CheckCorrectLevels));
  Events();
  Press(VK_TAB);
  EXPECT_EQ(FocusedControl(), ButtonRepair);
  Press(VK_TAB);
  EXPECT_EQ(FocusedControl(), CheckCorrectLevels);

  SendMessageA(Handle(CheckCorrectLevels), BM_CLICK, 0, 0);
  for (const int id : Events()) {
    if (id == CheckCorrectLevels) UpdateCorrectionControls();
  }
  const int forwards[] = {FieldAttenuation, ButtonRepair, CheckMarkers, CheckCorrectLevels};
  for (const int next : forwards) {
    Press(VK_TAB);
    EXPECT_EQ(FocusedControl(), next);
  }
  const int backwards[] = {CheckMarkers, ButtonRepair, FieldAttenuation, CheckCorrectLevels};
  for (const int next : backwards) {
    Press(VK_TAB, true);
    EXPECT_EQ(FocusedControl(), next);
  }
}

}  // namespace
}  // namespace kurvolin
