/*
 * Shows a form's window through Qt and keeps what was painted on it. PaintText measures a text,
 * adds it to record_ as a Painting and marks its area for repainting; Qt later calls paintEvent,
 * which replays the record. RefreshWindow, resizeEvent and eventFilter empty or trim that record
 * as the window is blanked, resized or exposed again. The record is in device pixels and Qt's
 * geometry in logical ones, with scale_ between them. ShowWindow has to run for exposures to be
 * noticed, since it installs the event filter.
 */
#include "gui/qt/field_window.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace gui::qt {

namespace {

QColor ToQColor(TColor c) {
  return QColor(c.r, c.g, c.b);
}

}  // namespace

PushButton::PushButton(const QString& text, QWidget* parent, Handle handle, WidgetEvents* events)
    : QPushButton(text, parent), handle_(handle), events_(events) {
  connect(this, &QPushButton::clicked, this, &PushButton::Report);
}

void PushButton::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // click() emits clicked, so Enter reaches Report by the same route as the mouse and Space.
    // Returning here keeps the base class from handling the key as well.
    click();
    return;
  }
  QPushButton::keyPressEvent(e);
}

void PushButton::Report() {
  if (events_ != nullptr) events_->Clicked(handle_);
}

void PaintRecord::Add(Painting painting) {
  // Only the box is filled opaquely. Glyph parts that stick out of it hide nothing, so they don't
  // count as covering.
  const QRect covered = painting.box & painting.area;
  QRect freed;  // where paintings were dropped
  std::erase_if(paintings_, [&](const Painting& p) {
    const bool hidden = covered.contains(p.area);
    // Uniting rectangles gives their bounding box, which can be larger than what was dropped. That
    // only causes extra rechecks below, as the none_of test decides.
    if (hidden) freed |= p.area;
    return hidden;
  });
  paintings_.push_back(std::move(painting));
  // Background painted where nothing painted before it shows changes nothing. That can
  // have become so for the new painting and for those over a dropped one; dropping one
  // can make it so for those after it.
  for (std::size_t i = 0; i < paintings_.size();) {
    // One ascending pass is enough, because a painting depends only on those before it. Example:
    // text in a box, then the same box all in background colour: the second drops the first, then
    // is itself last with nothing under it, and the record ends empty.
    const Painting& p = paintings_[i];
    const bool recheck = i + 1 == paintings_.size() || p.area.intersects(freed);
    const auto before = paintings_.begin() + std::ptrdiff_t(i);
    if (recheck && OnlyBackground(p) &&
        std::none_of(paintings_.begin(), before,
                     [&p](const Painting& b) { return b.area.intersects(p.area); })) {
      // Taken before the erase, because p refers into the vector. The index stays put, as the next
      // painting moves into this place.
      freed |= p.area;
      paintings_.erase(before);
    } else {
      ++i;
    }
  }
}

void PaintRecord::KeepOnly(const QRect& area) {
  for (Painting& p : paintings_) {
    const QRect kept = p.area & area;
    // Once cut, a painting stays cut: if the window grows again, the lost part must not be drawn.
    p.whole = p.whole && kept == p.area;
    p.area = kept;
  }
  std::erase_if(paintings_, [](const Painting& p) { return p.area.isEmpty(); });
}

void PaintRecord::Draw(QPainter& p, const QRect& rect) const {
  p.fillRect(rect, background_);
  const QFont* font = nullptr;
  for (const Painting& painting : paintings_) {
    if (!painting.area.intersects(rect)) continue;
    if (!painting.whole) {
      p.save();
      // Intersecting keeps the clip the painter already has, such as that of the paint event.
      p.setClipRect(painting.area, Qt::IntersectClip);
    }
    p.fillRect(painting.box, painting.brush);
    if (font == nullptr || painting.font != *font) {
      font = &painting.font;
      p.setFont(*font);
    }
    p.setPen(painting.ink);
    p.drawStaticText(painting.box.topLeft(), painting.text);
    if (!painting.whole) {
      p.restore();
      // restore() also brought back the earlier font, so the next painting must set its own again.
      font = nullptr;
    }
  }
}

FieldWindow::FieldWindow(const WindowDesc& desc, const QScreen* screen, int scale)
    : scale_(scale),
      background_(ToQColor(desc.color)),
      record_(background_),
      state_(desc.windowState) {
  // Qt no longer erases the window before paintEvent, so that method must fill each exposed pixel
  // itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setWindowTitle(QString::fromStdString(desc.caption));
  QFont f = font();
  // Controls take their size from this font in logical pixels: 16 device pixels at scale 2 give 8.
  // The minimum of 1 is there because Qt refuses a pixel size of 0.
  f.setPixelSize(std::max(1, static_cast<int>(std::lrint(double(desc.fontPixels) / scale_))));
  setFont(f);
  const QRect logical =
      ToLogical(QRect(desc.bounds.left, desc.bounds.top, desc.bounds.width, desc.bounds.height));
  const QSize most = screen != nullptr ? screen->availableGeometry().size() : logical.size();
  setMaximumSize(most);
  resize(logical.size().boundedTo(most));
  move(logical.topLeft());
}

QRect FieldWindow::ToLogical(const QRect& device) const {
  const auto at = [this](int v) { return static_cast<int>(std::lrint(double(v) / scale_)); };
  const int left = at(device.left());
  const int top = at(device.top());
  // The size comes from the rounded edges, so neighbours still meet. At scale 2, left 3 and width
  // 3 give edges 2 and 3, and a neighbour starting at 6 also starts at 3.
  return QRect(left, top, at(device.left() + device.width()) - left,
               at(device.top() + device.height()) - top);
}

QRect FieldWindow::ToDevice(const QRect& logical) const {
  return QRect(logical.left() * scale_, logical.top() * scale_, logical.width() * scale_,
               logical.height() * scale_);
}

QRect FieldWindow::Covering(const QRect& device) const {
  const auto down = [this](int v) { return static_cast<int>(std::floor(double(v) / scale_)); };
  const auto up = [this](int v) { return static_cast<int>(std::ceil(double(v) / scale_)); };
  const int left = down(device.left());
  const int top = down(device.top());
  // Rounded outwards so no partly touched pixel is missed: at scale 2, left 3 and width 4 become
  // left 1 and width 3.
  return QRect(left, top, up(device.left() + device.width()) - left,
               up(device.top() + device.height()) - top);
}

void FieldWindow::ShowWindow() {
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
  // Expose events go to the native window, not the widget, and showing the widget is what creates
  // that window.
  if (windowHandle() != nullptr) windowHandle()->installEventFilter(this);
}

void FieldWindow::PaintText(int x, int y, std::string_view text, const FontDesc& font,
                            TColor brush) {
  if (!selected_ || selected_->font.pixelSize() != font.pixels) {
    QFont f = this->font();
    f.setPixelSize(font.pixels);
    selected_.emplace(f);
    ++fontSelections_;
  }
  Selected& selected = *selected_;
  // The null box marks a newly selected font. Without that test an empty first text would equal
  // the empty utf8 and never be measured.
  if (selected.box.isNull() || selected.utf8 != text) {
    selected.utf8 = text;
    selected.text = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    selected.box =
        QRect(0, 0, selected.metrics.horizontalAdvance(selected.text), selected.metrics.height());
    // The metrics measure from the baseline; adding the ascent makes the ink relative to the box's
    // top-left corner.
    selected.ink =
        selected.metrics.boundingRect(selected.text).translated(0, selected.metrics.ascent());
    selected.laidOut.setText(selected.text);
    selected.laidOut.prepare(QTransform(), selected.font);
  }
  const QRect box = selected.box.translated(x, y);
  const QRect extent = box | selected.ink.translated(x, y);
  const QRect area = extent & ToDevice(rect());
  if (area.isEmpty()) return;
  record_.Add({box, area, area == extent, selected.font, selected.laidOut, ToQColor(font.color),
               ToQColor(brush)});
  // This only schedules a repaint, so several texts painted in a row can share one paintEvent.
  update(Covering(area));
}

void FieldWindow::RefreshWindow() {
  record_.Clear();
  repaint();
}

void FieldWindow::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  // Undoes Qt's own scaling, so the record's coordinates land on device pixels.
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
void FieldWindow::resizeEvent(QResizeEvent* e) {
  // rect() already has the new size here. When the window has grown, nothing is cut.
  record_.KeepOnly(ToDevice(rect()));
  QWidget::resizeEvent(e);
}

// A window that becomes visible again (restored from minimised, mapped after being hidden)
// is repainted from scratch by the window system: the field goes blank.
bool FieldWindow::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::Expose && watched == windowHandle()) {
    const bool exposed = windowHandle()->isExposed();
    // Only the change from hidden to exposed blanks the field; further exposures keep it. As
    // exposed_ starts false, text painted before the first exposure is dropped too.
    if (exposed && !exposed_) {
      record_.Clear();
      update();
    }
    exposed_ = exposed;
  }
  return QWidget::eventFilter(watched, e);
}

}  // namespace gui::qt
