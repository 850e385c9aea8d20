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
#include <fstream>
#include <string>

#include "app/form1.h"
#include "game/play.h"
#include "gui/application.h"
#include "gui/qt/qt_widgetset.h"
#include "gui/scaling.h"
#include "tests/gui/qt/offscreen.h"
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
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::processEvents();
      QThread::msleep(5);
    }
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

  std::uint64_t UptimeMs() override {
    double seconds = 0;
    std::ifstream("/proc/uptime") >> seconds;
    return static_cast<std::uint64_t>(seconds * 1000);
  }
};

// The main window built on a Qt widget set whose fonts are of `family` (the system's sans
// serif, as fontconfig may make it), shown and settled.
class QtFormTest : public tests::ProgramStateTest {
 protected:
  void Open(const char* family = nullptr) {
    app_.Scaled = true;
    app_.Initialize(std::make_unique<QtWidgetSet>());
    if (family != nullptr) QApplication::setFont(QFont(family));
    app_.CreateForm(form_);
    ASSERT_NE(form_, nullptr);
    form_->Show();
    Backend().Settle(Qt());
  }
  WidgetSet& Qt() { return *app_.Widgets(); }

  TApplication app_;
  TForm1* form_ = nullptr;
};

// The field's pixels stay in Qt's backing store: once repainted, the window keeps nothing of
// its own, however long the walk, and shows what was painted, as painting straight onto an
// image does, ink beyond the character box included.
class QtFieldTest : public QtFormTest {
 protected:
  // Eleven items, then 400 steps back and forth along rows of 40 cells, never over a cell
  // twice, in a font of `pixels` (0: 12 points, as the game paints); returns how many pixels
  // of ink show outside the boxes of the items and the marker.
  int Walk(const char* family, int pixels) {
    Open(family);
    if (pixels == 0) pixels = FontPixels(12, form_->PixelsPerInch());
    qt::Window& window = Probe::Window(Qt(), form_->WidgetHandle());
    EXPECT_TRUE(family == nullptr || QFontInfo(window.font()).family().startsWith(family))
        << QFontInfo(window.font()).family().toStdString() << ": " << family << " is not installed";
    QFont font = window.font();
    font.setPixelSize(pixels);
    const QFontMetrics metrics(font);
    QStaticText glyph("#");
    glyph.prepare(QTransform(), font);
    const QSize box(metrics.horizontalAdvance('#'), metrics.height());
    QImage painted(window.ToDevice(window.rect()).size(), QImage::Format_RGB32);
    painted.fill(Qt::white);
    QRegion boxes;
    const auto paint = [&](int column, int row, TColor ink) {
      const QRect at(QPoint(column * 15, row * 15), box);
      Qt().PaintText(form_->WidgetHandle(), at.left(), at.top(), "#", {pixels, ink}, clWhite);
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

    for (int i = 0; i < 11; ++i) paint(5 + 3 * i, 1 + i % 4, clBlue);
    int x = 2, y = 2;
    paint(x, y, clBlack);
    for (int step = 0; step < 400; ++step) {
      const int towards = y % 2 == 0 ? 1 : -1;
      const bool down = x == (towards > 0 ? 41 : 2);
      const int oldX = x, oldY = y;
      (down ? y : x) += down ? 1 : towards;
      paint(x, y, clBlack);
      paint(oldX, oldY, clWhite);
      if (!keptNothing()) {
        ADD_FAILURE() << "still kept after step " << step << ": "
                      << Probe::KeptBytes(Qt(), form_->WidgetHandle()) << " bytes";
        return 0;
      }
    }

    QRegion controls;
    for (QObject* child : window.children()) {
      if (auto* control = qobject_cast<QWidget*>(child)) {
        controls |= window.ToDevice(control->geometry());
      }
    }
    const Pixels shown = Backend().Grab(Qt(), form_->WidgetHandle());
    int beside = 0;
    for (int py = 0; py < painted.height(); ++py) {
      for (int px = 0; px < painted.width(); ++px) {
        if (controls.contains(QPoint(px, py))) continue;
        const QRgb c = painted.pixel(px, py);
        const TColor expected{std::uint8_t(qRed(c)), std::uint8_t(qGreen(c)),
                              std::uint8_t(qBlue(c))};
        if (shown.At(px, py) != expected) {
          ADD_FAILURE() << "not the pixel painted at " << px << "," << py;
          return 0;
        }
        beside += c != qRgb(255, 255, 255) && !boxes.contains(QPoint(px, py));
      }
    }
    form_->Refresh();
    EXPECT_EQ(Probe::KeptBytes(Qt(), form_->WidgetHandle()), 0) << "blanking keeps nothing";
    return beside;
  }
};

TEST_F(QtFieldTest, WalkInTheSystemFont) {
  Walk(nullptr, 0);
}

// URW Gothic's "#" inks a pixel left of its box at 16 pixels (12 points at 96 pixels per
// inch): a black "#" wiped by a white one leaves, beside the white box, what the white ink
// did not cover of the black.
TEST_F(QtFieldTest, WalkInAFontWhoseInkLeavesItsBox) {
  EXPECT_GT(Walk("URW Gothic", 16), 0) << "no ink beside the boxes: the test shows nothing";
}

// Paintings made with no turn of the event loop between them are painted at once once 64
// wait: what waits stays bounded.
TEST_F(QtFieldTest, PaintingsWaitingForARepaintAreBounded) {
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
}

// A failure's message box is shown over the window the class library names as its owner.
TEST_F(QtFormTest, MessageBoxIsOwnedByTheWindowNamed) {
  Open();
  const WindowHandle other = Qt().NewWindow(WindowDesc{});
  for (const WindowHandle owner : {form_->WidgetHandle(), other}) {
    const QWidget* parent = nullptr;
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, &parent] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        parent = box->parentWidget();
        box->done(QMessageBox::Ok);
        poll->deleteLater();
      }
    });
    poll->start(20);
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
  const tests::OffscreenScreen screen(ppi);
  return RUN_ALL_TESTS();
}
