#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QStaticText>
#include <QWidget>
#include <optional>
#include <string>
#include <string_view>

#include "gui/qt/paint_record.h"
#include "gui/widgetset.h"

class QScreen;

namespace gui {
class QtWidgetSetProbe;
}

namespace gui::qt {

// A top-level window: what is painted is redrawn under the controls until the window is
// blanked; it works in device pixels, `scale` to each of Qt's logical ones, and asks for no
// more than its screen's available area, as a window on Windows.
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

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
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

  friend class gui::QtWidgetSetProbe;  // tests read what is kept and selected

  int scale_;
  WindowHandle handle_;
  WidgetEvents* events_;
  QColor background_;
  PaintRecord record_;
  std::optional<Selected> selected_;
  int fontSelections_ = 0;  // how often a font was selected for painting, for tests
  WindowState state_;
  bool exposed_ = false;
  WId iconGiven_ = 0;  // the native window the program's icon was given to
};

}  // namespace gui::qt
