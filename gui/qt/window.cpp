#include "gui/qt/window.h"

#include <QBackingStore>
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

// The pixels `text` inks at (0, 0) in `font`, drawn within `bounding` to find them.
QRect InkOf(const QStaticText& text, const QFont& font, const QRect& bounding) {
  if (bounding.isEmpty()) return {};
  QImage image(bounding.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.translate(-bounding.topLeft());
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawStaticText(0, 0, text);
  }
  QRect ink;
  for (int y = 0; y < image.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(line[x]) != 0) ink |= QRect(x, y, 1, 1);
    }
  }
  return ink.translated(bounding.topLeft());
}

}  // namespace

Window::Window(const WindowDesc& desc, const QScreen* screen, int scale, WindowHandle handle,
               WidgetEvents* events)
    : scale_(scale),
      handle_(handle),
      events_(events),
      background_(ToQColor(desc.color)),
      state_(desc.windowState) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  spare_.reserve(kMostSpares);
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
  // In whole numbers: libm's floor and ceil would be the program's only calls into libm.
  const auto down = [this](int v) { return v >= 0 ? v / scale_ : -((scale_ - 1 - v) / scale_); };
  const auto up = [this](int v) { return v >= 0 ? (v + scale_ - 1) / scale_ : -(-v / scale_); };
  const int left = down(device.left());
  const int top = down(device.top());
  return QRect(left, top, up(device.left() + device.width()) - left,
               up(device.top() + device.height()) - top);
}

void Window::ShowWindow() {
  // Once for each native window, which keeps the icon while hidden and shown again.
  if (internalWinId() == 0 || internalWinId() != iconGiven_) {
    GiveProgramIcon(*this);
    iconGiven_ = internalWinId();
  }
  switch (state_) {
    case WindowState::Maximized: {
      // With no window manager (a kiosk) the window covers its screen and takes the focus itself.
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
    // Ink reaches beyond the box, and stacked marks beyond the bounding rectangle too.
    const int margin = selected.metrics.height();
    selected.ink = InkOf(selected.laidOut, selected.font,
                         (bounding | selected.box).adjusted(-margin, -margin, margin, margin));
  }
  const QRect box = selected.box.translated(x, y);
  const QRect area = (box | selected.ink.translated(x, y)) & ToDevice(rect());
  // Nothing shows before the window is exposed, and being exposed blanks it.
  if (area.isEmpty() || !exposed_) return;
  const QRect logical = Covering(area);
  const QImage store = StorePixels();
  Patch patch{ToDevice(logical), SpareOrNew(ToDevice(logical).size())};
  patch.pixels.fill(background_);
  {
    QPainter& p = patchPainter_;
    p.begin(&patch.pixels);
    p.translate(-patch.at.topLeft());
    Compose(p, patch.at, store);
    p.setClipRect(area);
    p.fillRect(box, ToQColor(brush));
    p.setFont(selected.font);
    p.setPen(ToQColor(font.color));
    p.drawStaticText(box.topLeft(), selected.laidOut);
    p.end();
  }
  patches_.push_back(std::move(patch));
  // Painted at the next turn of the event loop; at once where many wait, to bound them.
  const QSize client = ToDevice(rect()).size();
  qsizetype waiting = 0;
  QRect around;
  for (const Patch& x : patches_) {
    waiting += qsizetype(x.at.width()) * x.at.height();
    around |= x.at;
  }
  if (patches_.size() >= kMostPatches || waiting > qsizetype(client.width()) * client.height()) {
    repaint();
  } else if (store.hasAlphaChannel()) {
    update(logical);  // a translucent store (Wayland's) is cleared where it is repainted
  } else {
    // One rectangle: Qt clips a repaint of several rectangles row by row, allocating rows.
    update(Covering(around));
  }
}

void Window::Uncover(const QRect& control) {
  const QRect hidden = ToDevice(control);
  for (Patch& x : patches_) {
    if (x.at.intersects(hidden)) {
      QPainter(&x.pixels).fillRect(hidden.translated(-x.at.topLeft()), background_);
    }
  }
}

void Window::RefreshWindow() {
  Blank();
  repaint();
}

QImage Window::StorePixels() {
  QBackingStore* store = backingStore();
  QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
  if (device == nullptr || device->devType() != QInternal::Image) return {};
  const auto& image = *static_cast<const QImage*>(device);
  // A view of the store's pixels, made again when the store has new ones.
  if (storeView_.constBits() != image.constBits() || storeView_.size() != image.size() ||
      storeView_.bytesPerLine() != image.bytesPerLine() || storeView_.format() != image.format()) {
    storeView_ = QImage(image.constBits(), image.width(), image.height(), image.bytesPerLine(),
                        image.format());
  }
  return storeView_;
}

void Window::Compose(QPainter& p, const QRect& device, const QImage& store) const {
  if (storeStale_) {
    p.fillRect(device, background_);
    if (!old_.isNull()) {
      const QRect kept = oldArea_ & device;
      p.drawImage(kept.topLeft(), old_, kept);
    }
  } else if (!store.isNull()) {
    p.drawImage(device.topLeft(), store, device);
  }
  for (const Patch& patch : patches_) {
    if (patch.at.intersects(device)) p.drawImage(patch.at.topLeft(), patch.pixels);
  }
}

QImage Window::SpareOrNew(const QSize& size) {
  for (auto spare = spare_.begin(); spare != spare_.end(); ++spare) {
    if (spare->size() != size) continue;
    QImage image = std::move(*spare);
    spare_.erase(spare);
    return image;
  }
  return QImage(size, QImage::Format_RGB32);
}

template <class Done>
void Window::Drop(Done done) {
  for (Patch& x : patches_) {
    if (!done(x)) continue;
    if (spare_.size() < kMostSpares) spare_.push_back(std::move(x.pixels));
    x.pixels = QImage();
  }
  std::erase_if(patches_, [](const Patch& x) { return x.pixels.isNull(); });
}

void Window::Blank() {
  Drop([](const Patch&) { return true; });
  old_ = QImage();
  storeStale_ = true;
}

const QRegion& Window::UnderControls() {
  rectsSeen_.clear();
  for (QObject* child : children()) {
    auto* control = qobject_cast<QWidget*>(child);
    if (control != nullptr && control->isVisible()) {
      rectsSeen_.push_back(ToDevice(control->geometry()));
    }
  }
  // Made again only when a control has moved, changed size, shown or hidden.
  if (rectsSeen_ != controlRects_) {
    controlRects_.swap(rectsSeen_);
    controlRegion_ = QRegion();
    for (const QRect& r : controlRects_) controlRegion_ |= r;
  }
  return controlRegion_;
}

namespace {
// Whether `region` covers all of `r`, counted on its rectangles, which do not overlap.
bool Covers(const QRegion& region, const QRect& r) {
  qint64 covered = 0;
  for (const QRect& x : region) {
    const QRect both = x & r;
    covered += qint64(both.width()) * both.height();
  }
  return covered == qint64(r.width()) * r.height();
}
}  // namespace

void Window::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  if (scale_ != 1) p.scale(1.0 / scale_, 1.0 / scale_);  // device pixels from here on
  p.setCompositionMode(QPainter::CompositionMode_Source);
  const QRect exposed = ToDevice(e->rect());
  const QRegion& under = UnderControls();
  // The field under a control is never shown: where one no longer is, the background.
  const bool moved = blankedUnder_ != under;
  if (moved) {
    for (const QRect& r : (blankedUnder_ - under) & exposed) p.fillRect(r, background_);
  }
  Compose(p, exposed, QImage());
  // Under a control's unpainted corners the background shows, never the field.
  for (const QRect& r : under) {
    if (const QRect shown = r & exposed; !shown.isEmpty()) p.fillRect(shown, background_);
  }
  if (moved) blankedUnder_ = (blankedUnder_ - exposed) | under;

  // What was painted here is now in the store.
  const QRegion& painted = e->region();
  if (storeStale_ && Covers(painted, rect())) {
    storeStale_ = false;
    old_ = QImage();
    Drop([](const Patch&) { return true; });
  } else if (!storeStale_) {
    Drop([&](const Patch& x) { return Covers(painted, Covering(x.at)); });
  }
}

// The store's pixels go with the old size: a copy of the field is kept until the next repaint.
void Window::resizeEvent(QResizeEvent* e) {
  const QRect now = ToDevice(rect());
  const QRect before = ToDevice(QRect(QPoint(0, 0), e->oldSize()));
  if (exposed_ && !before.isEmpty()) {
    QImage field(before.size(), QImage::Format_RGB32);
    {
      QPainter p(&field);
      Compose(p, before, StorePixels());
      for (const QRect& r : UnderControls()) p.fillRect(r, background_);
    }
    Blank();
    old_ = std::move(field);
    oldArea_ = before & now;
  }
  QWidget::resizeEvent(e);
}

void Window::closeEvent(QCloseEvent* e) {
  e->ignore();
  if (events_ != nullptr) events_->CloseRequested(handle_);
}

// Visible again (restored, mapped after being hidden), the window is repainted blank.
bool Window::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Expose && watched == windowHandle()) {
    const bool exposed = windowHandle()->isExposed();
    if (exposed && !exposed_) {
      Blank();
      update();
    }
    exposed_ = exposed;
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace gui::qt
