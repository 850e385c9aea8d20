#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <memory>
#include <vector>

#include "gui/handle_table.h"
#include "gui/widgetset.h"

namespace gui {

// The native Win32 widget set: painting goes straight onto the window's device context.
class Win32WidgetSet : public WidgetSet {
 public:
  Win32WidgetSet();
  ~Win32WidgetSet() override;

  double ScreenPpi(int left, int top) override;
  std::uint32_t TickCount() override;
  WindowHandle NewWindow(const WindowDesc& desc) override;
  ControlHandle NewControl(WindowHandle window, const ControlDesc& desc) override;
  void ShowWindow(WindowHandle window) override;
  void HideWindow(WindowHandle window) override;
  void DeleteWindow(WindowHandle window) override;
  void SetWindowCaption(WindowHandle window, std::string_view caption) override;
  void SetControlText(ControlHandle control, std::string_view text) override;
  void SetControlBounds(ControlHandle control, const TRect& bounds) override;
  void PaintText(WindowHandle window, int x, int y, std::string_view text, const FontDesc& font,
                 TColor brush) override;
  void RefreshWindow(WindowHandle window) override;
  void RefreshCanvas(WindowHandle window) override;
  void Run() override;
  void Quit() override;
  void ReportError(std::string_view message, std::optional<WindowHandle> owner) override;

 private:
  friend class Win32WidgetSetProbe;  // tests look at the native windows behind the handles

  class Window;
  // What a control handle names: a control of a window, while the window lives.
  struct Control {
    const Window* window;
    HWND hwnd;
  };

  Window& Find(WindowHandle window) const { return *windows_[window]; }
  const Control& Find(ControlHandle control) const { return controls_[control]; }
  // For the test seam.
  HWND Hwnd(WindowHandle window) const;
  HWND Hwnd(ControlHandle control) const { return Find(control).hwnd; }

  HandleTable<WindowHandle, std::unique_ptr<Window>> windows_;
  HandleTable<ControlHandle, Control> controls_;  // gone with their window
};

}  // namespace gui
