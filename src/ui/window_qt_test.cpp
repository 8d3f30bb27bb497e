// The window on Qt's offscreen platform, through the real widgets: their kinds, geometry and
// font, what mouse and keyboard input raises, the focus, Qt's own file dialog and message
// box, their language, and the program's start without a display.

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "text/numbers.hpp"
#include "ui/event_loop.hpp"
#include "ui/main_window.hpp"
#include "ui/repair_plot_file.hpp"
#include "ui/window_arguments.hpp"
#include "ui/window_core.hpp"
#include "ui/window_layer.hpp"
#include "ui/window_qt.hpp"
#include "ui/window_test_recorders.hpp"

using namespace kurvolin;

namespace {

QWidget* Window() { return WindowWidget(MainWindowId); }

QPoint CentreInWindow(int control) {
  QWidget* widget = ControlWidget(control);
  return widget->mapTo(Window(), widget->rect().center());
}

// Through the window system's path, where a modal dialog blocks what reaches the window.
void ClickThroughWindow(int control) {
  QTest::mouseClick(Window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                    CentreInWindow(control));
}

void KeyThroughWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QTest::keyClick(Window()->windowHandle(), key, modifiers);
}

// What the close box or Alt+F4 does: the platform window passes the request on.
void AskToClose(QWidget* window) { window->windowHandle()->close(); }

// Runs the program's own loop over the events raised so far: a close request queued
// behind them ends it once they are dispatched.
void DispatchQueuedEvents() {
  AskToClose(Window());
  RunEventLoop();
}

int FocusedControl() {
  QWidget* focused = QApplication::focusWidget();
  for (const ControlDescription& control : kMainWindowControls) {
    if (focused != nullptr && ControlWidget(control.id) == focused) return control.id;
  }
  return -1;
}

// Every control drawn enabled, since disabled text is too light to tell from a frame.
void EnableAllControls() {
  for (const ControlDescription& control : kMainWindowControls) {
    SetControlDisabled(control.id, 0);
  }
}

int CountControlEvents(const std::vector<QueuedEvent>& events, int control) {
  int count = 0;
  for (const QueuedEvent& event : events) {
    if (event.code == EventControl && event.control == control) ++count;
  }
  return count;
}

// A copy of a control with the same kind, text, alignment and mark, for drawing it
// at another size or font. Copies are never focused, so no focus frame gets in the way.
QWidget* CopyOf(QWidget* control, QWidget* parent) {
  QWidget* copy = nullptr;
  if (auto* box = qobject_cast<QCheckBox*>(control)) {
    auto* box_copy = new QCheckBox(box->text(), parent);
    box_copy->setChecked(box->isChecked());
    copy = box_copy;
  } else if (auto* button = qobject_cast<QPushButton*>(control)) {
    copy = new QPushButton(button->text(), parent);
  } else if (auto* label = qobject_cast<QLabel*>(control)) {
    auto* label_copy = new QLabel(parent);
    label_copy->setTextFormat(label->textFormat());
    label_copy->setText(label->text());
    label_copy->setAlignment(label->alignment());
    copy = label_copy;
  } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
    auto* field_copy = new QLineEdit(field->text(), parent);
    field_copy->setAlignment(field->alignment());
    copy = field_copy;
  } else if (auto* frame = qobject_cast<QGroupBox*>(control)) {
    copy = new QGroupBox(frame->title(), parent);
  }
  return copy;
}

// The bounding box of the dark pixels: the text, and the mark of a checked box. Frames and
// bevels are drawn in light greys and stay out of it.
QRect InkBounds(QWidget* widget) {
  QImage image(widget->size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  widget->render(&image);
  QRect bounds;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qGray(image.pixel(x, y)) < 110) bounds |= QRect(x, y, 1, 1);
    }
  }
  return bounds;
}

// Whether the control, drawn in `font` at its own size, shows less of its text than when
// it has all the room it wants.
bool Clipped(QWidget* control, const QFont& font, bool width_only) {
  QWidget scratch;
  scratch.setFont(font);
  QWidget* at_size = CopyOf(control, &scratch);
  QWidget* roomy = CopyOf(control, &scratch);
  at_size->resize(control->size());
  roomy->resize(control->width() + 300, control->height() + 60);
  const QRect inside = InkBounds(at_size);
  const QRect free = InkBounds(roomy);
  if (inside.isEmpty() || free.isEmpty()) return true;
  // "0.0" leaves the lower part of the line empty, but what the user types may not: the
  // whole line must fit inside the field's frame.
  if (qobject_cast<QLineEdit*>(control) != nullptr) {
    const int frame = at_size->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    if (QFontMetrics(font).height() > at_size->height() - 2 * frame) return true;
  }
  if (width_only) return inside.width() != free.width();
  return inside.size() != free.size();
}

// One font for all controls: the default family at the default size, or below it the
// largest half-point size at which no text but the footer's is clipped, not below 7 points.
// The sizes are those asked for; the font that answers may be rounded to whole pixels.
void CheckFontRule() {
  const QFont base = QApplication::font();
  const QFont font = Window()->font();
  for (const ControlDescription& control : kMainWindowControls) {
    QCOMPARE(ControlWidget(control.id)->font(), font);
  }
  QCOMPARE(font.family(), base.family());
  const double size = font.pointSizeF();
  const double default_size = base.pointSizeF();
  QVERIFY(size <= default_size);
  QVERIFY(size >= std::min(7.0, default_size));
  if (size >= default_size) return;
  EnableAllControls();
  QFont larger = font;
  larger.setPointSizeF(size + 0.5);
  bool any_clipped = false;
  for (const ControlDescription& control : kMainWindowControls) {
    if (control.id != TextFooter && Clipped(ControlWidget(control.id), larger, false)) {
      any_clipped = true;
    }
  }
  QVERIFY(any_clipped);
}

// Runs `inspect` on the modal dialog as soon as one is open, then closes it if `inspect`
// left it open, so that a failed expectation never leaves the test waiting for a user.
template <typename Inspect>
void WhenModalOpens(Inspect inspect) {
  QTimer::singleShot(0, [inspect] {
    QPointer<QWidget> modal = QApplication::activeModalWidget();
    inspect(modal.data());
    if (auto* dialog = qobject_cast<QDialog*>(modal.data()); dialog && dialog->isVisible()) {
      dialog->reject();
    }
  });
}

// A full name pasted into the dialog's name field. Typed key by key, the dialog's completion
// would step into each folder on the way.
void TypeName(QFileDialog* dialog, const QString& name) {
  auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  if (field == nullptr) return;
  field->setFocus();
  field->setText(name);
}

// The texts of the real file dialog's two buttons and the direction it is laid out in,
// read while it is open; then the dialog is cancelled. The buttons' mnemonic marks are left
// out: the dialog sets them or not as its selection changes.
struct DialogLanguage {
  bool seen = false;
  QString open;
  QString cancel;
  Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
};

DialogLanguage OpenDialogAndReadItsLanguage() {
  SetOpenFileDialogHook(nullptr);
  DialogLanguage language;
  WhenModalOpens([&](QWidget* modal) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return;
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    if (buttons == nullptr || buttons->button(QDialogButtonBox::Open) == nullptr ||
        buttons->button(QDialogButtonBox::Cancel) == nullptr) {
      return;
    }
    language.seen = true;
    language.open = buttons->button(QDialogButtonBox::Open)->text().remove(QLatin1Char('&'));
    language.cancel = buttons->button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&'));
    language.direction = dialog->layoutDirection();
  });
  RepairPlotFile();
  return language;
}

// The canonical form of a folder's name, so that a link such as /tmp does not tell two
// names of one folder apart.
QString SameFolder(const QString& folder) { return QFileInfo(folder).canonicalFilePath(); }

// The controls of the kinds that take the keyboard focus by Tab, in creation order, enabled
// or not.
std::vector<int> TabControls() {
  std::vector<int> controls;
  for (const ControlDescription& control : kMainWindowControls) {
    if (control.kind == ControlKind::CheckBox || control.kind == ControlKind::Field ||
        control.kind == ControlKind::Button) {
      controls.push_back(control.id);
    }
  }
  return controls;
}

// Each control as its widget shows it, against the description in the state a run starts
// in: the widget's class, place, text, alignment, enabled state and mark.
void CheckControlsAsDescribed() {
  for (const ControlDescription& row : kMainWindowControls) {
    QWidget* control = ControlWidget(row.id);
    const QByteArray where = "control " + QByteArray::number(row.id);
    // A failed comparison leaves at once and names only the values.
    const auto name_the_control = qScopeGuard([&where] {
      if (QTest::currentTestFailed()) qWarning("%s", where.constData());
    });
    QVERIFY2(control != nullptr, where);
    QVERIFY2(control->parentWidget() == Window(), where);
    QVERIFY2(control->isVisible(), where);
    QCOMPARE(control->geometry(), QRect(row.x, row.y, row.width, row.height));
    QVERIFY2(control->isEnabled() == row.starts_enabled, where);
    const Qt::Alignment horizontal = row.centred ? Qt::AlignHCenter : Qt::AlignLeft;
    QString text;
    int mark = 0;
    switch (row.kind) {
      case ControlKind::Frame: {
        auto* frame = qobject_cast<QGroupBox*>(control);
        QVERIFY2(frame != nullptr, where);
        text = frame->title();
        break;
      }
      case ControlKind::CheckBox: {
        auto* box = qobject_cast<QCheckBox*>(control);
        QVERIFY2(box != nullptr, where);
        text = box->text();
        mark = box->isChecked() ? 1 : 0;
        break;
      }
      case ControlKind::Label: {
        auto* label = qobject_cast<QLabel*>(control);
        QVERIFY2(label != nullptr, where);
        text = label->text();
        QCOMPARE(label->alignment() & Qt::AlignHorizontal_Mask, horizontal);
        break;
      }
      case ControlKind::Field: {
        auto* field = qobject_cast<QLineEdit*>(control);
        QVERIFY2(field != nullptr, where);
        text = field->text();
        QCOMPARE(field->alignment() & Qt::AlignHorizontal_Mask, horizontal);
        break;
      }
      case ControlKind::Button: {
        auto* button = qobject_cast<QPushButton*>(control);
        QVERIFY2(button != nullptr, where);
        text = button->text();
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
        break;
      }
    }
    QCOMPARE(text, QString::fromLatin1(row.text));
    QVERIFY2(mark == row.start_mark, where);
    // The frame and the labels stay out of the Tab order and take no focus at all.
    if (row.kind == ControlKind::Frame || row.kind == ControlKind::Label) {
      QCOMPARE(control->focusPolicy(), Qt::NoFocus);
    }
  }
}

}  // namespace

class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(BuildMainWindow());
    SetInitialStates();
    Window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Window()));
    TakeQueuedEvents();
    InstallRecorders();
  }

  void cleanup() {
    SetOpenFileDialogStart("");
    CloseWindowWithId(MainWindowId);
    CloseWindowWithId(kOtherWindowId);
    TakeQueuedEvents();
    RestoreRealActions();
  }

  void WindowHasItsPlaceSizeAndStyle() {
    QWidget* window = Window();
    QCOMPARE(window->windowTitle(), QStringLiteral("Kurvolin      00.04"));
    QCOMPARE(window->frameGeometry().topLeft(), QPoint(389, 19));
    QCOMPARE(window->size(), QSize(289, 186));
    QCOMPARE(window->minimumSize(), QSize(289, 186));
    QCOMPARE(window->maximumSize(), QSize(289, 186));
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowState(), Qt::WindowNoState);
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
  }

  // The window carries the icon installed in the icon theme under the desktop entry's name,
  // and tells the desktop that name, so that a dock finds the entry. The icon is installed
  // here into a theme of the test's own, as the package installs it into hicolor.
  void WindowCarriesTheInstalledIcon() {
    QCOMPARE(QStringLiteral(KURVOLIN_APP_ID), QStringLiteral("org.example.kurvolin"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral(KURVOLIN_APP_ID));
    QTemporaryDir themes;
    QVERIFY(themes.isValid());
    QVERIFY(QDir(themes.path()).mkpath(QStringLiteral("hicolor/48x48/apps")));
    QFile index(themes.filePath(QStringLiteral("hicolor/index.theme")));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write(
        "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
        "[48x48/apps]\nSize=48\nContext=Applications\nType=Fixed\n");
    index.close();
    QImage picture(48, 48, QImage::Format_ARGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(picture.save(
        themes.filePath(QStringLiteral("hicolor/48x48/apps/" KURVOLIN_APP_ID ".png"))));
    const QStringList paths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("hicolor"));
    const QIcon icon = Window()->windowIcon();
    const QString name = icon.name();
    const bool found = !icon.isNull() && icon.availableSizes().contains(QSize(48, 48));
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(theme);
    QCOMPARE(name, QStringLiteral(KURVOLIN_APP_ID));
    QVERIFY(found);
  }

  void ControlsStartAsDescribed() { CheckControlsAsDescribed(); }

  // "<Name>" in the footer is shown as it is, not taken for markup.
  void FooterIsPlainText() {
    QCOMPARE(qobject_cast<QLabel*>(ControlWidget(TextFooter))->textFormat(), Qt::PlainText);
  }

  // The dialog gives a name in the file system's bytes, UTF-8 on a usual desktop; the footer
  // shows its characters, one line whatever the name holds.
  void FooterShowsTheNameAsTheFileSystemSpellsIt_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << QStringLiteral("trace.plt")
                           << QStringLiteral("Gespeichert: trace_neu.plt");
    QTest::newRow("umlaut") << QStringLiteral("D\u00e4mpfung.plt")
                            << QStringLiteral("Gespeichert: D\u00e4mpfung_neu.plt");
    QTest::newRow("beyond Latin-1")
        << QStringLiteral("\u0394f.plt") << QStringLiteral("Gespeichert: ?f_neu.plt");
    QTest::newRow("a newline") << QStringLiteral("a\nb.plt")
                               << QStringLiteral("Gespeichert: a?b_neu.plt");
  }

  void FooterShowsTheNameAsTheFileSystemSpellsIt() {
    QFETCH(QString, file);
    QFETCH(QString, shown);
    recorded.dialog_answer =
        QFile::encodeName(QStringLiteral("/some/folder/") + file).toStdString();
    RepairPlotFile();
    const auto* footer = qobject_cast<QLabel*>(ControlWidget(TextFooter));
    QCOMPARE(footer->text(), shown);
    QVERIFY(!footer->wordWrap());
  }

  void NoTextIsClipped() {
    EnableAllControls();
    const QFont font = Window()->font();
    for (const ControlDescription& row : kMainWindowControls) {
      QWidget* control = ControlWidget(row.id);
      QCOMPARE(control->font(), font);
      QVERIFY2(!Clipped(control, font, row.id == TextFooter),
               qPrintable(QStringLiteral("control %1 at %2 pt: %3")
                              .arg(row.id)
                              .arg(QFontInfo(font).pointSizeF())
                              .arg(QString::fromStdString(GetControlText(row.id)))));
    }
  }

  void FontIsTheLargestThatFits() { CheckFontRule(); }

  // A narrow default family fits at a size between the default and the smallest, which the
  // usual DejaVu Sans does not.
  void FontRuleWithANarrowDefault() {
    const QString family = QStringLiteral("Nimbus Sans Narrow");
    if (!QFontDatabase::hasFamily(family)) QSKIP("Nimbus Sans Narrow is not installed");
    struct RestoreFont {
      QFont font = QApplication::font();
      ~RestoreFont() { QApplication::setFont(font); }
    } restore;
    CloseWindowWithId(MainWindowId);
    QApplication::setFont(QFont(family, 12));
    QVERIFY(BuildMainWindow());
    SetInitialStates();
    const double size = Window()->font().pointSizeF();
    QVERIFY2(size > 7.0 && size < 12.0, qPrintable(QString::number(size)));
    CheckFontRule();
    if (QTest::currentTestFailed()) return;
    NoTextIsClipped();
  }

  void EnableRuleFollowsTheMark() {
    struct Step {
      bool click;  // click the correction box first
      int mark;
      bool labels, field, markers;
    };
    // The start state is not the rule's: both labels are enabled while the field is not.
    const Step steps[] = {
        {false, 0, true, false, false},
        {true, 1, true, true, true},
        {true, 0, false, false, false},
        {true, 1, true, true, true},
    };
    auto* field = qobject_cast<QLineEdit*>(ControlWidget(FieldAttenuation));
    for (const Step& step : steps) {
      if (step.click) {
        QTest::mouseClick(ControlWidget(CheckCorrectLevels), Qt::LeftButton);
        DispatchQueuedEvents();
      }
      QCOMPARE(GetCheckState(CheckCorrectLevels), step.mark);
      QCOMPARE(ControlWidget(TextLevelBy)->isEnabled(), step.labels);
      QCOMPARE(ControlWidget(TextDecibels)->isEnabled(), step.labels);
      QCOMPARE(ControlWidget(FieldAttenuation)->isEnabled(), step.field);
      QCOMPARE(ControlWidget(CheckMarkers)->isEnabled(), step.markers);
      QCOMPARE(GetCheckState(CheckMarkers), 1);
      QVERIFY(!ControlWidget(CheckCleanGrid)->isEnabled());
      QVERIFY(!ControlWidget(CheckShowFileName)->isEnabled());
      for (int id : {FramePresets, CheckCorrectLevels, ButtonRepair, TextFooter}) {
        QVERIFY(ControlWidget(id)->isEnabled());
      }
      if (step.field) {
        // Typed text outlives the box being cleared and set again.
        QCOMPARE(GetControlText(FieldAttenuation),
                 std::string(&step == &steps[1] ? "0.0" : "12.5"));
        field->selectAll();
        QTest::keyClicks(field, "12.5");
        QCOMPARE(GetControlText(FieldAttenuation), std::string("12.5"));
      } else if (&step == &steps[2]) {
        QCOMPARE(GetControlText(FieldAttenuation), std::string("12.5"));
      }
    }
  }

  void SpaceTogglesLikeAClick() {
    ControlWidget(CheckCorrectLevels)->setFocus();
    TakeQueuedEvents();
    KeyThroughWindow(Qt::Key_Space);
    QCOMPARE(GetCheckState(CheckCorrectLevels), 1);
    const std::vector<QueuedEvent> events = TakeQueuedEvents();
    QCOMPARE(CountControlEvents(events, CheckCorrectLevels), 1);
    QCOMPARE(events.front().window, MainWindowId);
  }

  void SettingAMarkRaisesNoEvent() {
    SetCheckState(CheckCorrectLevels, 1);
    SetCheckState(CheckMarkers, 0);
    QCOMPARE(GetCheckState(CheckCorrectLevels), 1);
    QCOMPARE(GetCheckState(CheckMarkers), 0);
    QVERIFY(TakeQueuedEvents().empty());
  }

  void FieldRaisesEventsWhenEditedAndFocused() {
    SetCheckState(CheckCorrectLevels, 1);
    UpdateCorrectionControls();
    ControlWidget(CheckCorrectLevels)->setFocus();
    TakeQueuedEvents();
    // Gaining the focus, the edit and losing the focus each raise events, any number of them.
    KeyThroughWindow(Qt::Key_Tab);
    QCOMPARE(FocusedControl(), FieldAttenuation);
    QVERIFY(CountControlEvents(TakeQueuedEvents(), FieldAttenuation) > 0);
    KeyThroughWindow(Qt::Key_5);
    QCOMPARE(GetControlText(FieldAttenuation).back(), '5');
    QVERIFY(CountControlEvents(TakeQueuedEvents(), FieldAttenuation) > 0);
    KeyThroughWindow(Qt::Key_Tab);
    QCOMPARE(FocusedControl(), ButtonRepair);
    QVERIFY(CountControlEvents(TakeQueuedEvents(), FieldAttenuation) > 0);
  }

  void DisabledBoxesNeverTakeTheFocus() {
    ControlWidget(CheckCorrectLevels)->setFocus();
    for (int i = 0; i < 12; ++i) {
      KeyThroughWindow(i % 2 == 0 ? Qt::Key_Tab : Qt::Key_Backtab);
      KeyThroughWindow(Qt::Key_Tab);
      const int focused = FocusedControl();
      QVERIFY2(focused == CheckCorrectLevels || focused == ButtonRepair,
               qPrintable(QString::number(focused)));
    }
    for (int id : {CheckCleanGrid, CheckMarkers, CheckShowFileName}) {
      const int mark = GetCheckState(id);
      TakeQueuedEvents();
      ClickThroughWindow(id);
      QVERIFY(FocusedControl() != id);
      QCOMPARE(GetCheckState(id), mark);
      QVERIFY(TakeQueuedEvents().empty());
    }
    // With the correction on, the two boxes outside the rule still stay out.
    SetCheckState(CheckCorrectLevels, 1);
    UpdateCorrectionControls();
    for (int i = 0; i < 12; ++i) {
      KeyThroughWindow(i < 6 ? Qt::Key_Tab : Qt::Key_Backtab);
      const int focused = FocusedControl();
      QVERIFY(focused != CheckCleanGrid && focused != CheckShowFileName);
    }
  }

  void TabOrder_data() {
    QTest::addColumn<bool>("correction");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("off, Tab") << false << true
                              << QList<int>{ButtonRepair, CheckCorrectLevels, ButtonRepair,
                                            CheckCorrectLevels};
    QTest::newRow("off, Shift+Tab")
        << false << false << QList<int>{ButtonRepair, CheckCorrectLevels, ButtonRepair};
    QTest::newRow("on, Tab") << true << true
                             << QList<int>{FieldAttenuation, ButtonRepair, CheckMarkers,
                                           CheckCorrectLevels, FieldAttenuation};
    QTest::newRow("on, Shift+Tab") << true << false
                                   << QList<int>{CheckMarkers, ButtonRepair, FieldAttenuation,
                                                 CheckCorrectLevels, CheckMarkers};
  }

  void TabOrder() {
    QFETCH(bool, correction);
    QFETCH(bool, forward);
    QFETCH(QList<int>, order);
    SetCheckState(CheckCorrectLevels, correction ? 1 : 0);
    UpdateCorrectionControls();
    ControlWidget(CheckCorrectLevels)->setFocus();
    QCOMPARE(FocusedControl(), CheckCorrectLevels);
    for (int expected : order) {
      if (forward) {
        KeyThroughWindow(Qt::Key_Tab);
      } else {
        KeyThroughWindow(Qt::Key_Tab, Qt::ShiftModifier);
      }
      QCOMPARE(FocusedControl(), expected);
    }
  }

  void TabWithoutFocusGoesToAnEnd() {
    for (bool forward : {true, false}) {
      SetCheckState(CheckCorrectLevels, 1);
      UpdateCorrectionControls();
      if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
      QCOMPARE(FocusedControl(), -1);
      KeyThroughWindow(forward ? Qt::Key_Tab : Qt::Key_Backtab);
      QCOMPARE(FocusedControl(), forward ? CheckCorrectLevels : CheckMarkers);
    }
  }

  void FocusComesBackOnReactivation() {
    SetCheckState(CheckCorrectLevels, 1);
    UpdateCorrectionControls();
    ControlWidget(FieldAttenuation)->setFocus();
    QWidget other;
    other.resize(100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(!Window()->isActiveWindow());
    Window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Window()));
    QCOMPARE(FocusedControl(), FieldAttenuation);
  }

  void ArrowKeysDoNotMoveTheFocus() {
    SetCheckState(CheckCorrectLevels, 1);
    UpdateCorrectionControls();
    for (const int id : TabControls()) {
      if (!ControlWidget(id)->isEnabled()) continue;
      ControlWidget(id)->setFocus();
      TakeQueuedEvents();
      const int mark = GetCheckState(id);
      for (Qt::Key key : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
        QTest::keyClick(ControlWidget(id), key);
        QCOMPARE(FocusedControl(), id);
      }
      QVERIFY2(TakeQueuedEvents().empty(), qPrintable(QString::number(id)));
      QCOMPARE(GetCheckState(id), mark);
    }
  }

  void EnterAndEscapeDoNothing() {
    SetCheckState(CheckCorrectLevels, 1);
    UpdateCorrectionControls();
    for (const int id : TabControls()) {
      if (!ControlWidget(id)->isEnabled()) continue;
      ControlWidget(id)->setFocus();
      TakeQueuedEvents();
      const int mark = GetCheckState(id);
      for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        KeyThroughWindow(key);
      }
      QVERIFY2(TakeQueuedEvents().empty(), qPrintable(QString::number(id)));
      QCOMPARE(FocusedControl(), id);
      QCOMPARE(GetCheckState(id), mark);
      QVERIFY(Window()->isVisible());
    }
    QCOMPARE(GetControlText(FieldAttenuation), std::string("0.0"));
  }

  void CloseRequestOnlyRaisesTheEvent() {
    AskToClose(Window());
    QVERIFY(Window() != nullptr);
    QVERIFY(Window()->isVisible());
    QCOMPARE(WaitForEvent(), EventCloseWindow);
    QCOMPARE(EventWindowId(), MainWindowId);
    QVERIFY(Window()->isVisible());
    CloseWindowWithId(MainWindowId);
    QVERIFY(Window() == nullptr);
    QVERIFY(ControlWidget(ButtonRepair) == nullptr);
  }

  void WaitWakesForAnEventFromTheWindowSystem() {
    QTimer::singleShot(20, [] { ClickThroughWindow(ButtonRepair); });
    QCOMPARE(WaitForEvent(), EventControl);
    QCOMPARE(EventControlId(), ButtonRepair);
    QCOMPARE(EventWindowId(), MainWindowId);
  }

  // Real clicks and typing, through the program's loop: the typed attenuation reaches the
  // repair, and clicks on the frame and the labels raise nothing that would run it.
  void ClicksAndTypingReachTheRepairThroughTheLoop() {
    QVERIFY(OpenWindowWithId(kOtherWindowId, 0, 0, 50, 50, "other"));
    recorded.dialog_answer = "/some/folder/trace.plt";
    ClickThroughWindow(CheckCorrectLevels);
    DispatchQueuedEvents();
    QVERIFY(ControlWidget(FieldAttenuation)->isEnabled());
    auto* field = qobject_cast<QLineEdit*>(ControlWidget(FieldAttenuation));
    field->selectAll();
    QTest::keyClicks(field, "12.5");
    ClickThroughWindow(CheckMarkers);
    for (int id : {FramePresets, TextLevelBy, TextDecibels, TextFooter}) ClickThroughWindow(id);
    // A close request for another window is passed over.
    AskToClose(WindowWidget(kOtherWindowId));
    ClickThroughWindow(ButtonRepair);
    DispatchQueuedEvents();
    QCOMPARE(recorded.dialogs.size(), size_t{1});
    QCOMPARE(recorded.repairs.size(), size_t{1});
    QCOMPARE(recorded.repairs[0].name, recorded.dialog_answer);
    QCOMPARE(recorded.repairs[0].settings.correct_levels, true);
    QCOMPARE(recorded.repairs[0].settings.attenuation_text, std::string("12.5"));
    // The marker box was cleared before the button, and the repair is told so.
    QCOMPARE(GetCheckState(CheckMarkers), 0);
    QCOMPARE(recorded.repairs[0].settings.correct_markers, false);
    QVERIFY(ControlWidget(FieldAttenuation)->isEnabled());
    QVERIFY(recorded.boxes.empty());

    // With the box clear the button still runs the repair, which is told to leave the
    // levels alone; the greyed field with its text is not read.
    ClickThroughWindow(CheckCorrectLevels);
    ClickThroughWindow(ButtonRepair);
    DispatchQueuedEvents();
    QCOMPARE(recorded.repairs.size(), size_t{2});
    QCOMPARE(recorded.repairs[1].settings.correct_levels, false);
    QCOMPARE(recorded.repairs[1].settings.attenuation_text, std::string("0.0"));
    QVERIFY(!ControlWidget(FieldAttenuation)->isEnabled());
  }

  void MessageBoxIsOwnedByTheMainWindowWhenNoneIsActive() {
    // Right after the file dialog closes, X11 has not yet given the main window back its
    // activation; the box must still belong to it.
    SetMessageBoxHook(nullptr);
    recorded.repair_answer = RepairStatus::CouldNotCreate;
    QApplication::setActiveWindow(nullptr);
    QVERIFY(QApplication::activeWindow() == nullptr);
    QWidget* owner = nullptr;
    WhenModalOpens([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box == nullptr) return;
      owner = box->parentWidget();
      box->accept();
    });
    RepairPlotFile();
    QCOMPARE(owner, Window());
  }

  void MessageBoxLooksRightAndBlocksTheWindow() {
    SetMessageBoxHook(nullptr);
    recorded.repair_answer = RepairStatus::CouldNotCreate;
    // The output's folder, "/nowhere", is not there.
    recorded.repair_problem = FileProblem::Missing;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::Warning;
    QMessageBox::StandardButtons buttons;
    qsizetype button_count = 0;
    Qt::WindowModality modality = Qt::NonModal;
    bool seen = false;
    QWidget* owner = nullptr;
    WhenModalOpens([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box == nullptr) return;
      seen = true;
      owner = box->parentWidget();
      title = box->windowTitle();
      text = box->text();
      icon = box->icon();
      buttons = box->standardButtons();
      button_count = box->buttons().size();
      modality = box->windowModality();
      ClickThroughWindow(ButtonRepair);
      ClickThroughWindow(CheckCorrectLevels);
      box->accept();
    });
    RepairPlotFile();
    QVERIFY(seen);
    QCOMPARE(title, QStringLiteral("Information"));
    // The recorders' dialog picks a file in a folder that does not exist.
    QCOMPARE(text, QStringLiteral("Konnte Datei nicht erstellen!\nDer Ordner existiert nicht."));
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(button_count, 1);
    QCOMPARE(modality, Qt::ApplicationModal);
    QCOMPARE(owner, Window());
    QCOMPARE(recorded.repairs.size(), size_t{1});
    QCOMPARE(GetCheckState(CheckCorrectLevels), 0);
    QCOMPARE(CountControlEvents(TakeQueuedEvents(), ButtonRepair), 0);
  }

  void DialogAcceptsAMissingFileAndBlocksTheWindow() {
    SetOpenFileDialogHook(nullptr);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString missing = folder.filePath("missing.plt");
    QString title, filter;
    QStringList filters;
    QFileDialog::AcceptMode accept_mode = QFileDialog::AcceptSave;
    QFileDialog::FileMode file_mode = QFileDialog::Directory;
    bool non_native = false;
    Qt::WindowModality modality = Qt::NonModal;
    QWidget* owner = nullptr;
    bool seen = false;
    WhenModalOpens([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (dialog == nullptr) return;
      seen = true;
      title = dialog->windowTitle();
      filters = dialog->nameFilters();
      filter = dialog->selectedNameFilter();
      accept_mode = dialog->acceptMode();
      file_mode = dialog->fileMode();
      non_native = dialog->testOption(QFileDialog::DontUseNativeDialog);
      modality = dialog->windowModality();
      owner = dialog->parentWidget();
      ClickThroughWindow(ButtonRepair);
      KeyThroughWindow(Qt::Key_Space);
      TypeName(dialog, missing);
      static_cast<QDialog*>(dialog)->accept();
    });
    RepairPlotFile();
    QVERIFY(seen);
    QCOMPARE(title, QStringLiteral("Open File"));
    // Qt's notation: patterns apart by spaces, and "*" for every file, dot or not.
    QCOMPARE(filters, (QStringList{QStringLiteral("plt (*.plt)"),
                                   QStringLiteral("HPGL (*.plt *.hpgl *.hpg *.hgl)"),
                                   QStringLiteral("Alle Dateien (*)")}));
    QCOMPARE(filter, QStringLiteral("plt (*.plt)"));
    QCOMPARE(accept_mode, QFileDialog::AcceptOpen);
    QCOMPARE(file_mode, QFileDialog::AnyFile);
    QVERIFY(non_native);
    QCOMPARE(modality, Qt::ApplicationModal);
    QCOMPARE(owner, Window());
    QCOMPARE(recorded.repairs.size(), size_t{1});
    QCOMPARE(QString::fromStdString(recorded.repairs[0].name), missing);
    QCOMPARE(CountControlEvents(TakeQueuedEvents(), ButtonRepair), 0);
  }

  void DialogReturnsALongNameAsItIs() {
    SetOpenFileDialogHook(nullptr);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString deep = folder.filePath(QString(120, QLatin1Char('a')) + QLatin1Char('/') +
                                         QString(120, QLatin1Char('b')));
    QVERIFY(QDir().mkpath(deep));
    const QString name = deep + QStringLiteral("/trace.plt");
    QFile file(name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(name.size() > 259);
    WhenModalOpens([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (dialog == nullptr) return;
      TypeName(dialog, name);
      static_cast<QDialog*>(dialog)->accept();
    });
    RepairPlotFile();
    QCOMPARE(recorded.repairs.size(), size_t{1});
    QCOMPARE(QString::fromStdString(recorded.repairs[0].name), name);
  }

  void DialogRefusesAMissingFolder() {
    SetOpenFileDialogHook(nullptr);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    bool warned = false;
    bool stayed_open = false;
    WhenModalOpens([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (dialog == nullptr) return;
      TypeName(dialog, folder.filePath("no/such/folder/trace.plt"));
      WhenModalOpens([&](QWidget* warning) { warned = qobject_cast<QMessageBox*>(warning); });
      static_cast<QDialog*>(dialog)->accept();
      stayed_open = dialog->isVisible();
    });
    RepairPlotFile();
    QVERIFY(warned);
    QVERIFY(stayed_open);
    QVERIFY(recorded.repairs.empty());
  }

  void DialogOpensInTheFolderOfThePreviousPick() {
    SetOpenFileDialogHook(nullptr);
    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(first.isValid() && second.isValid());
    // A pick in the first folder, a cancel, a pick of a missing file in the second folder,
    // and one more dialog to see where that opens.
    const QStringList picks = {first.filePath("a.plt"), QString(), second.filePath("missing.plt"),
                               QString()};
    QStringList opened;
    for (const QString& pick : picks) {
      WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) return;
        opened.append(SameFolder(dialog->directory().absolutePath()));
        if (pick.isEmpty()) return;
        TypeName(dialog, pick);
        static_cast<QDialog*>(dialog)->accept();
      });
      RepairPlotFile();
    }
    QCOMPARE(opened.size(), 4);
    QVERIFY(opened[0] != SameFolder(first.path()));
    QCOMPARE(opened[1], SameFolder(first.path()));
    QCOMPARE(opened[2], SameFolder(first.path()));
    QCOMPARE(opened[3], SameFolder(second.path()));
    QCOMPARE(recorded.repairs.size(), size_t{2});
  }

  void DialogOpensOnTheNamedPlot_data() {
    QTest::addColumn<QString>("plot");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<bool>("exists");
    QTest::newRow("a plot") << "trace.plt" << false << true;
    QTest::newRow("a name with spaces and an umlaut")
        << QStringLiteral("Messung D\u00E4mpfung 3.PLT") << false << true;
    QTest::newRow("a plot named from the working folder") << "trace.plt" << true << true;
    QTest::newRow("a missing plot") << "missing.plt" << false << false;
  }

  // The plot named on the command line, as "Open with" passes it: the dialog opens in its
  // folder with its name ready, and Enter takes it. Nothing is repaired before the button.
  void DialogOpensOnTheNamedPlot() {
    QFETCH(QString, plot);
    QFETCH(bool, relative);
    QFETCH(bool, exists);
    SetOpenFileDialogHook(nullptr);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString full = folder.filePath(plot);
    if (exists) {
      QFile file(full);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("IN;SP1;PA0,0;\r\n");
    }
    const QString working = QDir::currentPath();
    const auto back = qScopeGuard([&working] { QDir::setCurrent(working); });
    if (relative) QVERIFY(QDir::setCurrent(folder.path()));
    SetOpenFileDialogStart(QFile::encodeName(relative ? plot : full).toStdString());
    // Another working folder by the time the button is pressed changes nothing.
    QDir::setCurrent(working);
    QVERIFY(recorded.repairs.empty());
    QCOMPARE(CountControlEvents(TakeQueuedEvents(), ButtonRepair), 0);
    QString opened_in, name_field;
    QStringList selected;
    WhenModalOpens([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (dialog == nullptr) return;
      opened_in = SameFolder(dialog->directory().absolutePath());
      if (auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        name_field = field->text();
      }
      selected = dialog->selectedFiles();
      static_cast<QDialog*>(dialog)->accept();
    });
    RepairPlotFile();
    QCOMPARE(opened_in, SameFolder(folder.path()));
    QCOMPARE(name_field, plot);
    QCOMPARE(selected.size(), 1);
    QCOMPARE(SameFolder(QFileInfo(selected[0]).absolutePath()), SameFolder(folder.path()));
    QCOMPARE(recorded.repairs.size(), size_t{1});
    QCOMPARE(QFile::decodeName(QByteArray::fromStdString(recorded.repairs[0].name)), full);
  }

  // A cancel keeps the named plot for the next press; a pick elsewhere ends it, and the
  // dialog goes on from the pick's folder with an empty name field.
  void TheNamedPlotHoldsUntilAPick() {
    SetOpenFileDialogHook(nullptr);
    QTemporaryDir named;
    QTemporaryDir other;
    QVERIFY(named.isValid() && other.isValid());
    SetOpenFileDialogStart(QFile::encodeName(named.filePath("trace.plt")).toStdString());
    const QStringList picks = {QString(), other.filePath("b.plt"), QString()};
    QStringList opened, fields;
    for (const QString& pick : picks) {
      WhenModalOpens([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (dialog == nullptr) return;
        opened.append(SameFolder(dialog->directory().absolutePath()));
        auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        fields.append(field != nullptr ? field->text() : QStringLiteral("(no field)"));
        if (pick.isEmpty()) return;
        TypeName(dialog, pick);
        static_cast<QDialog*>(dialog)->accept();
      });
      RepairPlotFile();
    }
    QCOMPARE(opened, (QStringList{SameFolder(named.path()), SameFolder(named.path()),
                                  SameFolder(other.path())}));
    QCOMPARE(fields,
             (QStringList{QStringLiteral("trace.plt"), QStringLiteral("trace.plt"), QString()}));
    QCOMPARE(recorded.repairs.size(), size_t{1});
    QCOMPARE(QString::fromStdString(recorded.repairs[0].name), other.filePath("b.plt"));
  }

  void DialogSpeaksTheLanguageItIsGiven_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("translated");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("cancel");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("German") << "de_DE" << true << QStringLiteral("\u00D6ffnen")
                            << QStringLiteral("Abbrechen") << Qt::LeftToRight;
    QTest::newRow("English") << "en_US" << true << QStringLiteral("Open")
                             << QStringLiteral("Cancel") << Qt::LeftToRight;
    QTest::newRow("Hebrew, right to left")
        << "he_IL" << true << QStringLiteral("\u05E4\u05EA\u05D9\u05D7\u05D4")
        << QStringLiteral("\u05D1\u05D9\u05D8\u05D5\u05DC") << Qt::RightToLeft;
    QTest::newRow("no translation: English")
        << "eo" << false << QStringLiteral("Open") << QStringLiteral("Cancel") << Qt::LeftToRight;
  }

  // Whatever language the dialog speaks, the window keeps its texts and its left-to-right
  // layout.
  void DialogSpeaksTheLanguageItIsGiven() {
    QFETCH(QString, locale);
    QFETCH(bool, translated);
    QFETCH(QString, open);
    QFETCH(QString, cancel);
    QFETCH(Qt::LayoutDirection, direction);
    struct RestoreLanguage {
      ~RestoreLanguage() { UseDialogLanguage(QLocale::system()); }
    } restore;
    // Another language first, so that each row shows its own replacing it.
    QVERIFY2(UseDialogLanguage(QLocale(QLocale::German)),
             qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
    QCOMPARE(UseDialogLanguage(QLocale(locale)), translated);
    const DialogLanguage language = OpenDialogAndReadItsLanguage();
    QVERIFY(language.seen);
    QCOMPARE(language.open, open);
    QCOMPARE(language.cancel, cancel);
    QCOMPARE(language.direction, direction);
    QVERIFY(recorded.repairs.empty());
    QCOMPARE(Window()->windowTitle(), QStringLiteral("Kurvolin      00.04"));
    QCOMPARE(Window()->layoutDirection(), Qt::LeftToRight);
    for (const ControlDescription& row : kMainWindowControls) {
      QCOMPARE(ControlWidget(row.id)->layoutDirection(), Qt::LeftToRight);
    }
    CheckControlsAsDescribed();
  }

  // A field that has the focus raises an event as its window goes; after a shut-down and a
  // new start, the program's first wait must not find it.
  void ShutDownLeavesNoEventWaiting() {
    SetCheckState(CheckCorrectLevels, 1);
    UpdateCorrectionControls();
    ControlWidget(FieldAttenuation)->setFocus();
    QCOMPARE(FocusedControl(), FieldAttenuation);
    TakeQueuedEvents();
    ShutDownWindowLayer();
    const std::vector<QueuedEvent> left = TakeQueuedEvents();
    QVERIFY(InitWindowLayer());
    QCOMPARE(left.size(), std::size_t{0});
  }

  // The next two need a German system locale: the suite's German run
  // (kurvolin_ui_qt_test_german) gives them one and fails when they skip.
  void SystemLocaleChoosesTheDialogLanguage() {
    if (QLocale::system().language() != QLocale::German) QSKIP("the system locale is not German");
    const DialogLanguage language = OpenDialogAndReadItsLanguage();
    QVERIFY(language.seen);
    QCOMPARE(language.open, QStringLiteral("\u00D6ffnen"));
    QCOMPARE(language.cancel, QStringLiteral("Abbrechen"));
    QCOMPARE(Window()->windowTitle(), QStringLiteral("Kurvolin      00.04"));
  }

  // Qt sets the C library's locale from the environment; the attenuation and the plot's
  // numbers still use ".".
  void NumbersStayPlainInAGermanLocale() {
    if (QLocale::system().language() != QLocale::German) QSKIP("the system locale is not German");
    QCOMPARE(QString::fromLatin1(std::localeconv()->decimal_point), QStringLiteral(","));
    QCOMPARE(FormatReal(-12.5f, 1), std::string("-12.5"));
    QCOMPARE(ParseReal("10.5"), 10.5f);
  }

  void ProgramRefusesToStartWithoutADisplay() {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      environment.remove(QString::fromLatin1(name));
    }
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KURVOLIN_PROGRAM), QStringList{});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY(program.exitCode() != 0);
    const QByteArray error = program.readAllStandardError();
    QCOMPARE(error.count('\n'), 1);
    QVERIFY2(error.contains("no display"), error.constData());
  }

  // A command line the window cannot take is refused before anything else: with no
  // display as well, the refusal is the one the line earns, not the missing display.
  void ProgramRefusesACommandLineItCannotTake_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("complaint");
    QTest::newRow("two plots") << QStringList{"a.plt", "b.plt"}
                               << QByteArray("kurvolin: one plot at most, not 2\n");
    QTest::newRow("an option") << QStringList{"--attenuation", "10", "a.plt"}
                               << QByteArray("kurvolin: unknown option --attenuation\n");
    QTest::newRow("standard input")
        << QStringList{"-"} << QByteArray("kurvolin: the window reads no standard input\n");
  }

  void ProgramRefusesACommandLineItCannotTake() {
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, complaint);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      environment.remove(QString::fromLatin1(name));
    }
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KURVOLIN_PROGRAM), arguments);
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 2);
    QCOMPARE(program.readAllStandardError(),
             complaint + QByteArray(kWindowUsage) + QByteArray("\n"));
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
  }

  void ProgramRefusesToStartWithADisplayThatCannotBeReached() {
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY"}) {
      environment.remove(QString::fromLatin1(name));
    }
    // A display number that no X server on this machine can have.
    environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9873"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(KURVOLIN_PROGRAM), QStringList{});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    const QByteArray error = program.readAllStandardError();
    QCOMPARE(error.count('\n'), 1);
    QVERIFY2(error.contains("could not be started"), error.constData());
  }
};

int main(int argc, char** argv) {
  if (!InitWindowLayer()) {
    std::fputs("window_qt_test: no display; run it with QT_QPA_PLATFORM=offscreen\n", stderr);
    return 1;
  }
  int failures;
  {
    WindowTest test;
    failures = QTest::qExec(&test, argc, argv);
  }
  ShutDownWindowLayer();
  return failures;
}

#include "window_qt_test.moc"
