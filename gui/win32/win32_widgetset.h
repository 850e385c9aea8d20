#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <functional>
#include <map>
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
  HWND Hwnd(Handle h) const { return entries_.at(h).hwnd; }
  // How often a font has been selected for painting on a window, for tests.
  int FontSelections(Handle window) const { return entries_.at(window).fontSelections; }

 private:
  struct Entry {
    HWND hwnd = nullptr;
    HWND window = nullptr;  // the top-level window of a control; itself for a window
    int tabOrder = 0;
    std::function<void()> onClick;
    WindowState state = WindowState::Normal;
    HFONT controlFont = nullptr;  // windows: the font their controls use
    HFONT canvasFont = nullptr;   // windows: selected into their own DC for painting
    int canvasFontPixels = 0;
    int fontSelections = 0;
    HBRUSH background = nullptr;
    HWND focus = nullptr;  // windows: the control that had the focus when it was deactivated
  };

  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  Entry& WindowEntry(Handle h);
  void DropCanvasObjects(Entry& window);

  std::vector<Entry> entries_;
  std::map<HWND, Handle> byHwnd_;
  HWND main_ = nullptr;
};

}  // namespace gui
