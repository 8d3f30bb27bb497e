#include "ui/window_font_qt.hpp"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <algorithm>
#include <cmath>

namespace kurvolin {

namespace {

// The layout's texts were measured for an 8-point font; below 7 points they would no longer
// be comfortable to read, clipped or not.
constexpr double kSmallestPointSize = 7.0;
constexpr double kPointSizeStep = 0.5;

// QLineEdit keeps this margin inside its frame on either side of the text (qlineedit_p.h);
// a vertically centred line gets none.
constexpr int kFieldHorizontalMargin = 2;

// Whether the control's text, set in `font`, fits the room the control's style gives it.
bool TextFits(const FittedControl& control, const QFont& font) {
  QWidget* widget = control.widget;
  const QFontMetrics metrics(font);
  const QString& text = control.text;
  QStyle* style = widget->style();
  QRect room;
  switch (control.kind) {
    case ControlKind::Frame: {
      QStyleOptionGroupBox option;
      option.initFrom(widget);
      option.fontMetrics = metrics;
      option.text = text;
      option.textAlignment = static_cast<QGroupBox*>(widget)->alignment();
      option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
      const QRect label =
          style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, widget);
      return widget->rect().contains(label) && metrics.horizontalAdvance(text) <= label.width();
    }
    case ControlKind::CheckBox:
    case ControlKind::Button: {
      QStyleOptionButton option;
      option.initFrom(widget);
      option.fontMetrics = metrics;
      option.text = text;
      room = style->subElementRect(control.kind == ControlKind::CheckBox
                                       ? QStyle::SE_CheckBoxContents
                                       : QStyle::SE_PushButtonContents,
                                   &option, widget);
      break;
    }
    case ControlKind::Label:
      room = widget->contentsRect();
      break;
    case ControlKind::Field: {
      QStyleOptionFrame option;
      option.initFrom(widget);
      option.fontMetrics = metrics;
      option.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, widget);
      room = style->subElementRect(QStyle::SE_LineEditContents, &option, widget)
                 .adjusted(kFieldHorizontalMargin, 0, -kFieldHorizontalMargin, 0);
      break;
    }
  }
  return metrics.horizontalAdvance(text) <= room.width() && metrics.height() <= room.height();
}

bool AllTextsFit(const std::vector<FittedControl>& controls, const QFont& font) {
  return std::all_of(controls.begin(), controls.end(),
                     [&font](const FittedControl& control) { return TextFits(control, font); });
}

}  // namespace

// The layout was drawn for a smaller interface font than most desktops use, so without
// this the long check box texts would be cut off. The size never goes below the smallest
// readable one, fitting or not.
void FitWindowFont(QWidget& window, const std::vector<FittedControl>& controls) {
  const QFont base = QApplication::font();
  // The size asked for, not the one the font engine answers with after rounding to pixels.
  const double default_size =
      base.pointSizeF() > 0 ? base.pointSizeF() : QFontInfo(base).pointSizeF();
  QFont chosen = base;
  if (!AllTextsFit(controls, base)) {
    double size = std::floor(default_size / kPointSizeStep) * kPointSizeStep;
    if (size == default_size) size -= kPointSizeStep;
    for (; size >= kSmallestPointSize; size -= kPointSizeStep) {
      chosen.setPointSizeF(size);
      if (AllTextsFit(controls, chosen)) break;
    }
    if (size < kSmallestPointSize) {
      chosen.setPointSizeF(std::min(default_size, kSmallestPointSize));
    }
  }
  window.setFont(chosen);
}

}  // namespace kurvolin
