#include "gui/qt/qt_widgetset.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStaticText>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "gui/platform/platform.h"

namespace gui {

namespace {

QColor ToQColor(TColor c) {
  return QColor(c.r, c.g, c.b);
}
QString ToQString(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// Qt ends the process with abort() when it cannot start its platform (a display that does
// not answer, say). While it starts, fatal messages end it with a plain message instead.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext&, const QString& message) {
  std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
  if (type == QtFatalMsg) {
    std::fprintf(stderr, "cannot start the Qt widget set: no usable display\n");
    std::_Exit(1);
  }
}

// A push button that reports its presses by handle. Enter (and keypad Enter) presses it as
// well as Space when it has the focus, as on other desktops; outside a dialog Qt's own
// button answers only Space.
class PushButton : public QPushButton {
 public:
  PushButton(const QString& text, QWidget* parent, Handle handle, WidgetEvents* events)
      : QPushButton(text, parent), handle_(handle), events_(events) {
    connect(this, &QPushButton::clicked, this, &PushButton::Report);
  }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      click();
      return;
    }
    QPushButton::keyPressEvent(e);
  }

 private:
  void Report() {
    if (events_ != nullptr) events_->Clicked(handle_);
  }

  Handle handle_;
  WidgetEvents* events_;
};

}  // namespace

// The unremembered picture: what was painted on the client area since it was last blanked,
// kept in tiles that exist only where something was painted. A blank field holds no pixels,
// whatever the size of the window.
class TiledField {
 public:
  explicit TiledField(QColor background) : background_(background) {}

  void Clear() { tiles_.clear(); }

  // Runs paint(painter) on each tile that `area` (client coordinates, not negative) touches.
  template <class Paint>
  void PaintOn(const QRect& area, Paint paint) {
    for (int ty = area.top() / kTile; ty <= area.bottom() / kTile; ++ty) {
      for (int tx = area.left() / kTile; tx <= area.right() / kTile; ++tx) {
        QImage& tile = tiles_[{tx, ty}];
        if (tile.isNull()) {
          tile = QImage(kTile, kTile, QImage::Format_RGB32);
          tile.fill(background_);
        }
        QPainter p(&tile);
        p.translate(-tx * kTile, -ty * kTile);
        paint(p);
      }
    }
  }

  // Draws the field inside `rect`: the background where nothing was painted.
  void Draw(QPainter& p, const QRect& rect) const {
    const auto one = tiles_.find({rect.left() / kTile, rect.top() / kTile});
    const QRect oneWhere = one == tiles_.end() ? QRect()
                                               : QRect(one->first.first * kTile,
                                                       one->first.second * kTile, kTile, kTile);
    if (!oneWhere.contains(rect)) p.fillRect(rect, background_);  // not all one tile's
    for (const auto& [at, tile] : tiles_) {
      const QRect where(at.first * kTile, at.second * kTile, kTile, kTile);
      const QRect shown = where & rect;
      if (!shown.isEmpty()) p.drawImage(shown, tile, shown.translated(-where.topLeft()));
    }
  }

  std::size_t Pixels() const { return tiles_.size() * kTile * kTile; }

 private:
  static constexpr int kTile = 128;

  QColor background_;
  std::map<std::pair<int, int>, QImage> tiles_;
};

// The main window. What the program paints lands in the field, drawn under the controls;
// the window system's repaints (after the window was hidden or minimised) blank it, so
// painting stays unremembered.
class QtWidgetSet::FieldWindow : public QWidget {
 public:
  explicit FieldWindow(const WindowDesc& desc)
      : background_(ToQColor(desc.color)), field_(background_), state_(desc.windowState) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(ToQString(desc.caption));
    QFont f = font();
    f.setPixelSize(desc.fontPixels);
    setFont(f);
    resize(desc.bounds.width, desc.bounds.height);
    move(desc.bounds.left, desc.bounds.top);
  }

  void ShowWindow() {
    switch (state_) {
      case WindowState::Maximized:
        showMaximized();
        break;
      case WindowState::Minimized:
        showMinimized();
        break;
      case WindowState::Normal:
        show();
        break;
    }
    if (windowHandle() != nullptr) windowHandle()->installEventFilter(this);
  }

  void PaintText(int x, int y, std::string_view text, const FontDesc& font, TColor brush) {
    if (!selected_ || selected_->font.pixelSize() != font.pixels) {
      QFont f = this->font();
      f.setPixelSize(font.pixels);
      selected_.emplace(f);
      ++fontSelections_;
    }
    Selected& selected = *selected_;
    if (selected.box.isNull() || selected.utf8 != text) {
      selected.utf8 = text;
      selected.text = ToQString(text);
      selected.box =
          QRect(0, 0, selected.metrics.horizontalAdvance(selected.text), selected.metrics.height());
      selected.ink =
          selected.metrics.boundingRect(selected.text).translated(0, selected.metrics.ascent());
      selected.laidOut.setText(selected.text);
      selected.laidOut.prepare(QTransform(), selected.font);
    }
    const QRect box = selected.box.translated(x, y);
    const QRect area = (box | selected.ink.translated(x, y)) & rect();
    if (area.isEmpty()) return;
    field_.PaintOn(area, [&](QPainter& p) {
      p.fillRect(box, ToQColor(brush));
      p.setFont(selected.font);
      p.setPen(ToQColor(font.color));
      p.drawStaticText(x, y, selected.laidOut);
    });
    update(area);
  }

  // Blanks the field and repaints the window before returning.
  void RefreshWindow() {
    field_.Clear();
    repaint();
  }

  void RefreshCanvas() { selected_.reset(); }
  int FontSelections() const { return fontSelections_; }
  std::size_t FieldPixels() const { return field_.Pixels(); }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    field_.Draw(p, e->rect());
    // Where a control leaves its own pixels unpainted (rounded corners), the window's
    // background shows, never the field under it.
    for (QObject* child : children()) {
      auto* control = qobject_cast<QWidget*>(child);
      const QRect under =
          control != nullptr && control->isVisible() ? control->geometry() & e->rect() : QRect();
      if (!under.isEmpty()) p.fillRect(under, background_);
    }
  }

  // A window that becomes visible again (restored from minimised, mapped after being hidden)
  // is repainted from scratch by the window system: the field goes blank.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Expose && watched == windowHandle()) {
      const bool exposed = windowHandle()->isExposed();
      if (exposed && !exposed_) {
        field_.Clear();
        update();
      }
      exposed_ = exposed;
    }
    return QWidget::eventFilter(watched, e);
  }

 private:
  // The font selected for painting, with the last text painted in it and that text's
  // character box and ink relative to its top-left corner.
  struct Selected {
    explicit Selected(const QFont& f) : font(f), metrics(f) {}
    QFont font;
    QFontMetrics metrics;
    std::string utf8;
    QString text;
    QStaticText laidOut;  // the text shaped once, drawn with its top-left at a point
    QRect box;
    QRect ink;
  };

  QColor background_;
  TiledField field_;
  std::optional<Selected> selected_;
  int fontSelections_ = 0;
  WindowState state_;
  bool exposed_ = false;
};

std::unique_ptr<WidgetSet> CreatePlatformWidgetSet() {
  const bool platformChosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
  if (!platformChosen && qEnvironmentVariableIsEmpty("DISPLAY") &&
      qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
    std::fprintf(stderr,
                 "cannot start the Qt widget set: no display (neither DISPLAY nor "
                 "WAYLAND_DISPLAY is set)\n");
    return nullptr;
  }
  return std::make_unique<QtWidgetSet>();
}

QtWidgetSet::QtWidgetSet() {
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  static int argc = 1;
  static char name[] = "gridcollect";
  static char* argv[] = {name, nullptr};
  const QtMessageHandler previous = qInstallMessageHandler(StartupMessageHandler);
  app_ = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previous);
}

QtWidgetSet::~QtWidgetSet() {
  for (QWidget* window : windows_) delete window;  // and with it its controls
  widgets_.clear();
  app_.reset();
}

QtWidgetSet::FieldWindow& QtWidgetSet::Window(Handle h) const {
  return *static_cast<FieldWindow*>(widgets_.at(h));
}

int QtWidgetSet::FontSelections(Handle window) const {
  return Window(window).FontSelections();
}

std::size_t QtWidgetSet::FieldPixels(Handle window) const {
  return Window(window).FieldPixels();
}

double QtWidgetSet::ScreenPpi(int left, int top) {
  QScreen* screen = QGuiApplication::screenAt(QPoint(left, top));
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->logicalDotsPerInch() : 0.0;
}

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

Handle QtWidgetSet::NewWindow(const WindowDesc& desc) {
  windows_.push_back(new FieldWindow(desc));
  widgets_.push_back(windows_.back());
  return widgets_.size() - 1;
}

Handle QtWidgetSet::NewControl(Handle window, const ControlDesc& desc) {
  QWidget* parent = widgets_.at(window);
  const Handle handle = widgets_.size();
  QWidget* control = nullptr;
  if (desc.kind == ControlKind::Button) {
    control = new PushButton(ToQString(desc.text), parent, handle, events_);
  } else {
    control = new QLineEdit(ToQString(desc.text), parent);
  }
  // Focus moves through a window's children in the order they were made.
  control->setGeometry(desc.bounds.left, desc.bounds.top, desc.bounds.width, desc.bounds.height);
  widgets_.push_back(control);
  return handle;
}

void QtWidgetSet::ShowWindow(Handle window) {
  Window(window).ShowWindow();
}

void QtWidgetSet::SetControlText(Handle control, std::string_view text) {
  if (auto* edit = qobject_cast<QLineEdit*>(widgets_.at(control))) {
    edit->setText(ToQString(text));
  } else if (auto* button = qobject_cast<QPushButton*>(widgets_.at(control))) {
    button->setText(ToQString(text));
  }
}

void QtWidgetSet::PaintText(Handle window, int x, int y, std::string_view text,
                            const FontDesc& font, TColor brush) {
  Window(window).PaintText(x, y, text, font, brush);
}

void QtWidgetSet::RefreshWindow(Handle window) {
  Window(window).RefreshWindow();
}

void QtWidgetSet::RefreshCanvas(Handle window) {
  Window(window).RefreshCanvas();
}

namespace {
// Set while the message loop runs; what to say if the process ends from inside it.
std::atomic<const char*> endedInLoopMessage = nullptr;

// Qt's platform plugins end the process with exit() from inside the loop when the display
// connection breaks. Nothing of ours may run after that: no window or application object is
// freed while the loop is still on the stack.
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

void QtWidgetSet::ReportError(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  QWidget* parent = widgets_.empty() ? nullptr : widgets_.front();
  QMessageBox::critical(parent, QStringLiteral("Error"), ToQString(message));
}

}  // namespace gui
