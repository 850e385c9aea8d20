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
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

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

// A push button that Enter (and keypad Enter) presses as well as Space when it has the
// focus, as on other desktops; outside a dialog Qt's own button answers only Space.
class PushButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      click();
      return;
    }
    QPushButton::keyPressEvent(e);
  }
};

}  // namespace

// The main window. What the program paints lands in an image of the client area that is
// drawn under the controls; the window system's repaints (after the window was hidden or
// minimised) clear it to the background colour, so painting stays unremembered.
class QtWidgetSet::FieldWindow : public QWidget {
 public:
  explicit FieldWindow(const WindowDesc& desc)
      : background_(ToQColor(desc.color)), state_(desc.windowState) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(ToQString(desc.caption));
    QFont f = font();
    f.setPixelSize(desc.fontPixels);
    setFont(f);
    resize(desc.bounds.width, desc.bounds.height);
    move(desc.bounds.left, desc.bounds.top);
    field_ = QImage(size(), QImage::Format_RGB32);
    field_.fill(background_);
  }

  void Open() {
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

  void PaintText(int x, int y, const QString& text, const FontDesc& font, TColor brush) {
    if (!selected_ || selected_->font.pixelSize() != font.pixels) {
      QFont f = this->font();
      f.setPixelSize(font.pixels);
      selected_.emplace(f);
      ++fontSelections_;
    }
    const QRect box(x, y, selected_->metrics.horizontalAdvance(text), selected_->metrics.height());
    QPainter p(&field_);
    p.fillRect(box, ToQColor(brush));
    p.setFont(selected_->font);
    p.setPen(ToQColor(font.color));
    p.drawText(x, y + selected_->metrics.ascent(), text);
    p.end();
    update(box);
  }

  // Clears the whole field to the background and repaints the window before returning.
  void Repaint() {
    field_.fill(background_);
    repaint();
  }

  void DropSelected() { selected_.reset(); }
  int FontSelections() const { return fontSelections_; }

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    p.drawImage(e->rect().topLeft(), field_, e->rect());
    // Where a control leaves its own pixels unpainted (rounded corners), the window's
    // background shows, never the field under it.
    for (QObject* child : children()) {
      auto* control = qobject_cast<QWidget*>(child);
      if (control != nullptr && control->isVisible()) {
        p.fillRect(control->geometry() & e->rect(), background_);
      }
    }
  }

  void resizeEvent(QResizeEvent*) override {
    if (field_.size() == size()) return;
    QImage grown(size(), QImage::Format_RGB32);
    grown.fill(background_);
    QPainter(&grown).drawImage(0, 0, field_);
    field_ = std::move(grown);
  }

  // A window that becomes visible again (restored from minimised, mapped after being hidden)
  // is repainted from scratch by the window system: the field goes blank.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::Expose && watched == windowHandle()) {
      const bool exposed = windowHandle()->isExposed();
      if (exposed && !exposed_) {
        field_.fill(background_);
        update();
      }
      exposed_ = exposed;
    }
    return QWidget::eventFilter(watched, e);
  }

 private:
  struct Selected {
    explicit Selected(const QFont& f) : font(f), metrics(f) {}
    QFont font;
    QFontMetrics metrics;
  };

  QColor background_;
  QImage field_;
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
  QWidget* control = nullptr;
  if (desc.kind == ControlKind::Button) {
    auto* button = new PushButton(ToQString(desc.text), parent);
    if (desc.onClick) QObject::connect(button, &QPushButton::clicked, button, desc.onClick);
    control = button;
  } else {
    control = new QLineEdit(ToQString(desc.text), parent);
  }
  control->setGeometry(desc.bounds.left, desc.bounds.top, desc.bounds.width, desc.bounds.height);

  // Focus follows TabOrder among the window's controls.
  control->setProperty("tabOrder", desc.tabOrder);
  std::vector<QWidget*> siblings;
  for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    siblings.push_back(w);
  }
  std::stable_sort(siblings.begin(), siblings.end(), [](QWidget* a, QWidget* b) {
    return a->property("tabOrder").toInt() < b->property("tabOrder").toInt();
  });
  for (std::size_t i = 1; i < siblings.size(); ++i) {
    QWidget::setTabOrder(siblings[i - 1], siblings[i]);
  }

  widgets_.push_back(control);
  return widgets_.size() - 1;
}

void QtWidgetSet::ShowWindow(Handle window) {
  Window(window).Open();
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
  Window(window).PaintText(x, y, ToQString(text), font, brush);
}

void QtWidgetSet::RefreshWindow(Handle window) {
  Window(window).Repaint();
}

void QtWidgetSet::RefreshCanvas(Handle window) {
  Window(window).DropSelected();
}

void QtWidgetSet::Run() {
  QApplication::exec();
}

void QtWidgetSet::ReportError(std::string_view message) {
  std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
  QWidget* parent = widgets_.empty() ? nullptr : widgets_.front();
  QMessageBox::critical(parent, QStringLiteral("Error"), ToQString(message));
}

}  // namespace gui
