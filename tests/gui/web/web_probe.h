#pragma once

// The web widget set's test seam: the number the page's script keeps the set's windows and
// controls under, and the font a window's canvas has selected.

#include <emscripten.h>

#include <cstdint>
#include <optional>

#include "gui/web/web_widgetset.h"

namespace gui {

// How often the window's canvas has been given a font since this was first asked, counted by
// the canvas itself: its `font` property, wrapped here; -1 while the window has no font
// selected for painting. In JavaScript, which clang-format would mangle.
// clang-format off
EM_JS(int, JsCanvasFontsSet, (std::uint32_t set, std::uint32_t window), {
  const w = Module.gc.window(set, window);
  const ctx = w.ctx;
  if (!ctx.fontsSet) {
    const font = Object.getOwnPropertyDescriptor(CanvasRenderingContext2D.prototype, 'font');
    let count = 0;
    Object.defineProperty(ctx, 'font', {
      get() { return font.get.call(this); },
      set(value) { count++; font.set.call(this, value); },
    });
    ctx.fontsSet = () => count;
  }
  return w.font ? ctx.fontsSet() : -1;
});
// clang-format on

class WebWidgetSetProbe {
 public:
  // The font selected for painting on the window, named by how often the canvas was given
  // one; empty while none is selected.
  static std::optional<std::uint64_t> SelectedFont(WidgetSet& widgets, WindowHandle window) {
    const int set = JsCanvasFontsSet(Number(widgets), static_cast<std::uint32_t>(window));
    if (set < 0) return std::nullopt;
    return static_cast<std::uint64_t>(set);
  }
  static std::uint32_t Number(WidgetSet& widgets) {
    return dynamic_cast<WebWidgetSet&>(widgets).set_;
  }
};

}  // namespace gui
