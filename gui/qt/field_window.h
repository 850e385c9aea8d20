#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPushButton>
#include <QStaticText>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// The main window. What the program paints is recorded and drawn under the controls; the
// window system's repaints after the window was hidden or minimised blank it, so painting
// stays unremembered.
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
  std::size_t KeptPaintings() const { return record_.Size(); }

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
  PaintRecord record_;
  std::optional<Selected> selected_;
  int fontSelections_ = 0;
  WindowState state_;
  bool exposed_ = false;
};

}  // namespace gui::qt
