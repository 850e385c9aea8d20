// Runs the widget-set contract on the web widget set, in a real browser page (Chromium or
// WebKit, tests/gui/web/run_contract.py): what the page shows is the browser's screenshot,
// which the test driver takes when the suite asks for it. The suite waits for the driver
// through Asyncify: the page stays live meanwhile, and paints.
#include <emscripten.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/gui/web/web_probe.h"
#include "tests/gui/widgetset_contract.h"
#include "tests/support/form1_bounds.h"

// The page's side, in contract.js.
extern "C" {
void JsSetUpBridge();
void JsAsk(const char* kind, int width, int height);
std::uint8_t* JsShotPixels(int* width, int* height);
void JsSettle();
void JsGeometry(std::uint32_t set, std::uint32_t control, int* bounds);
char* JsText(std::uint32_t set, std::uint32_t control);
int JsPaintedPixels(std::uint32_t set, std::uint32_t window, int left, int top, int width,
                    int height);
void JsClick(std::uint32_t set, std::uint32_t control);
char* JsTitle();
int JsFillsTheViewport(std::uint32_t set, std::uint32_t window);
void JsWatchForMessageBox();
char* JsMessageBoxText();
double JsPageClock();
void JsDone(int result);
}

namespace gui::contract {
namespace {

std::string Taken(char* text) {
  std::string s = text != nullptr ? text : "";
  std::free(text);
  return s;
}

class WebBackend : public ContractBackend {
 public:
  std::unique_ptr<WidgetSet> Create() override { return std::make_unique<WebWidgetSet>(); }

  void Settle(WidgetSet&) override {
    JsSettle();
    if (boxText_ != nullptr) {
      if (char* text = JsMessageBoxText()) {
        *boxText_ = Taken(text);
        boxText_ = nullptr;
      }
    }
  }

  Pixels Grab(WidgetSet&, WindowHandle) override {
    JsAsk("shot", 0, 0);
    int width = 0;
    int height = 0;
    std::uint8_t* rgba = JsShotPixels(&width, &height);
    Pixels p{width, height, {}};
    p.data.reserve(static_cast<std::size_t>(width) * height);
    for (int i = 0; i < width * height; ++i) {
      p.data.push_back({rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]});
    }
    std::free(rgba);
    return p;
  }

  TRect Geometry(WidgetSet& w, ControlHandle control) override {
    int b[4] = {};
    JsGeometry(WebWidgetSetProbe::Number(w), static_cast<std::uint32_t>(control), b);
    return {b[0], b[1], b[2], b[3]};
  }

  std::string Title(WidgetSet&, WindowHandle) override { return Taken(JsTitle()); }

  std::string Text(WidgetSet& w, ControlHandle control) override {
    return Taken(JsText(WebWidgetSetProbe::Number(w), static_cast<std::uint32_t>(control)));
  }

  // The page is the maximised window: it fills the viewport.
  bool Maximized(WidgetSet& w, WindowHandle window) override {
    return JsFillsTheViewport(WebWidgetSetProbe::Number(w), static_cast<std::uint32_t>(window)) !=
           0;
  }

  // Restored, the window is the stored size: the viewport is made so, in CSS pixels.
  void Restore(WidgetSet& w, WindowHandle) override {
    const double ratio = w.ScreenPpi(0, 0) / kDesignPpi;
    const TRect stored = tests::Form1Bounds(static_cast<int>(w.ScreenPpi(0, 0))).at("Form1");
    JsAsk("size", static_cast<int>(stored.width / ratio), static_cast<int>(stored.height / ratio));
  }
  void Maximize(WidgetSet&, WindowHandle) override { JsAsk("size", 0, 0); }

  void CloseNextMessageBox(std::string& text) override {
    boxText_ = &text;
    JsWatchForMessageBox();
  }

  std::optional<std::uint64_t> SelectedFont(WidgetSet& w, WindowHandle window) override {
    return WebWidgetSetProbe::SelectedFont(w, window);
  }

  std::optional<std::uint64_t> StatedSinceStartMs() override {
    return static_cast<std::uint64_t>(JsPageClock());
  }

 private:
  std::string* boxText_ = nullptr;
};

// A second widget set in the same page keeps its own windows and controls under its own
// handles: its first control is made, clicking it reaches its listener and not the first
// set's, and the first set's handles stay its own.
TEST(WebWidgetSets, TwoInOnePageKeepTheirHandlesApart) {
  struct Clicks : WidgetEvents {
    std::vector<ControlHandle> clicked;
    void Clicked(ControlHandle button) override { clicked.push_back(button); }
    void CloseRequested(WindowHandle) override {}
  };
  WebBackend backend;
  auto first = backend.Create();
  auto second = backend.Create();
  Clicks firstClicks;
  Clicks secondClicks;
  first->SetEvents(&firstClicks);
  second->SetEvents(&secondClicks);
  const WindowHandle a = first->NewWindow({.caption = "a", .bounds = {0, 0, 400, 300}});
  const ControlHandle aButton =
      first->NewControl(a, {.kind = ControlKind::Button, .bounds = {10, 10, 75, 25}, .text = "a"});
  first->NewControl(a, {.kind = ControlKind::Button, .bounds = {10, 50, 75, 25}, .text = "a2"});
  const WindowHandle b = second->NewWindow({.caption = "b", .bounds = {0, 0, 400, 300}});
  const ControlHandle bButton =
      second->NewControl(b, {.kind = ControlKind::Button, .bounds = {10, 10, 75, 25}, .text = "b"});
  EXPECT_EQ(backend.Text(*second, bButton), "b");
  EXPECT_EQ(backend.Text(*first, aButton), "a");
  JsClick(WebWidgetSetProbe::Number(*second), static_cast<std::uint32_t>(bButton));
  EXPECT_EQ(secondClicks.clicked, std::vector<ControlHandle>{bButton});
  EXPECT_TRUE(firstClicks.clicked.empty());
  JsClick(WebWidgetSetProbe::Number(*first), static_cast<std::uint32_t>(aButton));
  EXPECT_EQ(firstClicks.clicked, std::vector<ControlHandle>{aButton});
  EXPECT_THROW(second->SetControlText(ControlHandle{1}, "x"), UnknownHandle);
  // Gone with its set, the second set's window leaves the first's as it was.
  second.reset();
  EXPECT_EQ(backend.Text(*first, aButton), "a");
}

// Nothing is painted on the canvas under a control, also where two controls overlap (the
// screen may not show it: a button's face hides the canvas but at its rounded corners).
TEST(WebCanvas, NothingPaintedUnderOverlappingControls) {
  WebBackend backend;
  auto widgets = backend.Create();
  const WindowHandle window =
      widgets->NewWindow({.caption = "overlap", .bounds = {0, 0, 400, 300}});
  widgets->NewControl(window, {.kind = ControlKind::Button, .bounds = {100, 100, 90, 40}});
  widgets->NewControl(window, {.kind = ControlKind::Button, .bounds = {150, 120, 90, 40}});
  widgets->ShowWindow(window);
  const std::string spaces(60, ' ');
  for (int y = 80; y <= 170; y += 5) {
    widgets->PaintText(window, 80, y, spaces, {16, clBlue}, TColor{255, 0, 0});
  }
  EXPECT_EQ(JsPaintedPixels(WebWidgetSetProbe::Number(*widgets), 0, 100, 100, 90, 40), 0);
  EXPECT_EQ(JsPaintedPixels(WebWidgetSetProbe::Number(*widgets), 0, 150, 120, 90, 40), 0);
  EXPECT_GT(JsPaintedPixels(WebWidgetSetProbe::Number(*widgets), 0, 80, 80, 20, 20), 0);
}

// At every viewport size, also where the ratio makes it a fraction of a device pixel, the
// canvas has one pixel per device pixel of what it covers, and is not resampled: a glyph
// painted once shows the same pixels at eight consecutive sizes as at the first.
TEST(WebCanvas, OnePixelPerDevicePixelAtEveryViewportSize) {
  WebBackend backend;
  auto widgets = backend.Create();
  const double ratio = widgets->ScreenPpi(0, 0) / kDesignPpi;
  const WindowHandle window =
      widgets->NewWindow({"Crisp", {0, 0, 800, 600}, clWhite, WindowState::Maximized, 12});
  widgets->ShowWindow(window);
  backend.Settle(*widgets);
  // Far from the canvas's origin, where a stretch of a pixel in a thousand moves it most,
  // and inside the smallest viewport below (1000 x 700 CSS pixels).
  const int x = static_cast<int>(900 * ratio);
  const int y = static_cast<int>(620 * ratio);
  const int size = static_cast<int>(30 * ratio);
  widgets->PaintText(window, x, y, "#", {size, clBlack}, clWhite);
  backend.Settle(*widgets);
  const auto region = [&](const Pixels& shot) {
    std::vector<TColor> out;
    for (int row = y - 8; row < y + 2 * size; ++row) {
      for (int column = x - 8; column < x + 2 * size; ++column) {
        out.push_back(shot.At(column, row));
      }
    }
    return out;
  };
  // Once the glyph shows.
  const auto inked = [](const std::vector<TColor>& pixels) {
    return std::find(pixels.begin(), pixels.end(), clBlack) != pixels.end();
  };
  Pixels first = backend.Grab(*widgets, window);
  for (int frame = 0; !inked(region(first)) && frame < 600; ++frame) {
    backend.Settle(*widgets);
    first = backend.Grab(*widgets, window);
  }
  const auto painted = region(first);
  ASSERT_TRUE(inked(painted)) << "the glyph did not show";
  int width = first.width;
  for (int step = 0; step < 8; ++step) {
    JsAsk("size", 1000 + step, 700 + step);
    Pixels shot = backend.Grab(*widgets, window);
    for (int frame = 0; shot.width == width && frame < 600; ++frame) {
      backend.Settle(*widgets);
      shot = backend.Grab(*widgets, window);
    }
    ASSERT_NE(shot.width, width) << "the viewport did not change at step " << step;
    width = shot.width;
    EXPECT_TRUE(region(shot) == painted)
        << "the glyph is resampled at a viewport of " << 1000 + step << " x " << 700 + step
        << " CSS pixels (" << shot.width << " x " << shot.height << " device pixels)";
  }
  JsAsk("size", 0, 0);
  widgets->DeleteWindow(window);
}

}  // namespace

ContractBackend& Backend() {
  static WebBackend backend;
  return backend;
}

}  // namespace gui::contract

int main(int argc, char** argv) {
  JsSetUpBridge();
  testing::InitGoogleTest(&argc, argv);
  JsDone(RUN_ALL_TESTS());
  return 0;
}
