// The window layer on Qt Widgets. All of the program's Qt stays in src/ui's *_qt files: this
// one for the windows, controls, dialogs and the wait, window_font_qt.cpp for the font the
// controls are drawn in.
//
// Qt normally runs its own loop and calls the program back; here the program runs the loop
// and asks for one event at a time, as on Windows. So every widget signal the program cares
// about only appends to the window core's queue, and the wait sits in Qt's own blocking wait
// until the queue holds something.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ui/window_core.hpp"
#include "ui/window_font_qt.hpp"
#include "ui/window_layer.hpp"
#include "ui/window_qt.hpp"

namespace kurvolin {

namespace {

struct Toolkit {
  QApplication* app = nullptr;
  QEventLoop* waiting = nullptr;  // the wait for activity, while it sleeps
  // Qt's own texts in the user's language: the dialog's and the boxes' buttons and labels.
  std::unique_ptr<QTranslator> translator;
  // The folder of the dialog's last pick, where the next dialog opens; kept for this run
  // only.
  QString last_folder;
  // The plot the command line named, in full, until a dialog returns a pick.
  QString start_file;
};

Toolkit toolkit;

// QApplication keeps references to these for its whole life. Qt is not given the real
// arguments: the program reads its own (the plot to open on), and takes none of Qt's.
int qt_argc = 1;
char qt_program_name[] = "kurvolin";
char* qt_argv[] = {qt_program_name, nullptr};

void RaiseEvent(int code, int window, int control) {
  QueueEvent(code, window, control);
  if (toolkit.waiting != nullptr) toolkit.waiting->quit();
}

QString FromText(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Texts are 8-bit; a typed character beyond Latin-1 becomes "?".
std::string ToText(const QString& text) { return text.toLatin1().toStdString(); }

struct TabStop {
  QPointer<QWidget> widget;
  bool takes_tab;
};

class LayerWindow final : public QWidget {
 public:
  explicit LayerWindow(int id) : id_(id) { setFocusPolicy(Qt::NoFocus); }

  int Id() const { return id_; }

  void AddToOrder(QWidget* widget, bool takes_tab) { order_.push_back(TabStop{widget, takes_tab}); }

 protected:
  // A close request only tells the program; the window stays until it is closed for real.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    RaiseEvent(EventCloseWindow, id_, -1);
  }

  // Qt's own focus chain would do for the common case, but the order must be the creation
  // order over the enabled tab stops, with wrap-around, whatever Qt thinks of the layout.
  bool focusNextPrevChild(bool next) override {
    const int count = static_cast<int>(order_.size());
    if (count == 0) return false;
    int current = -1;
    for (int i = 0; i < count; ++i) {
      if (order_[i].widget != nullptr && order_[i].widget == focusWidget()) current = i;
    }
    for (int step = 1; step <= count; ++step) {
      int i;
      if (current < 0) {
        i = next ? step - 1 : count - step;
      } else {
        i = ((current + (next ? step : -step)) % count + count) % count;
      }
      QWidget* candidate = order_[i].widget;
      if (order_[i].takes_tab && candidate != nullptr && candidate->isEnabled() &&
          candidate->isVisible()) {
        candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
      }
    }
    return false;
  }

  // Enter and Escape mean nothing here: there is no default button and nothing to cancel.
  void keyPressEvent(QKeyEvent* event) override {
    switch (event->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
      case Qt::Key_Escape:
        event->accept();
        return;
      default:
        QWidget::keyPressEvent(event);
    }
  }

  // Check boxes and buttons move the focus on the arrow keys by themselves; here only Tab
  // and Shift+Tab move it, so the arrows are taken from them before they see them.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
          event->accept();
          return true;
        default:
          break;
      }
    }
    return QWidget::eventFilter(watched, event);
  }

  bool event(QEvent* event) override {
    if (event->type() == QEvent::WindowDeactivate) {
      remembered_ = focusWidget();
    } else if (event->type() == QEvent::WindowActivate) {
      const bool handled = QWidget::event(event);
      if (remembered_ != nullptr && remembered_->isEnabled() && remembered_->isVisible()) {
        remembered_->setFocus(Qt::ActiveWindowFocusReason);
      }
      return handled;
    }
    return QWidget::event(event);
  }

 private:
  int id_;
  std::vector<TabStop> order_;
  QPointer<QWidget> remembered_;
};

// A field raises events when it gains or loses the focus, not only when it is edited.
class LayerField final : public QLineEdit {
 public:
  LayerField(const QString& text, QWidget* parent, int window, int control)
      : QLineEdit(text, parent), window_(window), control_(control) {}

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QLineEdit::focusInEvent(event);
    RaiseEvent(EventControl, window_, control_);
  }
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    RaiseEvent(EventControl, window_, control_);
  }

 private:
  int window_;
  int control_;
};

// The file-open dialog takes the name of a file that does not exist, since the program
// reports that itself, but not one in a folder that does not exist; Qt's AnyFile mode
// alone would return that too.
class OpenFileDialog final : public QFileDialog {
 public:
  OpenFileDialog(QWidget* owner, const QString& title) : QFileDialog(owner, title) {}

  void accept() override {
    const QStringList files = selectedFiles();
    if (!files.isEmpty()) {
      const QFileInfo info(files.first());
      if (!info.isDir() && !info.absoluteDir().exists()) {
        QMessageBox::warning(this, windowTitle(),
                             QFileDialog::tr("%1\nDirectory not found.\nPlease verify the "
                                             "correct directory name was given.")
                                 .arg(info.absolutePath()));
        return;
      }
    }
    QFileDialog::accept();
  }
};

LayerWindow* NewestWindow() { return static_cast<LayerWindow*>(NewestWindowHandle()); }

QString ControlText(ControlKind kind, QWidget* widget) {
  switch (kind) {
    case ControlKind::Frame:
      return static_cast<QGroupBox*>(widget)->title();
    case ControlKind::CheckBox:
    case ControlKind::Button:
      return static_cast<QAbstractButton*>(widget)->text();
    case ControlKind::Label:
      return static_cast<QLabel*>(widget)->text();
    case ControlKind::Field:
      return static_cast<QLineEdit*>(widget)->text();
  }
  return {};
}

QWidget* WidgetOf(const ControlEntry* control) {
  return control == nullptr ? nullptr : static_cast<QWidget*>(control->handle);
}

void FitNewestWindowFont() {
  const int window = NewestWindowNumber();
  std::vector<FittedControl> controls;
  for (const auto& [number, control] : ControlEntries()) {
    if (control.window != window) continue;
    QWidget* widget = WidgetOf(&control);
    controls.push_back(FittedControl{control.kind, widget, ControlText(control.kind, widget)});
  }
  FitWindowFont(*NewestWindow(), controls);
}

// Puts a new control under its number in the newest window; a control that held the number
// before is destroyed, so that a number never names two widgets. A widget that goes away
// by other means takes its number with it.
void Register(int control, ControlKind kind, QWidget* widget, int x, int y, int width, int height,
              bool takes_tab) {
  delete static_cast<QWidget*>(ReleaseControlEntry(control));
  widget->setGeometry(x, y, width, height);
  widget->show();
  AddControlEntry(control, kind, widget);
  QObject::connect(widget, &QObject::destroyed, [widget] {
    const int number = ControlNumberOf(widget);
    if (number >= 0) ReleaseControlEntry(number);
  });
  NewestWindow()->AddToOrder(widget, takes_tab);
  FitNewestWindowFont();
}

// The pairs of display name and pattern in Qt's form, "plt (*.plt)", "HPGL (*.plt *.hpgl)":
// Qt separates patterns by spaces, and its "*" is every file, where "*.*" would pass over
// the names without a dot.
QStringList NameFilters(const std::string& filter) {
  const QStringList parts = FromText(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty() && parts[i + 1].isEmpty()) break;
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& pattern : patterns) {
      if (pattern == QStringLiteral("*.*")) pattern = QStringLiteral("*");
    }
    filters.append(parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                   QStringLiteral(")"));
  }
  return filters;
}

bool HasDisplay() {
  for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return true;
  }
  return false;
}

// A display that is named but cannot be reached (no server behind DISPLAY), or a platform
// plugin that will not start, is only found by Qt itself, which then prints its own advice
// and aborts. While the application object is made, the program says so in one line
// instead, with the first thing Qt had to say (such as "could not connect to display"),
// and ends with a failure.
QString start_up_reason;

void StartUpMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (start_up_reason.isEmpty()) start_up_reason = message.section(QLatin1Char('\n'), 0, 0);
  if (type != QtFatalMsg) return;
  std::fprintf(stderr, "kurvolin: the window system could not be started (%s)\n",
               start_up_reason.toLocal8Bit().constData());
  std::_Exit(1);
}

// The owner of a dialog or box: the program's window in the foreground, normally the main
// window. Just after a dialog closes, Qt has not yet made the main window active again, so
// then the window whose control started the action stands in for it.
QWidget* DialogOwner() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  return WindowWidget(EventWindowId());
}

}  // namespace

bool InitWindowLayer() {
  if (toolkit.app != nullptr) return true;
  // Without a display Qt does not fail: it prints its own advice and aborts the process.
  if (!HasDisplay()) return false;
  const QtMessageHandler previous = qInstallMessageHandler(StartUpMessage);
  toolkit.app = new QApplication(qt_argc, qt_argv);
  qInstallMessageHandler(previous);
  QApplication::setQuitOnLastWindowClosed(false);
  // Docks and task bars find the program's entry, and with it its name and icon, by this
  // name; the window's own icon comes from the icon theme the entry's icon is installed in.
  QGuiApplication::setDesktopFileName(QStringLiteral(KURVOLIN_APP_ID));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(KURVOLIN_APP_ID)));
  UseDialogLanguage(QLocale::system());
  return true;
}

bool UseDialogLanguage(const QLocale& locale) {
  if (toolkit.app == nullptr) return false;
  if (toolkit.translator != nullptr) {
    QCoreApplication::removeTranslator(toolkit.translator.get());
    toolkit.translator.reset();
  }
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return false;
  }
  QCoreApplication::installTranslator(translator.get());
  toolkit.translator = std::move(translator);
  return true;
}

void ShutDownWindowLayer() {
  // Text selected in the field (a Tab into it selects it all) makes the program the owner of
  // the X11 selection. As Qt closes its connection it hands what it owns to the desktop's
  // clipboard manager and waits for the manager's answer, up to seconds, while the window
  // is long gone. A mouse selection ends with the program that holds it anyway, so it is
  // given up first; a copy the user asked for (the clipboard) is still handed over.
  if (toolkit.app != nullptr) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && clipboard->ownsSelection()) {
      clipboard->clear(QClipboard::Selection);
    }
  }
  CloseAllWindows();
  toolkit.last_folder.clear();
  toolkit.start_file.clear();
  if (toolkit.translator != nullptr) {
    QCoreApplication::removeTranslator(toolkit.translator.get());
    toolkit.translator.reset();
  }
  delete toolkit.app;
  toolkit.app = nullptr;
}

bool ToolkitStarted() { return toolkit.app != nullptr; }

bool HandleToolkitActivity() {
  // Qt's loop sleeps in the event dispatcher until the window system wakes it; most of what
  // it then handles raises nothing for the program, and the first event raised ends it.
  QEventLoop loop;
  toolkit.waiting = &loop;
  loop.exec();
  toolkit.waiting = nullptr;
  return true;
}

void DestroyToolkitWindow(void* handle) { delete static_cast<LayerWindow*>(handle); }

bool OpenWindowWithId(int window, int x, int y, int client_width, int client_height,
                      const std::string& caption) {
  if (toolkit.app == nullptr || WindowHandleOf(window) != nullptr) return false;
  auto* widget = new LayerWindow(window);
  widget->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint);
  widget->setWindowTitle(FromText(caption));
  // The layout is drawn left to right. Qt would mirror every application window once a
  // right-to-left language's translation is loaded for the dialog.
  widget->setLayoutDirection(Qt::LeftToRight);
  widget->setFixedSize(client_width, client_height);
  // For a top-level widget, move() places the frame, not the client area.
  widget->move(x, y);
  widget->show();
  AddWindowEntry(window, widget);
  return true;
}

void AddFrame(int control, int x, int y, int width, int height, const std::string& text) {
  LayerWindow* window = NewestWindow();
  if (window == nullptr) return;
  auto* frame = new QGroupBox(FromText(text), window);
  frame->setFocusPolicy(Qt::NoFocus);
  Register(control, ControlKind::Frame, frame, x, y, width, height, false);
}

namespace {

// A check box or a button: it takes the focus and the keys the window filters, and a click
// raises its event. clicked, unlike toggled, comes only from the user, so setting the mark
// raises nothing.
template <typename Clickable>
Clickable* NewClickable(LayerWindow* window, int control, const std::string& text) {
  auto* clickable = new Clickable(FromText(text), window);
  clickable->setFocusPolicy(Qt::StrongFocus);
  clickable->installEventFilter(window);
  const int number = window->Id();
  QObject::connect(clickable, &Clickable::clicked, clickable,
                   [number, control] { RaiseEvent(EventControl, number, control); });
  return clickable;
}

}  // namespace

void AddCheckBox(int control, int x, int y, int width, int height, const std::string& text) {
  LayerWindow* window = NewestWindow();
  if (window == nullptr) return;
  Register(control, ControlKind::CheckBox, NewClickable<QCheckBox>(window, control, text), x, y,
           width, height, true);
}

void AddButton(int control, int x, int y, int width, int height, const std::string& text) {
  LayerWindow* window = NewestWindow();
  if (window == nullptr) return;
  auto* button = NewClickable<QPushButton>(window, control, text);
  button->setAutoDefault(false);
  button->setDefault(false);
  Register(control, ControlKind::Button, button, x, y, width, height, true);
}

void AddLabel(int control, int x, int y, int width, int height, const std::string& text,
              bool centred) {
  LayerWindow* window = NewestWindow();
  if (window == nullptr) return;
  auto* label = new QLabel(window);
  // Plain text, or "<Name>" in the footer would be taken for markup.
  label->setTextFormat(Qt::PlainText);
  label->setText(FromText(text));
  // Static text stands at the top of its box, as the layout was drawn.
  label->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
  label->setFocusPolicy(Qt::NoFocus);
  Register(control, ControlKind::Label, label, x, y, width, height, false);
}

void AddField(int control, int x, int y, int width, int height, const std::string& text,
              bool centred) {
  LayerWindow* window = NewestWindow();
  if (window == nullptr) return;
  const int number = window->Id();
  auto* field = new LayerField(FromText(text), window, number, control);
  field->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
  field->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(field, &QLineEdit::textEdited, field,
                   [number, control] { RaiseEvent(EventControl, number, control); });
  Register(control, ControlKind::Field, field, x, y, width, height, true);
}

void SetCheckState(int control, int state) {
  if (auto* box = static_cast<QCheckBox*>(WidgetOf(FindCheckBoxEntry(control)))) {
    box->setChecked(state != 0);
  }
}

int GetCheckState(int control) {
  const auto* box = static_cast<QCheckBox*>(WidgetOf(FindCheckBoxEntry(control)));
  return box != nullptr && box->isChecked() ? 1 : 0;
}

std::string GetControlText(int control) {
  const ControlEntry* found = FindControlEntry(control);
  if (found == nullptr) return {};
  return ToText(ControlText(found->kind, WidgetOf(found)));
}

void SetControlText(int control, const std::string& text) {
  const ControlEntry* found = FindControlEntry(control);
  if (found == nullptr) return;
  QWidget* widget = WidgetOf(found);
  const QString shown = FromText(text);
  switch (found->kind) {
    case ControlKind::Frame:
      static_cast<QGroupBox*>(widget)->setTitle(shown);
      break;
    case ControlKind::CheckBox:
    case ControlKind::Button:
      static_cast<QAbstractButton*>(widget)->setText(shown);
      break;
    case ControlKind::Label:
      static_cast<QLabel*>(widget)->setText(shown);
      break;
    case ControlKind::Field:
      static_cast<QLineEdit*>(widget)->setText(shown);
      break;
  }
}

int ControlTextWidth(int control, const std::string& text) {
  const QWidget* widget = WidgetOf(FindControlEntry(control));
  return widget == nullptr ? 0 : widget->fontMetrics().horizontalAdvance(FromText(text));
}

int ControlTextRoom(int control) {
  const QWidget* widget = WidgetOf(FindControlEntry(control));
  return widget == nullptr ? 0 : widget->contentsRect().width();
}

// The file system's bytes as Qt reads them (UTF-8 on a usual desktop), in the controls'
// Latin-1, where a character beyond it becomes "?".
std::string FileNameAsText(const std::string& name) {
  return ToText(QFile::decodeName(QByteArray::fromStdString(name)));
}

void SetControlDisabled(int control, int flag) {
  if (QWidget* widget = WidgetOf(FindControlEntry(control))) widget->setEnabled(flag == 0);
}

bool IsControlEnabled(int control) {
  const QWidget* widget = WidgetOf(FindControlEntry(control));
  return widget != nullptr && widget->isEnabled();
}

std::string ShowToolkitOpenFileDialog(const std::string& title, const std::string& filter,
                                      int filter_index) {
  // The active window is the program's own or none; either way exec() makes the dialog
  // application-modal, so no window of the program takes input while it is open.
  OpenFileDialog dialog(DialogOwner(), FromText(title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setWindowModality(Qt::ApplicationModal);
  // Qt's dialog would start in the working folder every time; the Windows dialog goes back
  // to where the user was.
  if (!toolkit.last_folder.isEmpty() && QDir(toolkit.last_folder).exists()) {
    dialog.setDirectory(toolkit.last_folder);
  }
  // The named plot in its folder, selected in the list when it is there and in the name
  // field either way, so that Enter takes it.
  const QFileInfo start(toolkit.start_file);
  if (!toolkit.start_file.isEmpty() && start.absoluteDir().exists()) {
    dialog.setDirectory(start.absolutePath());
    dialog.selectFile(start.fileName());
  }
  const QStringList filters = NameFilters(filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    const bool in_list = filter_index >= 0 && filter_index < filters.size();
    dialog.selectNameFilter(filters[in_list ? filter_index : 0]);
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return {};
  toolkit.last_folder = QFileInfo(files.first()).absolutePath();
  toolkit.start_file.clear();
  // The name in the file system's own bytes, however long: Qt sets no limit, and a limit
  // here would look like a cancel to the user.
  return QFile::encodeName(files.first()).toStdString();
}

void SetOpenFileDialogStart(const std::string& name) {
  toolkit.start_file =
      name.empty()
          ? QString()
          : QFileInfo(QFile::decodeName(QByteArray::fromStdString(name))).absoluteFilePath();
}

// A desktop's "Open with" passes one plot, which the window always takes; the other
// refusals come from a command line typed in a terminal, which shows standard error.
void ShowStartRefusal(const std::string&, const std::string&) {}

void ShowToolkitMessageBox(const std::string& caption, const std::string& text) {
  QMessageBox box(QMessageBox::NoIcon, FromText(caption), FromText(text), QMessageBox::Ok,
                  DialogOwner());
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

QWidget* WindowWidget(int window) { return static_cast<QWidget*>(WindowHandleOf(window)); }

QWidget* ControlWidget(int control) { return WidgetOf(FindControlEntry(control)); }

}  // namespace kurvolin
