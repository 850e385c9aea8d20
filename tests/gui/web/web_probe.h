#pragma once

// The web widget set's test seam: the number the page's script keeps the set's windows and
// controls under, and the font a window's canvas has selected.

#include <cstdint>
#include <optional>

#include "gui/web/web_widgetset.h"

namespace gui {

// How often the window's canvas has been given a font (contract.js); -1 while it has none.
extern "C" int JsCanvasFontsSet(std::uint32_t set, std::uint32_t window);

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
