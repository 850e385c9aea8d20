/*
 * Keeps a painted picture in two layers: recent paintings, replayed one by one, over image tiles
 * that hold older ones. Add blanks the tiles and trims the paintings that a new opaque box hides,
 * then moves the oldest half into tiles once there are too many. Draw stacks background, tiles and
 * paintings in that order, so paintings must be flattened oldest first. Tiles that turn out wholly
 * background are dropped.
 */
#include "gui/qt/paint_record.h"

#include <algorithm>
#include <set>

namespace gui::qt {

// Finds the tight ink box by drawing the text on a transparent image and collecting pixels with
// any alpha. Ink outside `bounding` is not seen. With bounding at (-2, -10), a pixel at image
// position (5, 3) is reported at (3, -7).
QRect InkOf(const QStaticText& text, const QFont& font, const QRect& bounding) {
  if (bounding.isEmpty()) return {};
  QImage image(bounding.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    // The painter ends with this block, before the pixels are read.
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

void PaintRecord::Clear() {
  paintings_.clear();
  tiles_.clear();
}

void PaintRecord::Add(Painting painting) {
  const QRect opaque = painting.box & painting.area;
  Blank(opaque);
  for (Kept& k : paintings_) {
    if (!k.shown.intersects(opaque)) continue;
    k.shown -= opaque;
    // From now on the painting needs clipping to `shown`, or it would draw over the newer one.
    k.cut = true;
  }
  std::erase_if(paintings_, [](const Kept& k) { return k.shown.isEmpty(); });
  // Copied first, because the next line moves the painting away.
  const QRegion shown(painting.area);
  paintings_.push_back({std::move(painting), shown});
  DropBackgroundOverNothing();
  // Halving leaves room for many more calls before the next flattening. Were the limit 100, the
  // 101st painting would send 50 to the tiles and leave 51.
  if (paintings_.size() > kMostPaintings) Flatten(paintings_.size() / 2);
}

void PaintRecord::KeepOnly(const QRect& area) {
  for (Kept& k : paintings_) {
    Painting& p = k.painting;
    if (area.contains(p.area)) continue;
    p.area &= area;
    p.whole = false;
    k.shown &= area;
    k.cut = true;
  }
  std::erase_if(paintings_, [](const Kept& k) { return k.shown.isEmpty(); });
  // Tiles can reach past the kept area; that part is blanked so that it shows background if the
  // area grows again.
  QRegion outside;
  for (const auto& [key, tile] : tiles_) outside |= QRegion(TileRect(key)) - area;
  Blank(outside);
}

void PaintRecord::Draw(QPainter& p, const QRect& rect) const {
  p.fillRect(rect, background_);
  for (const auto& [key, tile] : tiles_) {
    if (TileRect(key).intersects(rect)) p.drawImage(TileRect(key).topLeft(), tile);
  }
  for (const Kept& k : paintings_) {
    if (k.painting.area.intersects(rect)) Paint(p, k);
  }
}

void PaintRecord::Paint(QPainter& p, const Kept& k) {
  const Painting& painting = k.painting;
  const bool clip = k.cut || !painting.whole;
  if (clip) {
    p.save();
    p.setClipRegion(k.shown, Qt::IntersectClip);
  }
  p.fillRect(painting.box, painting.brush);
  p.setFont(painting.font);
  p.setPen(painting.ink);
  p.drawStaticText(painting.box.topLeft(), painting.text);
  if (clip) p.restore();
}

void PaintRecord::Blank(const QRegion& region) {
  for (auto it = tiles_.begin(); it != tiles_.end();) {
    const QRect at = TileRect(it->first);
    const QRegion under = region & at;
    if (!under.isEmpty()) {
      QPainter p(&it->second);
      p.translate(-at.topLeft());
      p.setClipRegion(under);
      p.fillRect(at, background_);
    }
    // Only tiles just painted on are scanned. The painter is gone by now, so the image can be
    // erased.
    it = !under.isEmpty() && IsBlank(it->second) ? tiles_.erase(it) : std::next(it);
  }
}

bool PaintRecord::IsBlank(const QImage& tile) const {
  // rgb() has full alpha, as do the pixels of the RGB32 tiles, so whole values can be compared.
  const QRgb background = background_.rgb();
  for (int y = 0; y < kTile; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(tile.constScanLine(y));
    if (!std::all_of(line, line + kTile, [background](QRgb c) { return c == background; })) {
      return false;
    }
  }
  return true;
}

bool PaintRecord::Covers(std::size_t i) const {
  const QRegion& shown = paintings_[i].shown;
  for (const auto& [key, tile] : tiles_) {
    // A tile counts as a whole, even where it is blank. This may keep a needless painting but
    // never drops a needed one.
    if (shown.intersects(TileRect(key))) return true;
  }
  return std::any_of(paintings_.begin(), paintings_.begin() + std::ptrdiff_t(i),
                     [&shown](const Kept& k) { return k.shown.intersects(shown); });
}

// Background painted where nothing earlier shows changes nothing. Dropping one painting can
// make it so for another.
void PaintRecord::DropBackgroundOverNothing() {
  for (bool dropped = true; dropped;) {
    dropped = false;
    for (std::size_t i = 0; i < paintings_.size(); ++i) {
      if (OnlyBackground(paintings_[i].painting) && !Covers(i)) {
        paintings_.erase(paintings_.begin() + std::ptrdiff_t(i));
        dropped = true;
        // Indexes have shifted and other paintings may now lie over nothing, so the search starts
        // again.
        break;
      }
    }
  }
}

// Draws the oldest `count` paintings into the tiles under them and drops them.
void PaintRecord::Flatten(std::size_t count) {
  std::set<TileKey> touched;
  for (std::size_t i = 0; i < count; ++i) {
    const Kept& k = paintings_[i];
    const QRect bounds = k.shown.boundingRect();
    // Division truncates towards zero, so coordinates must not be negative. Were kTile 64, x from
    // 60 to 130 would touch columns 0 to 2.
    for (int row = bounds.top() / kTile; row <= bounds.bottom() / kTile; ++row) {
      for (int column = bounds.left() / kTile; column <= bounds.right() / kTile; ++column) {
        const TileKey key{column, row};
        if (!k.shown.intersects(TileRect(key))) continue;
        auto [it, added] = tiles_.try_emplace(key, kTile, kTile, QImage::Format_RGB32);
        // A new image's pixels are uninitialised; an existing tile keeps its older paintings
        // underneath.
        if (added) it->second.fill(background_);
        QPainter p(&it->second);
        p.translate(-TileRect(key).topLeft());
        Paint(p, k);
        touched.insert(key);
      }
    }
  }
  paintings_.erase(paintings_.begin(), paintings_.begin() + std::ptrdiff_t(count));
  // Checked only after the last painting is in, since a later one in background colour can blank a
  // tile.
  for (const TileKey& key : touched) {
    if (IsBlank(tiles_.at(key))) tiles_.erase(key);
  }
}

}  // namespace gui::qt
