// The program's control flow outside the repair: the start state of the controls, the
// event loop and the shutdown.
#pragma once

namespace kurvolin {

// Gives the freshly built controls the state every run starts in. This is not the enable
// rule: at start the two labels beside the field are enabled while the field is not.
void SetInitialStates();

// Takes events one at a time and dispatches them until the main window is asked to close.
void RunEventLoop();

// Destroys the window and releases the toolkit. No file is left open to close: each repair
// reads its plot and writes its output whole, and closes both before it returns.
void ShutDown();

}  // namespace kurvolin
