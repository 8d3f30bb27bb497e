// Handles into the Win32 backend of the window layer, for tests that look at the real
// windows. The program itself never uses them. They are HWNDs, kept as void* so that this
// header does not bring in windows.h.
#pragma once

namespace kurvolin {

// Null when no such window or control exists.
void* WindowHandle(int window);
void* ControlHandle(int control);

}  // namespace kurvolin
