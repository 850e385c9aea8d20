#pragma once

// The web widget set's test seam: the counter its windows keep.

#include "gui/web/web_widgetset.h"

namespace gui {

class WebWidgetSetProbe {
 public:
  // How often a font has been selected for painting on the window.
  static int FontSelections(WidgetSet& widgets, WindowHandle window) {
    return dynamic_cast<WebWidgetSet&>(widgets).FontSelections(window);
  }
};

}  // namespace gui
