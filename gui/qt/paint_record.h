#pragma once

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>
#include <QStaticText>
#include <vector>

namespace gui::qt {

// The unremembered picture: what was painted on the client area since it was last blanked,
// as the paintings themselves, in order, drawn again whenever the window system asks for a
// repaint. A painting is dropped as soon as later ones hide it: an opaque box painted later
// covers it whole, or it paints only the background over nothing left to hide. What is kept
// is so bounded by what the window shows, however long the game goes on.
class PaintRecord {
 public:
  // One text painted opaquely, in device pixels.
  struct Painting {
    QRect box;   // the character box, filled with the brush
    QRect area;  // what it painted: box and glyphs, within the client area then and since
    bool whole;  // whether `area` is all of box and glyphs: nothing of them to cut off
    QFont font;
    QStaticText text;  // shaped once, drawn with its top-left corner at the box's
    QColor ink;
    QColor brush;
  };

  explicit PaintRecord(QColor background) : background_(background) {}

  void Clear() { paintings_.clear(); }
  void Add(Painting painting);
  // Forgets what lies outside `area`, as a window forgets what it no longer covers.
  void KeepOnly(const QRect& area);
  // Draws the picture inside `rect`: the background, then every painting there, in order.
  void Draw(QPainter& p, const QRect& rect) const;

  std::size_t Size() const { return paintings_.size(); }

 private:
  bool OnlyBackground(const Painting& p) const {
    return p.brush == background_ && p.ink == background_;
  }

  QColor background_;
  std::vector<Painting> paintings_;
};

}  // namespace gui::qt
