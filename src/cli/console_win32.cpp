// The Windows console: a program started from Explorer (a double click, plots dropped onto
// it) gets a console of its own, which is the only one whose process list holds this
// process alone; one started from cmd or PowerShell shares theirs.
#include <windows.h>

#include <cstdio>

#include "cli/console.hpp"

namespace kurvolin {

bool ConsoleClosesWithProgram() {
  DWORD processes[2];
  if (GetConsoleProcessList(processes, 2) != 1) return false;
  // Input from a file or a pipe is no one at a keyboard, who could press Enter.
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void WaitForEnter() {
  int c;
  do {
    c = std::getchar();
  } while (c != EOF && c != '\n');
}

// Windows has no SIGPIPE: a write into a closed pipe fails and returns.
void KeepGoingOnClosedPipes() {}

}  // namespace kurvolin
