#include "gui/qt/paint_record.h"

#include <algorithm>

namespace gui::qt {

void PaintRecord::Add(Painting painting) {
  const QRect covered = painting.box & painting.area;
  QRect freed;  // where paintings were dropped
  std::erase_if(paintings_, [&](const Painting& p) {
    const bool hidden = covered.contains(p.area);
    if (hidden) freed |= p.area;
    return hidden;
  });
  paintings_.push_back(std::move(painting));
  // Background painted where nothing painted before it shows changes nothing. That can
  // have become so for the new painting and for those over a dropped one; dropping one
  // can make it so for those after it.
  for (std::size_t i = 0; i < paintings_.size();) {
    const Painting& p = paintings_[i];
    const bool recheck = i + 1 == paintings_.size() || p.area.intersects(freed);
    const auto before = paintings_.begin() + std::ptrdiff_t(i);
    if (recheck && OnlyBackground(p) &&
        std::none_of(paintings_.begin(), before,
                     [&p](const Painting& b) { return b.area.intersects(p.area); })) {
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
      font = nullptr;
    }
  }
}

}  // namespace gui::qt
