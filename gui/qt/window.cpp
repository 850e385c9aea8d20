#include "gui/qt/window.h"

#include <xcb/xcb.h>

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

namespace gui::qt {

namespace {

QColor ToQColor(TColor c) {
  return QColor(c.r, c.g, c.b);
}

// Whether a window manager looks after the windows: on X11, one that says so on a root
// window (EWMH's _NET_SUPPORTING_WM_CHECK, naming a window of its own that says the same; one
// that has gone leaves the property behind, naming a window gone too); elsewhere the window
// system itself does.
bool WindowsAreManaged() {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  xcb_connection_t* c = x11 != nullptr ? x11->connection() : nullptr;
  if (QGuiApplication::platformName() != QLatin1String("xcb") || c == nullptr) return true;
  constexpr std::string_view kCheck = "_NET_SUPPORTING_WM_CHECK";
  const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, kCheck.size(), kCheck.data()), nullptr),
      &std::free);
  if (atom == nullptr || atom->atom == XCB_ATOM_NONE) return false;
  const auto named = [&](xcb_window_t on) -> xcb_window_t {
    xcb_generic_error_t* error = nullptr;  // taken here, so that Qt's loop never sees it
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, on, atom->atom, XCB_ATOM_WINDOW, 0, 1),
                               &error),
        &std::free);
    std::free(error);
    if (reply == nullptr || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) != 4) {
      return XCB_WINDOW_NONE;
    }
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
  };
  for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem > 0; xcb_screen_next(&it)) {
    const xcb_window_t wm = named(it.data->root);
    if (wm != XCB_WINDOW_NONE && named(wm) == wm) return true;
  }
  return false;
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
  const auto down = [this](int v) { return static_cast<int>(std::floor(double(v) / scale_)); };
  const auto up = [this](int v) { return static_cast<int>(std::ceil(double(v) / scale_)); };
  const int left = down(device.left());
  const int top = down(device.top());
  return QRect(left, top, up(device.left() + device.width()) - left,
               up(device.top() + device.height()) - top);
}

void Window::ShowWindow() {
  switch (state_) {
    case WindowState::Maximized:
      // With no window manager to maximise it (a kiosk, a bare X server), the window covers
      // its screen's available area itself.
      if (!WindowsAreManaged()) setGeometry(screen()->availableGeometry());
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
