#include <QByteArray>
#include <QtGlobal>

#include "ui/window_test_support.hpp"

namespace kurvolin {

// Whatever display the session has: the tests never show a window on a desktop and need no
// X server.
void PrepareTestScreen() { qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen")); }

}  // namespace kurvolin
