// Runs the widget-set contract on the web widget set, in a real browser page (Chromium or
// WebKit, tests/gui/web/run_contract.py): what the page shows is the browser's screenshot,
// which the test driver takes when the suite asks for it. The suite waits for the driver
// through Asyncify: the page stays live meanwhile, and paints.
#include <emscripten.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/gui/web/web_probe.h"
#include "tests/gui/widgetset_contract.h"
#include "tests/support/form1_bounds.h"

namespace gui::contract {
namespace {

// The driver's side of the page, in JavaScript (which clang-format would mangle): a request
// it serves, and what the suite prints.
// clang-format off
EM_JS(void, JsSetUpBridge, (), {
  const t = Module.test = {output: [], request: null, done: null, boxText: null};
  for (const name of ["log", "error"]) {
    const original = console[name].bind(console);
    console[name] = (text) => { t.output.push(String(text)); original(text); };
  }
  // Reads and closes the page's error message once it shows.
  setInterval(() => {
    const dialog = document.getElementById("gridcollect-error");
    if (t.watchBox && dialog && dialog.open) {
      t.boxText = dialog.querySelector("p").textContent;
      t.watchBox = false;
      dialog.close();
    }
  }, 10);
});

EM_ASYNC_JS(void, JsAsk, (const char* kind, int width, int height), {
  const t = Module.test;
  const request = {kind: UTF8ToString(kind)};
  if (width > 0) request.size = [width, height];
  await new Promise((resolve) => {
    t.answer = (answer) => { t.request = null; t.answered = answer; resolve(); };
    t.request = request;
  });
});

// The screenshot the driver gave (a PNG, base64), decoded into malloc'ed RGBA pixels.
EM_ASYNC_JS(std::uint8_t*, JsShotPixels, (int* width, int* height), {
  const image = new Image();
  image.src = "data:image/png;base64," + Module.test.answered;
  await image.decode();
  const canvas = document.createElement("canvas");
  canvas.width = image.naturalWidth;
  canvas.height = image.naturalHeight;
  const ctx = canvas.getContext("2d");
  ctx.drawImage(image, 0, 0);
  const rgba = ctx.getImageData(0, 0, canvas.width, canvas.height).data;
  const pixels = _malloc(rgba.length);
  HEAPU8.set(rgba, pixels);
  HEAP32[width >> 2] = canvas.width;
  HEAP32[height >> 2] = canvas.height;
  return pixels;
});

EM_ASYNC_JS(void, JsSettle, (), {
  for (let i = 0; i < 2; ++i) await new Promise((resolve) => requestAnimationFrame(resolve));
  await new Promise((resolve) => setTimeout(resolve, 10));
});

// Client pixels of a control: its box on the page, in device pixels.
EM_JS(void, JsGeometry, (std::uint32_t control, int* bounds), {
  const r = Module.gc.controls[control].element.getBoundingClientRect();
  const dpr = window.devicePixelRatio || 1;
  [r.left, r.top, r.width, r.height].forEach((v, i) => {
    HEAP32[(bounds >> 2) + i] = Math.round(v * dpr);
  });
});

EM_JS(char*, JsText, (std::uint32_t control), {
  const e = Module.gc.controls[control].element;
  return allocateUTF8(e.tagName === "INPUT" ? e.value : e.textContent);
});

EM_JS(char*, JsTitle, (), { return allocateUTF8(document.title); });

EM_JS(int, JsFillsTheViewport, (std::uint32_t window), {
  const r = Module.gc.windows[window].main.getBoundingClientRect();
  return r.left === 0 && r.top === 0 && r.width === innerWidth && r.height === innerHeight;
});

EM_JS(void, JsWatchForMessageBox, (), {
  Module.test.boxText = null;
  Module.test.watchBox = true;
});

EM_JS(char*, JsMessageBoxText, (), {
  return Module.test.boxText === null ? 0 : allocateUTF8(Module.test.boxText);
});

EM_JS(double, JsPageClock, (), { return performance.now(); });

EM_JS(void, JsDone, (int result), { Module.test.done = result; });
// clang-format on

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

  TRect Geometry(WidgetSet&, ControlHandle control) override {
    int b[4] = {};
    JsGeometry(static_cast<std::uint32_t>(control), b);
    return {b[0], b[1], b[2], b[3]};
  }

  std::string Title(WidgetSet&, WindowHandle) override { return Taken(JsTitle()); }

  std::string Text(WidgetSet&, ControlHandle control) override {
    return Taken(JsText(static_cast<std::uint32_t>(control)));
  }

  // The page is the maximised window: it fills the viewport.
  bool Maximized(WidgetSet&, WindowHandle window) override {
    return JsFillsTheViewport(static_cast<std::uint32_t>(window)) != 0;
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

  int FontSelections(WidgetSet& w, WindowHandle window) override {
    return WebWidgetSetProbe::FontSelections(w, window);
  }

  std::uint64_t UptimeMs() override { return static_cast<std::uint64_t>(JsPageClock()); }

 private:
  std::string* boxText_ = nullptr;
};

}  // namespace

ContractBackend& Backend() {
  static WebBackend backend;
  return backend;
}

}  // namespace gui::contract

int main(int argc, char** argv) {
  gui::contract::JsSetUpBridge();
  testing::InitGoogleTest(&argc, argv);
  gui::contract::JsDone(RUN_ALL_TESTS());
  return 0;
}
