// The program's control flow outside the repair: the start state of the controls, the
// event loop and the shutdown.
#pragma once

namespace kurvolin {

// Gives the freshly built controls the state every run starts in. This is not the enable
// rule: at start the two labels beside the field are enabled while the field is not.
void SetInitialStates();

// Takes events one at a time and dispatches them until the main window is asked to close.
void RunEventLoop();

// Destroys the window, releases the toolkit and closes every file still open.
void ShutDown();

}  // namespace kurvolin
