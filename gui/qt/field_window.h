#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStaticText>
#include <QWidget>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "gui/widgetset.h"

namespace gui::qt {

// A push button that reports its presses by handle. Enter (and keypad Enter) presses it as
// well as Space when it has the focus, as on other desktops; outside a dialog Qt's own
// button answers only Space.
class PushButton : public QPushButton {
 public:
  PushButton(const QString& text, QWidget* parent, Handle handle, WidgetEvents* events);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Report();

  Handle handle_;
  WidgetEvents* events_;
};

// The unremembered picture: what was painted on the client area since it was last blanked,
// in device pixels, kept in tiles that exist only where something was painted. A blank
// field holds no pixels, whatever the size of the window.
class TiledField {
 public:
  explicit TiledField(QColor background) : background_(background) {}

  void Clear() { tiles_.clear(); }
  // Forgets what lies outside `area` (device pixels), as a window forgets what it no longer
  // covers.
  void KeepOnly(const QRect& area);

  // Runs paint(painter) on each tile that `area` (device pixels, not negative) touches.
  template <class Paint>
  void PaintOn(const QRect& area, Paint paint) {
    for (int ty = area.top() / kTile; ty <= area.bottom() / kTile; ++ty) {
      for (int tx = area.left() / kTile; tx <= area.right() / kTile; ++tx) {
        QImage& tile = tiles_[{tx, ty}];
        if (tile.isNull()) {
          tile = QImage(kTile, kTile, QImage::Format_RGB32);
          tile.fill(background_);
        }
        QPainter p(&tile);
        p.translate(-tx * kTile, -ty * kTile);
        paint(p);
      }
    }
  }

  // Draws the field inside `rect` (device pixels): the background where nothing was painted.
  void Draw(QPainter& p, const QRect& rect) const;

  std::size_t Pixels() const { return tiles_.size() * kTile * kTile; }

 private:
  static constexpr int kTile = 128;

  QColor background_;
  std::map<std::pair<int, int>, QImage> tiles_;
};

// The main window. What the program paints lands in the field, drawn under the controls;
// the window system's repaints (after the window was hidden or minimised) blank it, so
// painting stays unremembered.
//
// The class library thinks in device pixels. Qt lays widgets out in logical pixels, which
// are `scale` device pixels (the screen's device pixel ratio: 2 on a Wayland output at
// 200 %, 1 on X11 with Qt's own scaling off); the window converts, and paints the field at
// device resolution.
//
// Like a top-level window on Windows, it is never larger than its screen's available area,
// whether maximised, restored or left unmanaged with no window manager.
class FieldWindow : public QWidget {
 public:
  FieldWindow(const WindowDesc& desc, const QScreen* screen, int scale);

  int Scale() const { return scale_; }
  // Device pixels to logical, each edge to the nearest logical pixel, and back.
  QRect ToLogical(const QRect& device) const;
  QRect ToDevice(const QRect& logical) const;

  void ShowWindow();
  void PaintText(int x, int y, std::string_view text, const FontDesc& font, TColor brush);
  // Blanks the field and repaints the window before returning.
  void RefreshWindow();
  void RefreshCanvas() { selected_.reset(); }

  int FontSelections() const { return fontSelections_; }
  std::size_t FieldPixels() const { return field_.Pixels(); }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // The font selected for painting, with the last text painted in it and that text's
  // character box and ink relative to its top-left corner, all in device pixels.
  struct Selected {
    explicit Selected(const QFont& f) : font(f), metrics(f) {}
    QFont font;
    QFontMetrics metrics;
    std::string utf8;
    QString text;
    QStaticText laidOut;  // the text shaped once, drawn with its top-left at a point
    QRect box;
    QRect ink;
  };

  // The smallest logical rectangle that holds `device`.
  QRect Covering(const QRect& device) const;

  int scale_;
  QColor background_;
  TiledField field_;
  std::optional<Selected> selected_;
  int fontSelections_ = 0;
  WindowState state_;
  bool exposed_ = false;
};

}  // namespace gui::qt
