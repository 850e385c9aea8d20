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
#include <QThread>
#include <QTimer>
#include <fstream>
#include <string>

#include "app/form1.h"
#include "game/play.h"
#include "gui/application.h"
#include "gui/qt/qt_widgetset.h"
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
    const QImage image =
        Probe::Window(w, window).grab().toImage().convertToFormat(QImage::Format_RGB32);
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

// Qt redraws the unremembered picture from the paintings it keeps: only those that still
// show, however long the game goes on, whatever the screen's pixels per inch.
class QtFieldTest : public QtFormTest {};

TEST_F(QtFieldTest, KeepsOnlyThePaintingsThatStillShow) {
  Open();
  TForm1* form = form_;
  WidgetSet& qt = Qt();
  const WindowHandle window = form->WidgetHandle();
  EXPECT_EQ(Probe::KeptPaintings(qt, window), 0u) << "a blank field keeps nothing";

  game::StartGame(*form, 7);
  EXPECT_GT(Probe::KeptPaintings(qt, window), 0u);
  EXPECT_LE(Probe::KeptPaintings(qt, window), 12u) << "the items and the marker";

  // Back and forth over the field row by row, over every item: about 3,000 paintings, and
  // all that still shows at the end is the marker and the white box that wiped the cell it
  // came from.
  for (int row = 0; row < 24; ++row) {
    for (int i = 0; i < 60; ++i) {
      game::Step(row % 2 == 0 ? game::Direction::Right : game::Direction::Left, form->Canvas,
                 *form->Edit1);
    }
    game::Step(game::Direction::Down, form->Canvas, *form->Edit1);
  }
  Backend().Settle(qt);
  EXPECT_LE(Probe::KeptPaintings(qt, window), 2u);

  form->Refresh();
  EXPECT_EQ(Probe::KeptPaintings(qt, window), 0u) << "blanking drops every painting";
}

// Ink beyond the character box (URW Gothic's "#" reaches a pixel left of it) is redrawn as
// it was painted: a black "#" wiped by a white one leaves, beside the white box, what the
// white ink did not cover of the black.
TEST_F(QtFormTest, InkBeyondTheBoxIsRedrawnAsPainted) {
  Open("URW Gothic");
  const QFont used = Probe::Window(Qt(), form_->WidgetHandle()).font();
  ASSERT_TRUE(QFontInfo(used).family().startsWith("URW Gothic"))
      << QFontInfo(used).family().toStdString() << ": fonts-urw-base35 is not installed";
  // At 16 pixels, whatever the screen's resolution: 12 points at 96 pixels per inch.
  constexpr int kPixels = 16;
  for (const TColor ink : {clBlack, clWhite}) {
    Qt().PaintText(form_->WidgetHandle(), 150, 45, "#", {kPixels, ink}, clWhite);
  }

  // The same two paintings straight onto a white image, where nothing is redrawn.
  QFont font = used;
  font.setPixelSize(kPixels);
  const QFontMetrics metrics(font);
  const QRect box(150, 45, metrics.horizontalAdvance('#'), metrics.height());
  QImage painted(400, 200, QImage::Format_RGB32);
  painted.fill(Qt::white);
  {
    QPainter p(&painted);
    p.setFont(font);
    for (const QColor ink : {QColor(Qt::black), QColor(Qt::white)}) {
      p.fillRect(box, Qt::white);
      p.setPen(ink);
      p.drawText(box.left(), box.top() + metrics.ascent(), "#");
    }
  }
  const Pixels shown = Backend().Grab(Qt(), form_->WidgetHandle());
  int beside = 0;
  for (int y = 0; y < painted.height(); ++y) {
    for (int x = 0; x < painted.width(); ++x) {
      const QRgb c = painted.pixel(x, y);
      ASSERT_EQ(shown.At(x, y),
                (TColor{std::uint8_t(qRed(c)), std::uint8_t(qGreen(c)), std::uint8_t(qBlue(c))}))
          << x << "," << y;
      if (!box.contains(x, y) && c != QColor(Qt::white).rgb()) ++beside;
    }
  }
  EXPECT_GT(beside, 0) << "the font's ink does not leave its box: the test shows nothing";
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
