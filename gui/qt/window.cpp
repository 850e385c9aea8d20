#include "gui/qt/window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "gui/qt/x11.h"

namespace gui::qt {

namespace {

QColor ToQColor(TColor c) {
  return QColor(c.r, c.g, c.b);
}

}  // namespace

Window::Window(const WindowDesc& desc, const QScreen* screen, int scale, WindowHandle handle,
               WidgetEvents* events)
    : scale_(scale),
      handle_(handle),
      events_(events),
      background_(ToQColor(desc.color)),
      record_(background_),
      state_(desc.windowState) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setWindowTitle(QString::fromStdString(desc.caption));
  QFont f = font();
  f.setPixelSize(std::max(1, static_cast<int>(std::lrint(double(desc.fontPixels) / scale_))));
  setFont(f);
  const QRect logical =
      ToLogical(QRect(desc.bounds.left, desc.bounds.top, desc.bounds.width, desc.bounds.height));
  const QSize most = screen != nullptr ? screen->availableGeometry().size() : logical.size();
  setMaximumSize(most);
  resize(logical.size().boundedTo(most));
  move(logical.topLeft());
}

QRect Window::ToLogical(const QRect& device) const {
  const auto at = [this](int v) { return static_cast<int>(std::lrint(double(v) / scale_)); };
  const int left = at(device.left());
  const int top = at(device.top());
  return QRect(left, top, at(device.left() + device.width()) - left,
               at(device.top() + device.height()) - top);
}

QRect Window::ToDevice(const QRect& logical) const {
  return QRect(logical.left() * scale_, logical.top() * scale_, logical.width() * scale_,
               logical.height() * scale_);
}

QRect Window::Covering(const QRect& device) const {
  // In whole numbers: each repaint comes here, and libm's floor and ceil would be its only
  // calls into libm.
  const auto down = [this](int v) { return v >= 0 ? v / scale_ : -((scale_ - 1 - v) / scale_); };
  const auto up = [this](int v) { return v >= 0 ? (v + scale_ - 1) / scale_ : -(-v / scale_); };
  const int left = down(device.left());
  const int top = down(device.top());
  return QRect(left, top, up(device.left() + device.width()) - left,
               up(device.top() + device.height()) - top);
}

void Window::ShowWindow() {
  // Once for each native window, which keeps the icon while hidden and shown again; asked
  // without making one, which only X11 needs before the window shows.
  if (internalWinId() == 0 || internalWinId() != iconGiven_) {
    GiveProgramIcon(*this);
    iconGiven_ = internalWinId();
  }
  switch (state_) {
    case WindowState::Maximized: {
      // With no window manager to maximise and focus it (a kiosk, a bare X server), the
      // window covers its screen's available area and takes the keyboard focus itself.
      const bool managed = WindowsAreManaged();
      if (!managed) setGeometry(screen()->availableGeometry());
      showMaximized();
      if (!managed) activateWindow();
      break;
    }
    case WindowState::Minimized:
      showMinimized();
      break;
    case WindowState::Normal:
      show();
      break;
  }
  if (windowHandle() != nullptr) windowHandle()->installEventFilter(this);
}

void Window::PaintText(int x, int y, std::string_view text, const FontDesc& font, TColor brush) {
  if (!selected_ || selected_->font.pixelSize() != font.pixels) {
    QFont f = this->font();
    f.setPixelSize(font.pixels);
    selected_.emplace(f);
    ++fontSelections_;
  }
  Selected& selected = *selected_;
  if (selected.box.isNull() || selected.utf8 != text) {
    selected.utf8 = text;
    selected.text = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    selected.box =
        QRect(0, 0, selected.metrics.horizontalAdvance(selected.text), selected.metrics.height());
    selected.laidOut.setText(selected.text);
    selected.laidOut.prepare(QTransform(), selected.font);
    const QRect bounding =
        selected.metrics.boundingRect(selected.text).translated(0, selected.metrics.ascent());
    selected.ink = InkOf(selected.laidOut, selected.font, bounding | selected.box);
  }
  const QRect box = selected.box.translated(x, y);
  const QRect extent = box | selected.ink.translated(x, y);
  const QRect area = extent & ToDevice(rect());
  if (area.isEmpty()) return;
  record_.Add({box, area, area == extent, selected.font, selected.laidOut, ToQColor(font.color),
               ToQColor(brush)});
  update(Covering(area));
}

void Window::RefreshWindow() {
  record_.Clear();
  repaint();
}

void Window::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  if (scale_ != 1) p.scale(1.0 / scale_, 1.0 / scale_);  // device pixels from here on
  const QRect exposed = ToDevice(e->rect());
  record_.Draw(p, exposed);
  // Where a control leaves its own pixels unpainted (rounded corners), the window's
  // background shows, never the field under it.
  for (QObject* child : children()) {
    auto* control = qobject_cast<QWidget*>(child);
    const QRect under = control != nullptr && control->isVisible()
                            ? ToDevice(control->geometry()) & exposed
                            : QRect();
    if (!under.isEmpty()) p.fillRect(under, background_);
  }
}

// What a shrunk window no longer covers is forgotten: growing again shows the background
// there.
void Window::resizeEvent(QResizeEvent* e) {
  record_.KeepOnly(ToDevice(rect()));
  QWidget::resizeEvent(e);
}

void Window::closeEvent(QCloseEvent* e) {
  e->ignore();
  if (events_ != nullptr) events_->CloseRequested(handle_);
}

// A window that becomes visible again (restored from minimised, mapped after being hidden)
// is repainted from scratch by the window system: the field goes blank.
bool Window::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Expose && watched == windowHandle()) {
    const bool exposed = windowHandle()->isExposed();
    if (exposed && !exposed_) {
      record_.Clear();
      update();
    }
    exposed_ = exposed;
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace gui::qt
