#include "ui/window_test_support.hpp"

namespace kurvolin {

// Windows has no offscreen platform: the tests show their windows on the session's screen,
// which tools/windows-test.sh makes a virtual one.
void PrepareTestScreen() {}

}  // namespace kurvolin
