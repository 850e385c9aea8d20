#pragma once

#include <cstdint>
#include <vector>

#include "gui/handle_table.h"
#include "gui/widgetset.h"

namespace gui {

// The web widget set: a window is the page's <main>, a canvas under the browser's controls.
class WebWidgetSet : public WidgetSet {
 public:
  WebWidgetSet();
  ~WebWidgetSet() override;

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
  // Hands control to the browser's event loop: it does not return.
  void Run() override;
  // A page cannot end its own program; closing its tab does.
  void Quit() override {}
  void ReportError(std::string_view message, std::optional<WindowHandle> owner) override;

  // A button of this set pressed in the page, as the page's script reports it.
  void Clicked(ControlHandle control);

 private:
  friend class WebWidgetSetProbe;  // tests read the set's number

  // Throw UnknownHandle when the handle names nothing.
  void Check(WindowHandle window) const { (void)windows_[window]; }
  void Check(ControlHandle control) const { (void)controls_[control]; }

  // The number the page's script keeps this set's windows and controls under.
  std::uint32_t set_;
  // What exists.
  HandleTable<WindowHandle, bool> windows_;
  HandleTable<ControlHandle, WindowHandle> controls_;  // each control's window
};

}  // namespace gui
