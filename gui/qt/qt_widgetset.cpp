#include "gui/qt/qt_widgetset.h"

#include <unistd.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "gui/platform/platform.h"
#include "gui/qt/push_button.h"
#include "gui/qt/window.h"
#include "gui/qt/x11.h"

#ifndef GRIDCOLLECT_APP_ID
#error "GRIDCOLLECT_APP_ID names the desktop entry; the build defines it (CMakeLists.txt)"
#endif

namespace gui {

namespace {

QString ToQString(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string Env(const char* name) {
  return qEnvironmentVariable(name).toStdString();
}

// The screen's device pixel ratio as a whole number (Wayland scales outputs by whole numbers).
int ScaleOf(const QScreen* screen) {
  return screen != nullptr ? std::max(1, static_cast<int>(std::lrint(screen->devicePixelRatio())))
                           : 1;
}

QScreen* ScreenAt(int left, int top) {
  QScreen* screen = QGuiApplication::screenAt(QPoint(left, top));
  return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

// --- Start-up: what Qt says while its platform starts, turned into one clear message. ---

std::vector<std::string> startupMessages;
// What to say if the display never answers; written before the alarm is set.
char noAnswerMessage[512] = {};

// The Wayland display a client connects to: WAYLAND_DISPLAY, or the default socket.
std::string WaylandDisplay() {
  const std::string name = Env("WAYLAND_DISPLAY");
  return name.empty() ? "wayland-0" : name;
}

// The display the widget set connects to, as messages name it.
std::string DisplayName() {
  if (Env("QT_QPA_PLATFORM").rfind("wayland", 0) == 0) {
    return "the Wayland display \"" + WaylandDisplay() + "\"";
  }
  return "the X display \"" + Env("DISPLAY") + "\"";
}

std::string Between(const std::string& text, const std::string& before, char end) {
  const auto at = text.find(before);
  if (at == std::string::npos) return {};
  const auto from = at + before.size();
  return text.substr(from, text.find(end, from) - from);
}

std::string WhyThePlatformFailed(const std::string& fatal) {
  std::string said;
  for (const std::string& m : startupMessages) said += m + "\n";
  said += fatal;
  const std::string prefix = "cannot start the Qt widget set: ";
  const std::string plugin = Between(said, "Could not find the Qt platform plugin \"", '"');
  if (!plugin.empty()) {
    std::string available = Between(said, "Available platform plugins are: ", '\n');
    if (!available.empty() && available.back() == '.') available.pop_back();
    return prefix + "Qt has no platform plugin \"" + plugin + "\" (QT_QPA_PLATFORM)" +
           (available.empty() ? "" : "; it has " + available);
  }
  if (said.find("could not connect to display") != std::string::npos) {
    if (Env("DISPLAY").empty()) {
      return prefix + "no X display is set (DISPLAY), for the platform QT_QPA_PLATFORM names";
    }
    return prefix + "the X display \"" + Env("DISPLAY") + "\" does not answer";
  }
  if (said.find("Failed to create wl_display") != std::string::npos) {
    return prefix + "the Wayland display \"" + WaylandDisplay() + "\" does not answer";
  }
  return prefix + fatal.substr(0, fatal.find('\n'));
}

// Qt's messages held back while it starts: a fatal one ends the process with code 1, said plainly.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type != QtFatalMsg) {
    startupMessages.push_back(message.toStdString());
    return;
  }
  std::fprintf(stderr, "%s\n", WhyThePlatformFailed(message.toStdString()).c_str());
  std::_Exit(1);
}

void NoAnswer(int) {
  const ssize_t unused = write(2, noAnswerMessage, std::strlen(noAnswerMessage));
  (void)unused;
  std::_Exit(1);
}

// Role and name for assistive tools: the main window is a frame named by its title.
QAccessibleInterface* AccessibleWindow(const QString&, QObject* object) {
  auto* window = dynamic_cast<qt::Window*>(object);
  return window != nullptr ? new QAccessibleWidget(window, QAccessible::Window) : nullptr;
}

// Device pixels map to Qt's logical ones by a whole ratio, so Qt's scale factors must be whole.
constexpr int kMostScaleFactor = 8;

// Why a scale factor Qt would read (a number, after "NAME=" in a list) is refused; empty if not.
std::string RefusedScaleFactor(const char* variable) {
  const QString value = qEnvironmentVariable(variable);
  for (const QString& item : value.split(u';', Qt::SkipEmptyParts)) {
    bool number = false;
    const double factor = item.section(u'=', -1).toDouble(&number);
    if (number && !(factor >= 1 && factor <= kMostScaleFactor && factor == std::floor(factor))) {
      return std::string(variable) + " is \"" + value.toStdString() +
             "\": gridcollect takes a whole number from 1 to " + std::to_string(kMostScaleFactor) +
             " there";
    }
  }
  return {};
}

}  // namespace

std::unique_ptr<WidgetSet> CreatePlatformWidgetSet() {
  for (const char* variable : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"}) {
    const std::string refused = RefusedScaleFactor(variable);
    if (!refused.empty()) {
      std::fprintf(stderr, "cannot start the Qt widget set: %s\n", refused.c_str());
      return nullptr;
    }
  }
  const bool platformChosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
  if (!platformChosen && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::fprintf(stderr,
                 "cannot start the Qt widget set: no display found (neither DISPLAY nor "
                 "WAYLAND_DISPLAY is set)\n"
                 "run gridcollect in a desktop session, or under xvfb-run\n");
    return nullptr;
  }
  auto widgets = std::make_unique<QtWidgetSet>();
  // Qt paints nothing on a display of fewer colours: the window would stay black.
  constexpr int kLeastDepth = 15;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen->depth() < kLeastDepth) {
    std::fprintf(stderr,
                 "cannot start the Qt widget set: %s has %d bits per pixel; gridcollect needs a "
                 "display of %d or more\n",
                 DisplayName().c_str(), screen->depth(), kLeastDepth);
    return nullptr;
  }
  return widgets;
}

QtWidgetSet::QtWidgetSet() {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  // With a Wayland display alone the desktop is Wayland: Qt would try X11 first and fail.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
      !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    qputenv("QT_QPA_PLATFORM", "wayland");
  }
  static int argc = 1;
  static char name[] = "gridcollect";
  static char* argv[] = {name, nullptr};

  // A display that accepts the connection and never answers would hold the start forever.
  constexpr unsigned kStartupSeconds = 20;
  const std::string display = DisplayName();
  std::snprintf(noAnswerMessage, sizeof noAnswerMessage,
                "cannot start the Qt widget set: %s does not answer (no reply in %u s)\n",
                display.c_str(), kStartupSeconds);
  const auto previousAlarm = std::signal(SIGALRM, NoAnswer);
  alarm(kStartupSeconds);
  const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
  app_ = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previous);
  alarm(0);
  std::signal(SIGALRM, previousAlarm);
  if (QGuiApplication::primaryScreen() == nullptr) {
    // Qt would abort at the first window; this ends as a platform that cannot start does.
    std::fprintf(stderr, "cannot start the Qt widget set: the Qt platform \"%s\" has no screen\n",
                 QGuiApplication::platformName().toUtf8().constData());
    std::_Exit(1);
  }
  for (const std::string& m : startupMessages) std::fprintf(stderr, "%s\n", m.c_str());
  startupMessages.clear();

  // The class library decides what closing a window does.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  QGuiApplication::setDesktopFileName(QStringLiteral(GRIDCOLLECT_APP_ID));
  QAccessible::installFactory(AccessibleWindow);
}

QtWidgetSet::~QtWidgetSet() {
  QAccessible::removeFactory(AccessibleWindow);
  windows_.Clear();  // and with them their controls, while Qt is still there
  app_.reset();
}

double QtWidgetSet::ScreenPpi(int left, int top) {
  const QScreen* screen = ScreenAt(left, top);
  return screen != nullptr ? screen->logicalDotsPerInch() * ScaleOf(screen) : 0.0;
}

// Counting time spent suspended too, as Windows' tick count does.
std::uint32_t QtWidgetSet::TickCount() {
  timespec ts{};
#ifdef CLOCK_BOOTTIME
  clock_gettime(CLOCK_BOOTTIME, &ts);
#else
  clock_gettime(CLOCK_MONOTONIC, &ts);
#endif
  const auto ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                  static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

WindowHandle QtWidgetSet::NewWindow(const WindowDesc& desc) {
  const QScreen* screen = ScreenAt(desc.bounds.left, desc.bounds.top);
  return windows_.Add(
      std::make_unique<qt::Window>(desc, screen, ScaleOf(screen), windows_.Next(), events_));
}

ControlHandle QtWidgetSet::NewControl(WindowHandle window, const ControlDesc& desc) {
  qt::Window& parent = Window(window);
  const ControlHandle handle = controls_.Next();
  QWidget* control = nullptr;
  if (desc.kind == ControlKind::Button) {
    control = new qt::PushButton(ToQString(desc.text), &parent, handle, events_);
  } else {
    control = new QLineEdit(ToQString(desc.text), &parent);
  }
  if (!desc.accessibleName.empty()) control->setAccessibleName(ToQString(desc.accessibleName));
  // Focus moves through a window's children in the order they were made.
  control->setGeometry(parent.ToLogical(
      QRect(desc.bounds.left, desc.bounds.top, desc.bounds.width, desc.bounds.height)));
  return controls_.Add(control);
}

void QtWidgetSet::ShowWindow(WindowHandle window) {
  Window(window).ShowWindow();
}

void QtWidgetSet::HideWindow(WindowHandle window) {
  Window(window).hide();
}

void QtWidgetSet::DeleteWindow(WindowHandle window) {
  const qt::Window* deleted = &Window(window);
  controls_.RemoveIf([deleted](QWidget* control) { return control->parent() == deleted; });
  windows_.Remove(window);
}

void QtWidgetSet::SetWindowCaption(WindowHandle window, std::string_view caption) {
  Window(window).setWindowTitle(ToQString(caption));
}

void QtWidgetSet::SetControlText(ControlHandle control, std::string_view text) {
  QWidget& widget = Control(control);
  // The text it already shows (the tally, at most steps) is left as it is: no new Qt string.
  const QUtf8StringView utf8(text.data(), static_cast<qsizetype>(text.size()));
  if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
    if (QAnyStringView::compare(edit->text(), utf8) != 0) edit->setText(ToQString(text));
  } else if (auto* button = qobject_cast<QPushButton*>(&widget)) {
    if (QAnyStringView::compare(button->text(), utf8) != 0) button->setText(ToQString(text));
  }
}

void QtWidgetSet::SetControlBounds(ControlHandle control, const TRect& bounds) {
  QWidget& widget = Control(control);
  auto& window = static_cast<qt::Window&>(*widget.window());
  window.Uncover(widget.geometry());
  widget.setGeometry(window.ToLogical(QRect(bounds.left, bounds.top, bounds.width, bounds.height)));
}

void QtWidgetSet::PaintText(WindowHandle window, int x, int y, std::string_view text,
                            const FontDesc& font, TColor brush) {
  Window(window).PaintText(x, y, text, font, brush);
}

void QtWidgetSet::RefreshWindow(WindowHandle window) {
  Window(window).RefreshWindow();
}

void QtWidgetSet::RefreshCanvas(WindowHandle window) {
  Window(window).RefreshCanvas();
}

namespace {
// Set while the message loop runs; what to say if the process ends from inside it.
std::atomic<const char*> endedInLoopMessage = nullptr;

// Qt exits from inside the loop when the display is lost: nothing of ours is freed after that.
void EndedFromInsideTheLoop() {
  if (const char* message = endedInLoopMessage.load()) {
    std::fputs(message, stderr);
    std::_Exit(1);
  }
}
}  // namespace

void QtWidgetSet::Run() {
  static const bool guarded = std::atexit(EndedFromInsideTheLoop) == 0;
  const std::string message = "gridcollect: the connection to the display (" +
                              QGuiApplication::platformName().toStdString() + ") was lost\n";
  if (guarded) endedInLoopMessage = message.c_str();
  QApplication::exec();
  endedInLoopMessage = nullptr;
}

void QtWidgetSet::Quit() {
  // Not quit(), which would first ask every window to close.
  QCoreApplication::exit(0);
}

void QtWidgetSet::ReportError(std::string_view message, std::optional<WindowHandle> owner) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  const auto* window = owner ? windows_.Find(*owner) : nullptr;
  QWidget* parent = window != nullptr ? window->get() : nullptr;
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), ToQString(message),
                  QMessageBox::Ok, parent);
  qt::GiveProgramIcon(box);
  box.exec();
}

}  // namespace gui
