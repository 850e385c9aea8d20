#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QSize>
#include <QStaticText>
#include <QWidget>
#include <array>
#include <vector>

class QLineEdit;
class QPushButton;

// The game as a Qt developer would write it without our class library, for the benchmarks
// to compare with: the same maximised white window titled "Form1", with the same icon (from
// the PNGs of the sizes the program gives its window), with the same six controls
// at their stored places scaled to the screen's pixels per inch, the same game, and the same
// immediate, unremembered painting. A glyph (an opaque box, then the "#", shaped once per
// game) is drawn at once and kept only so that a repaint can draw it again, until a later
// glyph in its cell replaces it or "start" blanks the window.
class PlainGame : public QWidget {
 public:
  PlainGame();

  // "start", "up", "left", "right", "down".
  QPushButton& Button(int index) const { return *buttons_.at(static_cast<std::size_t>(index)); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  struct Glyph {
    QPoint cell;
    QColor color;
  };

  void Start();
  void Step(int dx, int dy);
  void Paint(int column, int row, QColor color);
  QRect Box(QPoint cell) const { return {cell * 15, box_}; }

  std::array<QPushButton*, 5> buttons_{};
  QLineEdit* edit_ = nullptr;
  QFont font_;
  QStaticText glyph_;
  QSize box_;
  std::vector<Glyph> shown_;  // since the window was last blanked, in the order painted
  bool poz_[81][26] = {};
  int x_ = 0;
  int y_ = 0;
  int count_ = 0;
};
