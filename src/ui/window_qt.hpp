// Handles into the Qt backend of the window layer, for tests that drive the real widgets.
// The program itself never uses them.
#pragma once

#include <vector>

class QWidget;

namespace kurvolin {

struct QueuedEvent {
  int code;
  int window;
  int control;  // -1 for an event that no control raised
};

// Null when no such window or control exists.
QWidget* WindowWidget(int window);
QWidget* ControlWidget(int control);

// Removes and returns the events waiting for WaitForEvent, oldest first.
std::vector<QueuedEvent> TakeQueuedEvents();

}  // namespace kurvolin
