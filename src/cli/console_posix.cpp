// A terminal outlives the programs started in it, and a file manager that starts a
// terminal program keeps its window as it was configured to: there is nothing to wait for.
#include <csignal>

#include "cli/console.hpp"

namespace kurvolin {

bool ConsoleClosesWithProgram() { return false; }

void WaitForEnter() {}

// SIGPIPE would end the program silently at the first line written after a reader such as
// "head -1" has gone, with the rest of the batch undone.
void KeepGoingOnClosedPipes() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace kurvolin
