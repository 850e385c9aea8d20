#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QStaticText>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "gui/widgetset.h"

class QScreen;

namespace gui {
class QtWidgetSetProbe;
}

namespace gui::qt {

// A top-level window whose field stays in Qt's backing store; in device pixels, `scale` to one
// logical pixel.
class Window : public QWidget {
 public:
  Window(const WindowDesc& desc, const QScreen* screen, int scale, WindowHandle handle,
         WidgetEvents* events);

  // Device pixels to logical, each edge to the nearest logical pixel, and back.
  QRect ToLogical(const QRect& device) const;
  QRect ToDevice(const QRect& logical) const;

  void ShowWindow();
  void PaintText(int x, int y, std::string_view text, const FontDesc& font, TColor brush);
  // Blanks the field and repaints the window before returning.
  void RefreshWindow();
  void RefreshCanvas() { selected_.reset(); }
  // Before a control leaves `control` (logical): what waits to be painted there stays hidden.
  void Uncover(const QRect& control);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // The font selected for painting, with the last text's shape, box and ink in device pixels.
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

  // What Qt is asked to repaint for one painting, with what it shows there from then on.
  struct Patch {
    QRect at;
    QImage pixels;
  };
  static constexpr std::size_t kMostPatches = 64;
  // Freed patches' images kept for the next paintings of their size.
  static constexpr std::size_t kMostSpares = 4;

  // The smallest logical rectangle that holds `device`.
  QRect Covering(const QRect& device) const;
  // The pixels of Qt's backing store, one to each device pixel; null before it has any.
  QImage StorePixels();
  // Draws inside `device` the store's pixels (or the kept field), then the patches.
  void Compose(QPainter& p, const QRect& device, const QImage& store) const;
  QImage SpareOrNew(const QSize& size);
  // Frees the patches for which `done(patch)` holds, keeping their images as spares.
  template <class Done>
  void Drop(Done done);
  void Blank();
  // Where the visible controls are, in device pixels.
  const QRegion& UnderControls();

  friend class gui::QtWidgetSetProbe;  // tests read what is kept and selected

  int scale_;
  WindowHandle handle_;
  WidgetEvents* events_;
  QColor background_;
  std::vector<Patch> patches_;  // painted since the last repaint, in order
  std::vector<QImage> spare_;
  QPainter patchPainter_;            // kept, so that painting a patch makes no painter
  QRegion blankedUnder_;             // the background under the controls, as last painted
  std::vector<QRect> controlRects_;  // the visible controls' rectangles, making controlRegion_
  std::vector<QRect> rectsSeen_;     // the same, as last looked at (kept: no allocation)
  QRegion controlRegion_;            // where the visible controls are
  bool storeStale_ = true;           // whether the store's pixels are not the field's
  QImage storeView_;                 // the store's pixels, as StorePixels() last saw them
  QImage old_;                       // the field before a resize, while the store's are stale
  QRect oldArea_;                    // what of `old_` every size since then covered
  std::optional<Selected> selected_;
  int fontSelections_ = 0;  // how often a font was selected for painting, for tests
  WindowState state_;
  bool exposed_ = false;
  WId iconGiven_ = 0;  // the native window the program's icon was given to
};

}  // namespace gui::qt
