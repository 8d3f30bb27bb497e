// The console the program writes into, as far as a program started from a file manager
// needs to know it: Windows opens a console window for such a program alone and closes it
// the moment the program ends, before anyone could read a line.
#pragma once

namespace kurvolin {

// True when the console belongs to this program alone and reads from the keyboard, so
// that it closes with the program.
bool ConsoleClosesWithProgram();

// Waits until the user presses Enter (or the input ends).
void WaitForEnter();

}  // namespace kurvolin
