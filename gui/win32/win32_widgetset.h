#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <memory>
#include <vector>

#include "gui/widgetset.h"

namespace gui {

// The native Win32 widget set. Painting goes straight onto the window's own device context
// outside WM_PAINT, so what is painted is the platform's: immediate, unremembered, and kept
// off the controls by WS_CLIPCHILDREN.
class Win32WidgetSet : public WidgetSet {
 public:
  Win32WidgetSet();
  ~Win32WidgetSet() override;

  double ScreenPpi(int left, int top) override;
  std::uint32_t TickCount() override;
  Handle NewWindow(const WindowDesc& desc) override;
  Handle NewControl(Handle window, const ControlDesc& desc) override;
  void ShowWindow(Handle window) override;
  void SetControlText(Handle control, std::string_view text) override;
  void PaintText(Handle window, int x, int y, std::string_view text, const FontDesc& font,
                 TColor brush) override;
  void RefreshWindow(Handle window) override;
  void RefreshCanvas(Handle window) override;
  void Run() override;
  void ReportError(std::string_view message) override;

  // The native window behind a handle, for tests that look at the screen.
  HWND Hwnd(Handle h) const { return items_.at(h).hwnd; }
  // How often a font has been selected for painting on a window, for tests.
  int FontSelections(Handle window) const;

 private:
  class Window;
  // What a handle names: a top-level window or one of its controls.
  struct Item {
    Window* window;
    HWND hwnd;
  };

  std::vector<std::unique_ptr<Window>> windows_;  // the first is the main window
  std::vector<Item> items_;                       // indexed by handle
};

}  // namespace gui
