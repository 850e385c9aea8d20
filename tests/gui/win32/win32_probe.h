#pragma once

// The Win32 widget set's test seam: the native windows behind its handles and the counter
// its windows keep, for tests that look at what is on screen.

#include "gui/win32/win32_widgetset.h"

namespace gui {

class Win32WidgetSetProbe {
 public:
  static HWND Hwnd(WidgetSet& widgets, WindowHandle window) { return Win32(widgets).Hwnd(window); }
  static HWND Hwnd(WidgetSet& widgets, ControlHandle control) {
    return Win32(widgets).Hwnd(control);
  }
  // How often a font has been selected for painting on the window.
  static int FontSelections(WidgetSet& widgets, WindowHandle window) {
    return Win32(widgets).FontSelections(window);
  }

 private:
  static Win32WidgetSet& Win32(WidgetSet& widgets) {
    return dynamic_cast<Win32WidgetSet&>(widgets);
  }
};

}  // namespace gui
