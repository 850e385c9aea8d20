#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>

class QLineEdit;
class QPushButton;

// The game done in plain Qt, without our class library, for the benchmarks to compare with:
// the same maximised white window titled "Form1" with the same six controls at their
// stored places (96 pixels per inch), the same game, and glyphs painted the same way: an
// opaque box, then the "#", into a picture of the window that its paint event shows. The
// picture is made the window's size when the first glyph is painted; the font, its metrics
// and the glyph's box are made once per game.
class PlainGame : public QWidget {
 public:
  PlainGame();

  // "start", "up", "left", "right", "down".
  QPushButton& Button(int index) const { return *buttons_.at(static_cast<std::size_t>(index)); }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void Start();
  void Step(int dx, int dy);
  void Glyph(int column, int row, QColor color);

  std::array<QPushButton*, 5> buttons_{};
  QLineEdit* edit_ = nullptr;
  QImage field_;
  QFont font_;
  std::optional<QFontMetrics> metrics_;
  QSize box_;
  bool poz_[81][26] = {};
  int x_ = 0;
  int y_ = 0;
  int count_ = 0;
};
