/*
 * Plays the collecting game on a bare Qt widget. A button click runs Start or Step, which update
 * the items in poz_ and the marker and call Paint. Paint only records a glyph in shown_ and
 * requests an update; paintEvent draws from that list. Start must run before a glyph can appear,
 * because it sets the font, the glyph and the box size.
 */
#include "bench/qt/plain_game.h"

#include <QFontMetrics>
#include <QIcon>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <cmath>
#include <ctime>
#include <random>

namespace {

// Milliseconds since boot, suspended time included, cut to 32 bits, so the value wraps after about
// 49.7 days.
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
  // Qt then leaves the background unerased, so paintEvent has to fill the exposed area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setWindowTitle(QStringLiteral("Form1"));
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64}) {
    icon.addFile(QStringLiteral(":/icons/%1x%1/apps/gridcollect.png").arg(size));
  }
  setWindowIcon(icon);
  const double k = screen()->logicalDotsPerInch() / 96.0;
  // At 120 pixels per inch k is 1.25, so a width of 75 becomes 93.75 and rounds to 94.
  const auto at = [k](int v) { return static_cast<int>(std::lrint(v * k)); };
  resize(at(776), at(464));
  move(412, 155);
  struct Place {
    const char* caption;
    int left, top;
  };
  const Place places[] = {
      {"start", 136, 544}, {"up", 581, 464},   {"left", 520, 512},
      {"right", 640, 512}, {"down", 581, 560},
  };
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i] = new QPushButton(QString::fromLatin1(places[i].caption), this);
    buttons_[i]->setGeometry(at(places[i].left), at(places[i].top), at(75), at(25));
  }
  edit_ = new QLineEdit(this);
  edit_->setGeometry(at(217), at(544), at(80), edit_->sizeHint().height());
  connect(buttons_[0], &QPushButton::clicked, this, &PlainGame::Start);
  connect(buttons_[1], &QPushButton::clicked, this, [this] { Step(0, -1); });
  connect(buttons_[2], &QPushButton::clicked, this, [this] { Step(-1, 0); });
  connect(buttons_[3], &QPushButton::clicked, this, [this] { Step(1, 0); });
  connect(buttons_[4], &QPushButton::clicked, this, [this] { Step(0, 1); });
  showMaximized();
}

void PlainGame::paintEvent(QPaintEvent* e) {
  QPainter p(this);
  p.fillRect(e->rect(), Qt::white);
  p.setFont(font_);
  for (const Glyph& g : shown_) {
    const QRect box = Box(g.cell);
    if (!box.intersects(e->rect())) continue;
    p.fillRect(box, Qt::white);
    p.setPen(g.color);
    p.drawStaticText(box.topLeft(), glyph_);
  }
}

void PlainGame::Start() {
  shown_.clear();
  // Paints the blank window at once instead of queueing it.
  repaint();
  font_ = font();
  font_.setPointSize(12);
  const QFontMetrics metrics(font_);
  box_ = QSize(metrics.horizontalAdvance(QStringLiteral("#")), metrics.height());
  glyph_.setText(QStringLiteral("#"));
  glyph_.prepare(QTransform(), font_);
  for (auto& column : poz_) {
    for (bool& cell : column) cell = false;
  }
  x_ = 2;
  y_ = 2;
  std::mt19937 random(TickCount());
  for (int i = 0; i < 11; ++i) {
    // Columns 3 to 52 and rows 3 to 22 fit poz_ and miss the marker's start at (2, 2). A repeated
    // cell holds one item, so a game may have fewer than 11.
    const int column = Below(random, 50) + 3;
    const int row = Below(random, 20) + 3;
    Paint(column, row, Qt::blue);
    poz_[column][row] = true;
  }
  Paint(x_, y_, Qt::black);
}

void PlainGame::Step(int dx, int dy) {
  x_ += dx;
  y_ += dy;
  // The marker may walk off the grid; poz_ is indexed only while it is inside.
  const bool inside = x_ >= 0 && x_ < 81 && y_ >= 0 && y_ < 26;
  if (inside && poz_[x_][y_]) ++count_;
  edit_->setText(QString::number(count_));
  if (inside) poz_[x_][y_] = false;
  Paint(x_, y_, Qt::black);
  Paint(x_ - dx, y_ - dy, Qt::white);
}

void PlainGame::Paint(int column, int row, QColor color) {
  if (box_.isEmpty()) return;  // before the first game: nothing to paint with
  const QPoint cell(column, row);
  // Keeps one entry per cell and moves a repainted cell to the end, so it is drawn last.
  std::erase_if(shown_, [cell](const Glyph& g) { return g.cell == cell; });
  shown_.push_back({cell, color});
  update(Box(cell));
}
