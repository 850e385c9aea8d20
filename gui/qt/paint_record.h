#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <QStaticText>
#include <map>
#include <utility>
#include <vector>

namespace gui::qt {

// The pixels that `text` inks when drawn in `font` with its top-left corner at (0, 0), found
// by drawing it within `bounding`: the font's bounding rectangles are wider than the ink,
// often by a pixel beyond the character box.
QRect InkOf(const QStaticText& text, const QFont& font, const QRect& bounding);

// What was painted since the window was last blanked, redrawn on every repaint: the paintings
// in order, each dropped once nothing of it shows; past kMostPaintings the oldest go into
// tiles of pixels (the traces of ink beyond a box), freed once they show only background.
class PaintRecord {
 public:
  // One text painted opaquely, in device pixels.
  struct Painting {
    QRect box;   // the character box, filled with the brush
    QRect area;  // what it painted: box and ink, within the client area then and since
    bool whole;  // whether `area` is all of box and ink: nothing of them to cut off
    QFont font;
    QStaticText text;  // shaped once, drawn with its top-left corner at the box's
    QColor ink;
    QColor brush;
  };

  static constexpr std::size_t kMostPaintings = 64;
  static constexpr int kTile = 32;  // pixels a side

  explicit PaintRecord(QColor background) : background_(background) {}

  void Clear();
  void Add(Painting painting);
  // Forgets what lies outside `area`, as a window forgets what it no longer covers.
  void KeepOnly(const QRect& area);
  // Draws the picture inside `rect`: the background, the tiles, then every painting there,
  // in order.
  void Draw(QPainter& p, const QRect& rect) const;

  std::size_t Size() const { return paintings_.size(); }
  std::size_t Tiles() const { return tiles_.size(); }

 private:
  struct Kept {
    Painting painting;
    QRegion shown;     // what of `area` no later box covers
    bool cut = false;  // whether `shown` is less than `area`
  };
  using TileKey = std::pair<int, int>;  // column and row of tiles

  static QRect TileRect(const TileKey& key) {
    return QRect(key.first * kTile, key.second * kTile, kTile, kTile);
  }
  bool OnlyBackground(const Painting& p) const {
    return p.brush == background_ && p.ink == background_;
  }
  static void Paint(QPainter& p, const Kept& kept);
  // Paints the background over `region` of the tiles, freeing those it leaves blank.
  void Blank(const QRegion& region);
  bool IsBlank(const QImage& tile) const;
  // Whether anything kept before `paintings_[i]` shows where it painted.
  bool Covers(std::size_t i) const;
  void DropBackgroundOverNothing();
  void Flatten(std::size_t count);

  QColor background_;
  std::vector<Kept> paintings_;
  std::map<TileKey, QImage> tiles_;  // older than every painting
};

}  // namespace gui::qt
