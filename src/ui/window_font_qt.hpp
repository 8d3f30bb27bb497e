// The one font every control of a Qt window is drawn in: the desktop's interface font where
// the layout's texts fit in it, else the largest size of its family at which they do.
#pragma once

#include <QString>
#include <vector>

#include "ui/window_core.hpp"

class QWidget;

namespace kurvolin {

struct FittedControl {
  ControlKind kind;
  QWidget* widget;
  QString text;
};

// Sets the font of `window`, whose controls are `controls`.
void FitWindowFont(QWidget& window, const std::vector<FittedControl>& controls);

}  // namespace kurvolin
