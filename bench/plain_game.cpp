/*
 * Plays the game in one Qt widget that keeps its picture in an image. The constructor wires the
 * buttons to Start and Step; both draw through Glyph, which changes the image and asks for a
 * repaint of just that box, and paintEvent copies the exposed part to the window. Start must run
 * before a glyph can appear, since it sets up the font metrics.
 */
#include "bench/plain_game.h"

#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <ctime>
#include <random>

namespace {

// Milliseconds since boot, cut to 32 bits, so the value wraps after about 49.7 days; as a seed
// that does no harm.
std::uint32_t TickCount() {
  timespec ts{};
  clock_gettime(CLOCK_BOOTTIME, &ts);
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
                                    static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u);
}

// Scales a 32-bit draw to 0..n-1 by keeping the high half of the product: with n = 50, a draw of
// 2^31 gives 25.
std::int32_t Below(std::mt19937& random, std::uint32_t n) {
  return static_cast<std::int32_t>((std::uint64_t{random()} * n) >> 32);
}

}  // namespace

PlainGame::PlainGame() {
  // Qt won't erase the background, so paintEvent must cover what it is asked to.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setWindowTitle(QStringLiteral("Form1"));
  resize(776, 464);
  move(412, 155);
  struct Place {
    const char* caption;
    int left, top;
  };
  const Place places[] = {
      {"start", 136, 544}, {"up", 581, 464},   {"left", 520, 512},
      {"right", 640, 512}, {"down", 581, 560},
  };
  // This order fixes the indexes used by the connections below.
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i] = new QPushButton(QString::fromLatin1(places[i].caption), this);
    buttons_[i]->setGeometry(places[i].left, places[i].top, 75, 25);
  }
  edit_ = new QLineEdit(this);
  edit_->setGeometry(217, 544, 80, 23);
  connect(buttons_[0], &QPushButton::clicked, this, &PlainGame::Start);
  connect(buttons_[1], &QPushButton::clicked, this, [this] { Step(0, -1); });
  connect(buttons_[2], &QPushButton::clicked, this, [this] { Step(-1, 0); });
  connect(buttons_[3], &QPushButton::clicked, this, [this] { Step(1, 0); });
  connect(buttons_[4], &QPushButton::clicked, this, [this] { Step(0, 1); });
  showMaximized();
}

void PlainGame::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  if (field_.isNull()) {
    p.fillRect(e->rect(), Qt::white);
  } else {
    p.drawImage(e->rect().topLeft(), field_, e->rect());
  }
}

void PlainGame::Start() {
  if (!field_.isNull()) field_.fill(Qt::white);
  // Paints at once, so the blank window shows before the new glyphs.
  repaint();
  font_ = font();
  font_.setPixelSize(16);
  metrics_.emplace(font_);
  box_ = QSize(metrics_->horizontalAdvance(QStringLiteral("#")), metrics_->height());
  for (auto& column : poz_) {
    for (bool& cell : column) cell = false;
  }
  x_ = 2;
  y_ = 2;
  std::mt19937 random(TickCount());
  for (int i = 0; i < 11; ++i) {
    const int column = Below(random, 50) + 3;
    const int row = Below(random, 20) + 3;
    Glyph(column, row, Qt::blue);
    // Two draws of the same cell leave one item, so a game may hold fewer than 11.
    poz_[column][row] = true;
  }
  Glyph(x_, y_, Qt::black);
}

void PlainGame::Step(int dx, int dy) {
  x_ += dx;
  y_ += dy;
  const bool inside = x_ >= 0 && x_ < 81 && y_ >= 0 && y_ < 26;
  // The marker may walk off the 81 by 26 grid; the test keeps the array index in range.
  if (inside && poz_[x_][y_]) ++count_;
  edit_->setText(QString::number(count_));
  if (inside) poz_[x_][y_] = false;
  Glyph(x_, y_, Qt::black);
  Glyph(x_ - dx, y_ - dy, Qt::white);
}

void PlainGame::Glyph(int column, int row, QColor color) {
  if (!metrics_) return;  // before the first game: nothing to paint with
  // A null image has an empty size, so the first glyph gets here too.
  if (field_.size() != size()) {
    field_ = QImage(size(), QImage::Format_RGB32);
    field_.fill(Qt::white);
  }
  const QString text = QStringLiteral("#");
  const QRect box(QPoint(15 * column, 15 * row), box_);
  QPainter p(&field_);
  p.fillRect(box, Qt::white);
  p.setFont(font_);
  p.setPen(color);
  // drawText takes the baseline, hence the added ascent.
  p.drawText(box.left(), box.top() + metrics_->ascent(), text);
  p.end();
  update(box);
}
