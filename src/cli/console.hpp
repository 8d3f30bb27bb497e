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

// Makes a closed pipe on standard output or error a failed write, which the program
// reports once at the end, instead of a signal that ends it in the middle of a batch.
void KeepGoingOnClosedPipes();

}  // namespace kurvolin
