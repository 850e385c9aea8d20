// Runs the widget-set contract on the Qt widget set, on Qt's offscreen platform with a
// 1920 × 1080 screen at the pixels per inch given as --ppi=N (96 by default).
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <fstream>
#include <string>

#include "app/form1.h"
#include "game/play.h"
#include "gui/application.h"
#include "gui/qt/offscreen.h"
#include "gui/qt/qt_widgetset.h"
#include "gui/scaling.h"
#include "tests/gui/qt/qt_probe.h"
#include "tests/gui/widgetset_contract.h"
#include "tests/support/program_state_test.h"

namespace gui::contract {
namespace {

using Probe = QtWidgetSetProbe;

class QtBackend : public ContractBackend {
 public:
  std::unique_ptr<WidgetSet> Create() override { return std::make_unique<QtWidgetSet>(); }

  void Settle(WidgetSet&) override {
    QCoreApplication::processEvents();
    QThread::msleep(1);
  }

  Pixels Grab(WidgetSet& w, WindowHandle window) override {
    // What the screen shows of the window, as the platform composes it.
    QWidget& widget = Probe::Window(w, window);
    const QImage image =
        widget.screen()->grabWindow(widget.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    Pixels p{image.width(), image.height(), {}};
    p.data.reserve(static_cast<std::size_t>(p.width) * p.height);
    for (int y = 0; y < p.height; ++y) {
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      for (int x = 0; x < p.width; ++x) {
        p.data.push_back({static_cast<std::uint8_t>(qRed(line[x])),
                          static_cast<std::uint8_t>(qGreen(line[x])),
                          static_cast<std::uint8_t>(qBlue(line[x]))});
      }
    }
    return p;
  }

  TRect Geometry(WidgetSet& w, ControlHandle control) override {
    return Probe::DeviceBounds(w, control);
  }

  std::string Title(WidgetSet& w, WindowHandle window) override {
    return Probe::Window(w, window).windowTitle().toStdString();
  }

  std::string Text(WidgetSet& w, ControlHandle control) override {
    QWidget& widget = Probe::Control(w, control);
    if (auto* edit = qobject_cast<QLineEdit*>(&widget)) return edit->text().toStdString();
    return static_cast<QPushButton&>(widget).text().toStdString();
  }

  bool Maximized(WidgetSet& w, WindowHandle window) override {
    return Probe::Window(w, window).isMaximized();
  }

  void Restore(WidgetSet& w, WindowHandle window) override {
    Probe::Window(w, window).showNormal();
  }
  void Maximize(WidgetSet& w, WindowHandle window) override {
    Probe::Window(w, window).showMaximized();
  }

  void CloseNextMessageBox(std::string& text) override {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &text] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        text = box->text().toStdString();
        box->done(QMessageBox::Ok);
        poll->deleteLater();
      }
    });
    poll->start(20);
  }

  std::optional<std::uint64_t> SelectedFont(WidgetSet& w, WindowHandle window) override {
    return Probe::SelectedFont(w, window);
  }

  // The kernel's uptime, to a hundredth of a second: TickCount's clock, read another way.
  std::optional<std::uint64_t> StatedSinceStartMs() override {
    std::ifstream uptime("/proc/uptime");
    double seconds = 0;
    if (!(uptime >> seconds)) return std::nullopt;
    return static_cast<std::uint64_t>(seconds * 1000);
  }
};

// The main window built on a Qt widget set whose fonts are of `family` (the system's sans
// serif, as fontconfig may make it), `letterSpacing` pixels apart, shown and settled.
class QtFormTest : public tests::ProgramStateTest {
 protected:
  void Open(const char* family = nullptr, int letterSpacing = 0) {
    app_.Scaled = true;
    app_.Initialize(std::make_unique<QtWidgetSet>());
    if (family != nullptr) {
      QFont font(family);
      font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
      QApplication::setFont(font);
    }
    app_.CreateForm(form_);
    ASSERT_NE(form_, nullptr);
    form_->Show();
    // Until the window is on the screen: painting shows only from then on.
    const QWidget& window = Probe::Window(Qt(), form_->WidgetHandle());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!(window.windowHandle() != nullptr && window.windowHandle()->isExposed())) {
      ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the window never showed";
      Backend().Settle(Qt());
    }
  }
  WidgetSet& Qt() { return *app_.Widgets(); }

  TApplication app_;
  TForm1* form_ = nullptr;
};

// A walk in a font, and where its ink leaves the character box.
struct WalkCase {
  friend void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }
  const char* name;
  const char* family;  // the system's sans serif when null
  int pixels;          // 0: 12 points at the screen's resolution, as the game paints
  int letterSpacing;
  const char* text;
  bool (*beyond)(const QRect& ink, const QSize& box);  // null: anywhere or nowhere
};

// The field's pixels stay in Qt's backing store: once repainted, the window keeps nothing of
// its own, however long the walk, and shows what was painted, as painting straight onto an
// image does, ink beyond the character box included: a black glyph wiped by a white one
// leaves, beside the white box, what the white ink did not cover of the black.
class QtFieldTest : public QtFormTest, public testing::WithParamInterface<WalkCase> {};

// The ink of `text` drawn at (0, 0), within a margin of a box around it.
QRect InkOf(const QStaticText& text, const QFont& font, const QSize& box) {
  const int margin = box.height();
  QImage image(box + QSize(2 * margin, 2 * margin), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawStaticText(margin, margin, text);
  }
  QRect ink;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) != 0) ink |= QRect(x - margin, y - margin, 1, 1);
    }
  }
  return ink;
}

// Eleven items, then 10,000 steps back and forth along rows of 120 cells, never over a cell
// twice, down past the foot of the window.
TEST_P(QtFieldTest, WalkKeepsNothingOnceRepaintedAndShowsWhatWasPainted) {
  const WalkCase& c = GetParam();
  Open(c.family, c.letterSpacing);
  qt::Window& window = Probe::Window(Qt(), form_->WidgetHandle());
  ASSERT_TRUE(c.family == nullptr || QFontInfo(window.font()).family().startsWith(c.family))
      << QFontInfo(window.font()).family().toStdString() << ": " << c.family << " is not installed";
  const int pixels = c.pixels != 0 ? c.pixels : FontPixels(12, form_->PixelsPerInch());
  QFont font = window.font();
  font.setPixelSize(pixels);
  const QFontMetrics metrics(font);
  const QString text = QString::fromUtf8(c.text);
  QStaticText glyph(text);
  glyph.prepare(QTransform(), font);
  const QSize box(metrics.horizontalAdvance(text), metrics.height());
  if (c.beyond != nullptr) {
    ASSERT_TRUE(c.beyond(InkOf(glyph, font, box), box)) << "the ink does not leave the box there";
  }

  QImage painted(window.ToDevice(window.rect()).size(), QImage::Format_RGB32);
  painted.fill(Qt::white);
  QRegion boxes;
  const auto paint = [&](int column, int row, TColor ink) {
    const QRect at(QPoint(column * 15, row * 15), box);
    Qt().PaintText(form_->WidgetHandle(), at.left(), at.top(), c.text, {pixels, ink}, clWhite);
    QPainter p(&painted);
    p.fillRect(at, Qt::white);
    p.setFont(font);
    p.setPen(QColor(ink.r, ink.g, ink.b));
    p.drawStaticText(at.topLeft(), glyph);
    boxes = ink == clWhite ? boxes - at : boxes | at;
  };
  const auto keptNothing = [&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Probe::KeptBytes(Qt(), form_->WidgetHandle()) != 0) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      QCoreApplication::processEvents();
    }
    return true;
  };

  QRegion controls;
  for (QObject* child : window.children()) {
    if (auto* control = qobject_cast<QWidget*>(child)) {
      controls |= window.ToDevice(control->geometry());
    }
  }
  // Whether the window shows what was painted outside the controls; counts the pixels of
  // ink beside the boxes of the items and the marker.
  int beside = 0;
  const auto showsWhatWasPainted = [&] {
    const Pixels shown = Backend().Grab(Qt(), form_->WidgetHandle());
    for (int py = 0; py < painted.height(); ++py) {
      for (int px = 0; px < painted.width(); ++px) {
        if (controls.contains(QPoint(px, py))) continue;
        const QRgb p = painted.pixel(px, py);
        const TColor expected{std::uint8_t(qRed(p)), std::uint8_t(qGreen(p)),
                              std::uint8_t(qBlue(p))};
        if (shown.At(px, py) != expected) {
          ADD_FAILURE() << "not the pixel painted at " << px << "," << py;
          return false;
        }
        beside += p != qRgb(255, 255, 255) && !boxes.contains(QPoint(px, py));
      }
    }
    return true;
  };

  for (int i = 0; i < 11; ++i) paint(5 + 3 * i, 1 + i % 4, clBlue);
  int x = 2, y = 2;
  paint(x, y, clBlack);
  // A glyph the size of the window repaints all of it at each step: fewer steps then.
  const int steps = pixels <= 64 ? 10000 : 200;
  for (int step = 0; step < steps; ++step) {
    const int towards = y % 2 == 0 ? 1 : -1;
    const bool down = x == (towards > 0 ? 121 : 2);
    const int oldX = x, oldY = y;
    (down ? y : x) += down ? 1 : towards;
    paint(x, y, clBlack);
    paint(oldX, oldY, clWhite);
    ASSERT_TRUE(keptNothing()) << "still kept after step " << step << ": "
                               << Probe::KeptBytes(Qt(), form_->WidgetHandle()) << " bytes";
    // Halfway too: ink below a box shows until the next row's boxes cover it.
    if (step == steps / 2) {
      ASSERT_TRUE(showsWhatWasPainted()) << "after step " << step;
    }
  }

  ASSERT_TRUE(showsWhatWasPainted());
  EXPECT_LE(Probe::Spares(Qt(), form_->WidgetHandle()), 4u) << "freed images kept for reuse";
  if (c.beyond != nullptr) {
    EXPECT_GT(beside, 0) << "no ink beside the boxes: the test shows nothing";
  }
  form_->Refresh();
  EXPECT_EQ(Probe::KeptBytes(Qt(), form_->WidgetHandle()), 0) << "blanking keeps nothing";
}

INSTANTIATE_TEST_SUITE_P(
    Fonts, QtFieldTest,
    testing::Values(
        WalkCase{"SystemFont", nullptr, 0, 0, "#", nullptr},
        // URW Gothic's "#" at 16 pixels, 12 points at 96 pixels per inch.
        WalkCase{"InkLeftOfTheBox", "URW Gothic", 16, 0, "#",
                 [](const QRect& ink, const QSize&) { return ink.left() < 0; }},
        WalkCase{"InkRightOfTheBox", "DejaVu Sans", 16, -4, "#",
                 [](const QRect& ink, const QSize& box) { return ink.right() >= box.width(); }},
        WalkCase{"InkAboveTheBox", "DejaVu Sans", 16, 0, "\u00CA\u0302\u0302",
                 [](const QRect& ink, const QSize&) { return ink.top() < 0; }},
        WalkCase{"InkBelowTheBox", "DejaVu Sans", 16, 0, "g\u0331\u0331\u0331",
                 [](const QRect& ink, const QSize& box) { return ink.bottom() >= box.height(); }}),
    [](const testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

// A window made shorter and taller, its width as it was (so that the store keeps its rows'
// length), twice between paintings: each glyph shows, drawn over the store's pixels as they
// are, never over a freed store that a new one took the place of.
TEST_F(QtFormTest, PaintingAfterResizesOfTheHeightAloneShows) {
  Open();
  qt::Window& window = Probe::Window(Qt(), form_->WidgetHandle());
  const FontDesc font{FontPixels(12, form_->PixelsPerInch()), clBlack};
  const int full = window.height();
  window.showNormal();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const auto sized = [&](int height) {
    window.resize(window.width(), height);
    while (window.height() != height && std::chrono::steady_clock::now() < deadline) {
      Backend().Settle(Qt());
    }
    Backend().Settle(Qt());
    return window.height() == height;
  };
  for (int i = 0; i < 10; ++i) {
    for (const int height : {full - 300 + 10 * i, full - 100 - 10 * i}) ASSERT_TRUE(sized(height));
    Qt().PaintText(form_->WidgetHandle(), 30, 30 + i, "#", font, TColor{255, 0, 0});
    bool shown = false;
    while (!shown && std::chrono::steady_clock::now() < deadline) {
      Backend().Settle(Qt());
      shown = Backend().Grab(Qt(), form_->WidgetHandle()).At(31, 31 + i) == TColor{255, 0, 0};
    }
    ASSERT_TRUE(shown) << "after resize " << i;
  }
}

// Paintings made with no turn of the event loop between them are painted at once once 64
// wait, or once they hold as many pixels as the window: what waits stays bounded.
TEST_F(QtFormTest, PaintingsWaitingForARepaintAreBounded) {
  Open();
  const WindowHandle window = form_->WidgetHandle();
  const FontDesc font{FontPixels(12, form_->PixelsPerInch()), clBlack};
  Qt().PaintText(window, 0, 0, "#", font, clWhite);
  const qsizetype one = Probe::KeptBytes(Qt(), window);
  ASSERT_GT(one, 0);
  for (int i = 0; i < 1000; ++i) {
    Qt().PaintText(window, (i % 40) * 15, (i / 40) * 15, "#", font, clWhite);
    ASSERT_LE(Probe::KeptBytes(Qt(), window), 64 * one) << "after " << i + 1 << " paintings";
  }

  // Glyphs as tall as the window: a few of them hold as many pixels as it has.
  const QRect client = Probe::Window(Qt(), window).ToDevice(Probe::Window(Qt(), window).rect());
  const qsizetype whole = qsizetype(client.width()) * client.height() * 4;
  const FontDesc huge{client.height(), clBlack};
  for (int i = 0; i < 20; ++i) {
    Qt().PaintText(window, i * 15, 0, "#", huge, clWhite);
    ASSERT_LE(Probe::KeptBytes(Qt(), window), 2 * whole) << "after " << i + 1 << " paintings";
  }
}

// A failure's message box is shown over the window the class library names as its owner.
TEST_F(QtFormTest, MessageBoxIsOwnedByTheWindowNamed) {
  Open();
  const WindowHandle other = Qt().NewWindow(WindowDesc{});
  for (const WindowHandle owner : {form_->WidgetHandle(), other}) {
    const QWidget* parent = nullptr;
    QTimer poll;  // on the stack: freed with the test, whatever the event loop does after it
    QObject::connect(&poll, &QTimer::timeout, [&poll, &parent] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        parent = box->parentWidget();
        box->done(QMessageBox::Ok);
        poll.stop();
      }
    });
    poll.start(20);
    testing::internal::CaptureStderr();
    Qt().ReportError("failed", owner);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(parent, &Probe::Window(Qt(), owner));
  }
}

}  // namespace

ContractBackend& Backend() {
  static QtBackend backend;
  return backend;
}

}  // namespace gui::contract

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  gui::contract::FailTestsThatHang(std::chrono::seconds(60));
  std::string ppi = "96";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--ppi=", 0) == 0) ppi = arg.substr(6);
  }
  const gui::qt::OffscreenScreen screen(ppi);
  return RUN_ALL_TESTS();
}
