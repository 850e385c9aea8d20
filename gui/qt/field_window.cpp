#include "gui/qt/field_window.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QWindow>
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
    click();
    return;
  }
  QPushButton::keyPressEvent(e);
}

void PushButton::Report() {
  if (events_ != nullptr) events_->Clicked(handle_);
}

void TiledField::Draw(QPainter& p, const QRect& rect) const {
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

void TiledField::KeepOnly(const QRect& area) {
  for (auto it = tiles_.begin(); it != tiles_.end();) {
    const QRect where(it->first.first * kTile, it->first.second * kTile, kTile, kTile);
    const QRect kept = where & area;
    if (kept.isEmpty()) {
      it = tiles_.erase(it);
      continue;
    }
    if (kept != where) {
      QImage& tile = it->second;
      QImage cut(kTile, kTile, QImage::Format_RGB32);
      cut.fill(background_);
      QPainter p(&cut);
      const QRect inTile = kept.translated(-where.topLeft());
      p.drawImage(inTile, tile, inTile);
      p.end();
      tile = std::move(cut);
    }
    ++it;
  }
}

FieldWindow::FieldWindow(const WindowDesc& desc, const QScreen* screen, int scale)
    : scale_(scale),
      background_(ToQColor(desc.color)),
      field_(background_),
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

QRect FieldWindow::ToLogical(const QRect& device) const {
  const auto at = [this](int v) { return static_cast<int>(std::lrint(double(v) / scale_)); };
  const int left = at(device.left());
  const int top = at(device.top());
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
  if (selected.box.isNull() || selected.utf8 != text) {
    selected.utf8 = text;
    selected.text = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    selected.box =
        QRect(0, 0, selected.metrics.horizontalAdvance(selected.text), selected.metrics.height());
    selected.ink =
        selected.metrics.boundingRect(selected.text).translated(0, selected.metrics.ascent());
    selected.laidOut.setText(selected.text);
    selected.laidOut.prepare(QTransform(), selected.font);
  }
  const QRect box = selected.box.translated(x, y);
  const QRect area = (box | selected.ink.translated(x, y)) & ToDevice(rect());
  if (area.isEmpty()) return;
  field_.PaintOn(area, [&](QPainter& p) {
    p.fillRect(box, ToQColor(brush));
    p.setFont(selected.font);
    p.setPen(ToQColor(font.color));
    p.drawStaticText(x, y, selected.laidOut);
  });
  update(Covering(area));
}

void FieldWindow::RefreshWindow() {
  field_.Clear();
  repaint();
}

void FieldWindow::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.scale(1.0 / scale_, 1.0 / scale_);  // device pixels from here on
  const QRect exposed = ToDevice(e->rect());
  field_.Draw(p, exposed);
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
  field_.KeepOnly(ToDevice(rect()));
  QWidget::resizeEvent(e);
}

// A window that becomes visible again (restored from minimised, mapped after being hidden)
// is repainted from scratch by the window system: the field goes blank.
bool FieldWindow::eventFilter(QObject* watched, QEvent* e) {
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

}  // namespace gui::qt
