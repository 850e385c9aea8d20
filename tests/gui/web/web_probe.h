#pragma once

// The web widget set's test seam: the counter its windows keep, and the number the page's
// script keeps the set's windows and controls under.

#include "gui/web/web_widgetset.h"

namespace gui {

class WebWidgetSetProbe {
 public:
  // How often a font has been selected for painting on the window.
  static int FontSelections(WidgetSet& widgets, WindowHandle window) {
    return dynamic_cast<WebWidgetSet&>(widgets).FontSelections(window);
  }
  static std::uint32_t Number(WidgetSet& widgets) {
    return dynamic_cast<WebWidgetSet&>(widgets).set_;
  }
};

}  // namespace gui
