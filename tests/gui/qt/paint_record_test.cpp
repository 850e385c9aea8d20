// What the Qt widget set keeps of the unremembered picture: bounded by what the client area
// shows, however long the walk, whatever the glyph's size against the 15-pixel cell, and the
// same pixels as painting straight onto the screen.
#include "gui/qt/paint_record.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <random>

#include "tests/gui/qt/offscreen.h"

namespace gui::qt {
namespace {

constexpr int kCell = 15;
const QRect kClient(0, 0, 1920, 1440);

// Paints the game's way on both a record and a plain image: each painting straight onto the
// image as a screen would show it, and into the record.
class Painter {
 public:
  // `inkBeyond`: the character box ends a pixel before the ink's right and bottom edges, as
  // the ink reaches beyond it in some fonts.
  Painter(int pixels, bool inkBeyond) : record_(Qt::white), screen_(kClient.size(), kFormat) {
    font_ = QGuiApplication::font();
    font_.setPixelSize(pixels);
    const QFontMetrics metrics(font_);
    text_.setText("#");
    text_.prepare(QTransform(), font_);
    box_ = QRect(0, 0, metrics.horizontalAdvance('#'), metrics.height());
    ink_ = InkOf(text_, font_, metrics.boundingRect('#').translated(0, metrics.ascent()));
    if (inkBeyond) box_ = QRect(0, 0, ink_.right(), ink_.bottom());
    screen_.fill(Qt::white);
  }

  void Cell(int column, int row, QColor ink) {
    const QRect box = box_.translated(column * kCell, row * kCell);
    const QRect extent = box | ink_.translated(column * kCell, row * kCell);
    const QRect area = extent & kClient;
    if (area.isEmpty()) return;
    record_.Add({box, area, area == extent, font_, text_, ink, Qt::white});
    QPainter p(&screen_);
    p.fillRect(box, Qt::white);
    p.setFont(font_);
    p.setPen(ink);
    p.drawStaticText(box.topLeft(), text_);
  }

  QImage Redrawn() const {
    QImage image(kClient.size(), kFormat);
    QPainter p(&image);
    record_.Draw(p, kClient);
    return image;
  }

  int BoxWidth() const { return box_.width(); }
  bool InkBeyondBox() const { return !box_.contains(ink_); }
  const PaintRecord& Record() const { return record_; }
  const QImage& Screen() const { return screen_; }

 private:
  static constexpr QImage::Format kFormat = QImage::Format_RGB32;
  PaintRecord record_;
  QImage screen_;
  QFont font_;
  QStaticText text_;
  QRect box_;
  QRect ink_;
};

// A game: eleven items, then 10,000 steps that never cross a cell twice, back and forth
// along the rows.
// Returns the last row the marker reached.
int Play(Painter& painter, std::size_t& mostPaintings) {
  std::mt19937 random(7);
  for (int i = 0; i < 11; ++i) {
    painter.Cell(3 + int(random() % 50), 3 + int(random() % 20), Qt::blue);
  }
  int x = 2, y = 2;
  painter.Cell(x, y, Qt::black);
  const int first = 1, last = kClient.width() / kCell - 2;
  for (int step = 0; step < 10000; ++step) {
    const int towards = (y % 2 == 0) ? 1 : -1;
    const bool down = (towards > 0 && x == last) || (towards < 0 && x == first);
    const int oldX = x, oldY = y;
    (down ? y : x) += down ? 1 : towards;
    painter.Cell(x, y, Qt::black);
    painter.Cell(oldX, oldY, Qt::white);
    mostPaintings = std::max(mostPaintings, painter.Record().Size());
  }
  return y;
}

TEST(PaintRecordTest, KeepsWhatTheWalkLeavesShowingAndDrawsTheSamePixels) {
  struct Case {
    int pixels;  // the font's: 12 points at 96, 144, 192, 240 and 384 pixels per inch
    bool inkBeyond;
    std::size_t mostPaintings;  // kept at any time during the walk
    bool tiles;                 // whether traces are kept as tiles of pixels
  };
  const Case cases[] = {
      // The items, the marker and the box that wiped the cell it came from.
      {16, false, 13, false},
      {24, false, 13, false},
      {32, false, 13, false},
      {40, false, 13, false},
      {64, false, 13, false},
      // Ink beyond the box leaves traces that no box hides, kept only in tiles under the
      // rows walked.
      {24, true, PaintRecord::kMostPaintings, true},
      {40, true, PaintRecord::kMostPaintings, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("font of " + std::to_string(c.pixels) + " px" +
                 (c.inkBeyond ? ", ink beyond the box" : ""));
    Painter painter(c.pixels, c.inkBeyond);
    EXPECT_EQ(painter.InkBeyondBox(), c.inkBeyond);
    if (c.pixels >= 24) {
      EXPECT_GT(painter.BoxWidth(), kCell);
    }
    std::size_t mostPaintings = 0;
    const int lastRow = Play(painter, mostPaintings);
    EXPECT_LE(mostPaintings, c.mostPaintings);
    const int tileRows = ((lastRow + 1) * kCell + c.pixels * 2) / PaintRecord::kTile + 1;
    const std::size_t walked = std::size_t(tileRows) * (kClient.width() / PaintRecord::kTile);
    EXPECT_EQ(painter.Record().Tiles() > 0, c.tiles);
    EXPECT_LE(painter.Record().Tiles(), walked);
    EXPECT_TRUE(painter.Redrawn() == painter.Screen()) << "not the pixels painted";
  }
}

TEST(PaintRecordTest, ForgetsWhatLiesOutsideAndClears) {
  Painter painter(40, true);
  std::size_t most = 0;
  Play(painter, most);
  ASSERT_GT(painter.Record().Tiles(), 0u);
  PaintRecord record = painter.Record();
  record.KeepOnly(QRect(0, 0, 100, 100));
  EXPECT_LE(record.Tiles(), 16u) << "only tiles inside 100 x 100";
  QImage redrawn(kClient.size(), QImage::Format_RGB32);
  {
    QPainter p(&redrawn);
    record.Draw(p, kClient);
  }
  const QImage expected = [&] {
    QImage image = painter.Screen();
    QPainter p(&image);
    p.setClipRegion(QRegion(kClient) - QRect(0, 0, 100, 100));
    p.fillRect(kClient, Qt::white);
    return image;
  }();
  EXPECT_TRUE(redrawn == expected);
  record.Clear();
  EXPECT_EQ(record.Size(), 0u);
  EXPECT_EQ(record.Tiles(), 0u);
}

// A window shrunk and grown again shows nothing beyond the smaller edge: a glyph that
// crossed it keeps only its part inside, and the rest stays the background.
TEST(PaintRecordTest, GlyphAcrossTheEdgeKeepsOnlyItsPartInside) {
  Painter painter(24, false);
  painter.Cell(6, 6, Qt::black);  // its box spans x 90 to 90 + its width, across x = 100
  ASSERT_GT(6 * kCell + painter.BoxWidth(), 100);
  PaintRecord record = painter.Record();
  record.KeepOnly(QRect(0, 0, 100, 100));
  QImage redrawn(kClient.size(), QImage::Format_RGB32);
  {
    QPainter p(&redrawn);
    record.Draw(p, kClient);
  }
  int inkInside = 0;
  for (int y = 90; y < 100 + 30; ++y) {
    for (int x = 90; x < 130; ++x) {
      const bool inside = x < 100 && y < 100;
      const QRgb expected = inside ? painter.Screen().pixel(x, y) : qRgb(255, 255, 255);
      ASSERT_EQ(redrawn.pixel(x, y), expected) << x << "," << y;
      inkInside += inside && expected != qRgb(255, 255, 255);
    }
  }
  EXPECT_GT(inkInside, 0) << "the glyph's part inside shows";
}

}  // namespace
}  // namespace gui::qt

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  const tests::OffscreenScreen screen("96");
  QGuiApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
