// A terminal outlives the programs started in it, and a file manager that starts a
// terminal program keeps its window as it was configured to: there is nothing to wait for.
#include "cli/console.hpp"

namespace kurvolin {

bool ConsoleClosesWithProgram() { return false; }

void WaitForEnter() {}

}  // namespace kurvolin
