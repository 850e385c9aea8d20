#pragma once

// The Win32 widget set's test seam: the native windows behind its handles and the font
// selected into their device contexts, for tests that look at what is on screen.

#include <cstdint>
#include <optional>

#include "gui/win32/win32_widgetset.h"

namespace gui {

class Win32WidgetSetProbe {
 public:
  static HWND Hwnd(WidgetSet& widgets, WindowHandle window) { return Win32(widgets).Hwnd(window); }
  static HWND Hwnd(WidgetSet& widgets, ControlHandle control) {
    return Win32(widgets).Hwnd(control);
  }
  // The font selected into the window's own device context, by its handle; empty while the
  // system's font is.
  static std::optional<std::uint64_t> SelectedFont(WidgetSet& widgets, WindowHandle window) {
    HWND hwnd = Hwnd(widgets, window);
    HDC dc = GetDC(hwnd);
    HGDIOBJ font = GetCurrentObject(dc, OBJ_FONT);
    ReleaseDC(hwnd, dc);
    if (font == GetStockObject(SYSTEM_FONT)) return std::nullopt;
    return reinterpret_cast<std::uintptr_t>(font);
  }

 private:
  static Win32WidgetSet& Win32(WidgetSet& widgets) {
    return dynamic_cast<Win32WidgetSet&>(widgets);
  }
};

}  // namespace gui
