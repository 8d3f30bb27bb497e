// The window layer on Qt Widgets. All of the program's Qt stays in this file.
//
// Qt normally runs its own loop and calls the program back; here the program runs the loop
// and asks for one event at a time, as on Windows. So every widget signal the program cares
// about only appends to a queue, and WaitForEvent sits in Qt's own blocking wait until the
// queue holds something.

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTranslator>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "ui/window_layer.hpp"
#include "ui/window_qt.hpp"

namespace kurvolin {

namespace {

// The layout's texts were measured for an 8-point font; below 7 points they would no longer
// be comfortable to read, clipped or not.
constexpr double SmallestPointSize = 7.0;
constexpr double PointSizeStep = 0.5;

// QLineEdit keeps this margin inside its frame on either side of the text (qlineedit_p.h);
// a vertically centred line gets none.
constexpr int FieldHorizontalMargin = 2;

enum class Kind { Frame, CheckBox, Button, Label, Field };

class LayerWindow;

struct Control {
  Kind kind;
  int window;
  QPointer<QWidget> widget;
};

struct Layer {
  QApplication* app = nullptr;
  std::map<int, LayerWindow*> windows;
  LayerWindow* newest = nullptr;  // where added controls go
  std::map<int, Control> controls;
  std::deque<QueuedEvent> queue;
  QueuedEvent last{0, -1, -1};
  QEventLoop* waiting = nullptr;  // the wait of WaitForEvent, while it sleeps
  OpenFileDialogHook dialogHook = nullptr;
  MessageBoxHook boxHook = nullptr;
  // Qt's own texts in the user's language: the dialog's and the boxes' buttons and labels.
  std::unique_ptr<QTranslator> translator;
  // The folder of the dialog's last pick, where the next dialog opens; kept for this run
  // only.
  QString lastFolder;
};

Layer layer;

// QApplication keeps references to these for its whole life. The program takes no
// arguments, so Qt is not given the real ones either.
int qtArgc = 1;
char qtProgramName[] = "kurvolin";
char* qtArgv[] = {qtProgramName, nullptr};

void Queue(int code, int window, int control) {
  layer.queue.push_back(QueuedEvent{code, window, control});
  if (layer.waiting != nullptr) layer.waiting->quit();
}

QString FromText(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Texts are 8-bit; a typed character beyond Latin-1 becomes "?".
std::string ToText(const QString& text) { return text.toLatin1().toStdString(); }

struct TabStop {
  QPointer<QWidget> widget;
  bool takesTab;
};

class LayerWindow final : public QWidget {
 public:
  explicit LayerWindow(int id) : id_(id) { setFocusPolicy(Qt::NoFocus); }

  int Id() const { return id_; }

  void AddToOrder(QWidget* widget, bool takesTab) { order_.push_back(TabStop{widget, takesTab}); }

 protected:
  // A close request only tells the program; the window stays until it is closed for real.
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    Queue(EventCloseWindow, id_, -1);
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
      if (order_[i].takesTab && candidate != nullptr && candidate->isEnabled() &&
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
    Queue(EventControl, window_, control_);
  }
  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    Queue(EventControl, window_, control_);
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

Control* FindControl(int control) {
  const auto found = layer.controls.find(control);
  if (found == layer.controls.end() || found->second.widget == nullptr) return nullptr;
  return &found->second;
}

QString ControlText(const Control& control) {
  QWidget* widget = control.widget;
  switch (control.kind) {
    case Kind::Frame:
      return static_cast<QGroupBox*>(widget)->title();
    case Kind::CheckBox:
    case Kind::Button:
      return static_cast<QAbstractButton*>(widget)->text();
    case Kind::Label:
      return static_cast<QLabel*>(widget)->text();
    case Kind::Field:
      return static_cast<QLineEdit*>(widget)->text();
  }
  return {};
}

// Whether the control's text, set in `font`, fits the room the control's style gives it.
bool TextFits(const Control& control, const QFont& font) {
  QWidget* widget = control.widget;
  const QFontMetrics metrics(font);
  const QString text = ControlText(control);
  QStyle* style = widget->style();
  QRect room;
  switch (control.kind) {
    case Kind::Frame: {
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
    case Kind::CheckBox:
    case Kind::Button: {
      QStyleOptionButton option;
      option.initFrom(widget);
      option.fontMetrics = metrics;
      option.text = text;
      room = style->subElementRect(control.kind == Kind::CheckBox ? QStyle::SE_CheckBoxContents
                                                                  : QStyle::SE_PushButtonContents,
                                   &option, widget);
      break;
    }
    case Kind::Label:
      room = widget->contentsRect();
      break;
    case Kind::Field: {
      QStyleOptionFrame option;
      option.initFrom(widget);
      option.fontMetrics = metrics;
      option.lineWidth = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, widget);
      room = style->subElementRect(QStyle::SE_LineEditContents, &option, widget)
                 .adjusted(FieldHorizontalMargin, 0, -FieldHorizontalMargin, 0);
      break;
    }
  }
  return metrics.horizontalAdvance(text) <= room.width() && metrics.height() <= room.height();
}

bool AllTextsFit(const LayerWindow& window, const QFont& font) {
  for (const auto& [id, control] : layer.controls) {
    if (control.window == window.Id() && control.widget != nullptr && !TextFits(control, font)) {
      return false;
    }
  }
  return true;
}

// One font for every control of the window: the default GUI font where all texts fit,
// otherwise the default family at the largest size at which they do, though never below
// the smallest readable size. The layout was drawn for a smaller interface font than most
// desktops use, so without this the long check box texts would be cut off.
void FitWindowFont(LayerWindow& window) {
  const QFont base = QApplication::font();
  // The size asked for, not the one the font engine answers with after rounding to pixels.
  const double defaultSize =
      base.pointSizeF() > 0 ? base.pointSizeF() : QFontInfo(base).pointSizeF();
  QFont chosen = base;
  if (!AllTextsFit(window, base)) {
    double size = std::floor(defaultSize / PointSizeStep) * PointSizeStep;
    if (size == defaultSize) size -= PointSizeStep;
    for (; size >= SmallestPointSize; size -= PointSizeStep) {
      chosen.setPointSizeF(size);
      if (AllTextsFit(window, chosen)) break;
    }
    if (size < SmallestPointSize) chosen.setPointSizeF(std::min(defaultSize, SmallestPointSize));
  }
  window.setFont(chosen);
}

// Puts a new control under its number in the newest window; a control that held the number
// before is destroyed, so that a number never names two widgets.
void Register(int id, Kind kind, QWidget* widget, int x, int y, int width, int height,
              bool takesTab) {
  if (Control* old = FindControl(id)) delete old->widget;
  widget->setGeometry(x, y, width, height);
  widget->show();
  layer.controls[id] = Control{kind, layer.newest->Id(), widget};
  layer.newest->AddToOrder(widget, takesTab);
  FitWindowFont(*layer.newest);
}

// The pairs of display name and pattern in Qt's form, "plt (*.plt)".
QStringList NameFilters(const std::string& filter) {
  const QStringList parts = FromText(filter).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty() && parts[i + 1].isEmpty()) break;
    filters.append(parts[i] + QStringLiteral(" (") + parts[i + 1] + QStringLiteral(")"));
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
QString startUpReason;

void StartUpMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (startUpReason.isEmpty()) startUpReason = message.section(QLatin1Char('\n'), 0, 0);
  if (type != QtFatalMsg) return;
  std::fprintf(stderr, "kurvolin: the window system could not be started (%s)\n",
               startUpReason.toLocal8Bit().constData());
  std::_Exit(1);
}

}  // namespace

bool InitWindowLayer() {
  if (layer.app != nullptr) return true;
  // Without a display Qt does not fail: it prints its own advice and aborts the process.
  if (!HasDisplay()) return false;
  const QtMessageHandler previous = qInstallMessageHandler(StartUpMessage);
  layer.app = new QApplication(qtArgc, qtArgv);
  qInstallMessageHandler(previous);
  QApplication::setQuitOnLastWindowClosed(false);
  UseDialogLanguage(QLocale::system());
  return true;
}

bool UseDialogLanguage(const QLocale& locale) {
  if (layer.app == nullptr) return false;
  if (layer.translator != nullptr) {
    QCoreApplication::removeTranslator(layer.translator.get());
    layer.translator.reset();
  }
  auto translator = std::make_unique<QTranslator>();
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    return false;
  }
  QCoreApplication::installTranslator(translator.get());
  layer.translator = std::move(translator);
  return true;
}

void ShutDownWindowLayer() {
  for (const auto& [id, window] : layer.windows) delete window;
  layer.windows.clear();
  layer.controls.clear();
  layer.queue.clear();
  layer.newest = nullptr;
  layer.lastFolder.clear();
  if (layer.translator != nullptr) {
    QCoreApplication::removeTranslator(layer.translator.get());
    layer.translator.reset();
  }
  delete layer.app;
  layer.app = nullptr;
}

bool OpenWindowWithId(int window, int x, int y, int clientWidth, int clientHeight,
                      const std::string& caption) {
  if (layer.app == nullptr || layer.windows.count(window) != 0) return false;
  auto* widget = new LayerWindow(window);
  widget->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint);
  widget->setWindowTitle(FromText(caption));
  // The layout is drawn left to right. Qt would mirror every application window once a
  // right-to-left language's translation is loaded for the dialog.
  widget->setLayoutDirection(Qt::LeftToRight);
  widget->setFixedSize(clientWidth, clientHeight);
  // For a top-level widget, move() places the frame, not the client area.
  widget->move(x, y);
  widget->show();
  layer.windows[window] = widget;
  layer.newest = widget;
  return true;
}

void AddFrame(int control, int x, int y, int width, int height, const std::string& text) {
  if (layer.newest == nullptr) return;
  auto* frame = new QGroupBox(FromText(text), layer.newest);
  frame->setFocusPolicy(Qt::NoFocus);
  Register(control, Kind::Frame, frame, x, y, width, height, false);
}

void AddCheckBox(int control, int x, int y, int width, int height, const std::string& text) {
  if (layer.newest == nullptr) return;
  auto* box = new QCheckBox(FromText(text), layer.newest);
  box->setFocusPolicy(Qt::StrongFocus);
  box->installEventFilter(layer.newest);
  // clicked, unlike toggled, comes only from the user, so setting the mark raises nothing.
  const int window = layer.newest->Id();
  QObject::connect(box, &QCheckBox::clicked, box,
                   [window, control] { Queue(EventControl, window, control); });
  Register(control, Kind::CheckBox, box, x, y, width, height, true);
}

void AddButton(int control, int x, int y, int width, int height, const std::string& text) {
  if (layer.newest == nullptr) return;
  auto* button = new QPushButton(FromText(text), layer.newest);
  button->setFocusPolicy(Qt::StrongFocus);
  button->installEventFilter(layer.newest);
  button->setAutoDefault(false);
  button->setDefault(false);
  const int window = layer.newest->Id();
  QObject::connect(button, &QPushButton::clicked, button,
                   [window, control] { Queue(EventControl, window, control); });
  Register(control, Kind::Button, button, x, y, width, height, true);
}

void AddLabel(int control, int x, int y, int width, int height, const std::string& text,
              bool centred) {
  if (layer.newest == nullptr) return;
  auto* label = new QLabel(layer.newest);
  // Plain text, or "<Name>" in the footer would be taken for markup.
  label->setTextFormat(Qt::PlainText);
  label->setText(FromText(text));
  // Static text stands at the top of its box, as the layout was drawn.
  label->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
  label->setFocusPolicy(Qt::NoFocus);
  Register(control, Kind::Label, label, x, y, width, height, false);
}

void AddField(int control, int x, int y, int width, int height, const std::string& text,
              bool centred) {
  if (layer.newest == nullptr) return;
  const int window = layer.newest->Id();
  auto* field = new LayerField(FromText(text), layer.newest, window, control);
  field->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
  field->setFocusPolicy(Qt::StrongFocus);
  QObject::connect(field, &QLineEdit::textEdited, field,
                   [window, control] { Queue(EventControl, window, control); });
  Register(control, Kind::Field, field, x, y, width, height, true);
}

void SetCheckState(int control, int state) {
  Control* found = FindControl(control);
  if (found == nullptr || found->kind != Kind::CheckBox) return;
  static_cast<QCheckBox*>(found->widget.data())->setChecked(state != 0);
}

int GetCheckState(int control) {
  Control* found = FindControl(control);
  if (found == nullptr || found->kind != Kind::CheckBox) return 0;
  return static_cast<QCheckBox*>(found->widget.data())->isChecked() ? 1 : 0;
}

std::string GetControlText(int control) {
  Control* found = FindControl(control);
  if (found == nullptr) return {};
  return ToText(ControlText(*found));
}

void SetControlDisabled(int control, int flag) {
  Control* found = FindControl(control);
  if (found == nullptr) return;
  found->widget->setEnabled(flag == 0);
}

int WaitForEvent() {
  if (layer.app == nullptr) return 0;
  // Qt's loop sleeps in the event dispatcher until the window system wakes it; most of what
  // it then handles raises nothing for the program, and the first event queued ends it.
  while (layer.queue.empty()) {
    QEventLoop loop;
    layer.waiting = &loop;
    loop.exec();
    layer.waiting = nullptr;
  }
  layer.last = layer.queue.front();
  layer.queue.pop_front();
  return layer.last.code;
}

int EventControlId() { return layer.last.control; }

int EventWindowId() { return layer.last.window; }

void CloseWindowWithId(int window) {
  const auto found = layer.windows.find(window);
  if (found == layer.windows.end()) return;
  LayerWindow* widget = found->second;
  layer.windows.erase(found);
  std::erase_if(layer.controls,
                [window](const auto& entry) { return entry.second.window == window; });
  if (layer.newest == widget) layer.newest = nullptr;
  delete widget;
}

// The owner of a dialog or box: the program's window in the foreground, normally the main
// window. Just after a dialog closes, Qt has not yet made the main window active again, so
// then the window whose control started the action stands in for it.
QWidget* DialogOwner() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  const auto found = layer.windows.find(layer.last.window);
  return found == layer.windows.end() ? nullptr : found->second;
}

std::string ShowOpenFileDialog(const std::string& title, const std::string& filter,
                               int filterIndex) {
  if (layer.dialogHook != nullptr) return layer.dialogHook(title, filter, filterIndex);
  if (layer.app == nullptr) return {};
  // The active window is the program's own or none; either way exec() makes the dialog
  // application-modal, so no window of the program takes input while it is open.
  OpenFileDialog dialog(DialogOwner(), FromText(title));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setWindowModality(Qt::ApplicationModal);
  // Qt's dialog would start in the working folder every time; the Windows dialog goes back
  // to where the user was.
  if (!layer.lastFolder.isEmpty() && QDir(layer.lastFolder).exists()) {
    dialog.setDirectory(layer.lastFolder);
  }
  const QStringList filters = NameFilters(filter);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    const bool inList = filterIndex >= 0 && filterIndex < filters.size();
    dialog.selectNameFilter(filters[inList ? filterIndex : 0]);
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return {};
  layer.lastFolder = QFileInfo(files.first()).absolutePath();
  // The name in the file system's own bytes, however long: Qt sets no limit, and a limit
  // here would look like a cancel to the user.
  return QFile::encodeName(files.first()).toStdString();
}

void ShowMessageBox(const std::string& caption, const std::string& text) {
  if (layer.boxHook != nullptr) {
    layer.boxHook(caption, text);
    return;
  }
  if (layer.app == nullptr) return;
  QMessageBox box(QMessageBox::NoIcon, FromText(caption), FromText(text), QMessageBox::Ok,
                  DialogOwner());
  box.setTextFormat(Qt::PlainText);
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
}

void SetOpenFileDialogHook(OpenFileDialogHook hook) { layer.dialogHook = hook; }

void SetMessageBoxHook(MessageBoxHook hook) { layer.boxHook = hook; }

QWidget* WindowWidget(int window) {
  const auto found = layer.windows.find(window);
  return found == layer.windows.end() ? nullptr : found->second;
}

QWidget* ControlWidget(int control) {
  Control* found = FindControl(control);
  return found == nullptr ? nullptr : found->widget.data();
}

std::vector<QueuedEvent> TakeQueuedEvents() {
  std::vector<QueuedEvent> events(layer.queue.begin(), layer.queue.end());
  layer.queue.clear();
  return events;
}

}  // namespace kurvolin
