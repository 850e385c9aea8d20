#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "gui/widgetset.h"

namespace gui {

// A widget set with no display: it records every call and lets tests act as the user.
class RecordingWidgetSet : public WidgetSet {
 public:
  enum class Op {
    RefreshWindow,
    RefreshCanvas,
    PaintText,
    SetControlText,
    SetControlBounds,
    SetWindowCaption,
    ShowWindow,
    HideWindow,
    DeleteWindow,
    Quit,
    ReportError
  };

  // One call: the window or control it was for (the other stays empty), and what it passed.
  struct Call {
    Op op = Op::RefreshWindow;
    WindowHandle window{};
    ControlHandle control{};
    int x = 0;
    int y = 0;
    std::string text{};
    FontDesc font{};
    TColor brush{};
    TRect bounds{};
    std::optional<WindowHandle> owner{};  // a report's window
    friend bool operator==(const Call&, const Call&) = default;
  };

  struct Control {
    WindowHandle window{};
    ControlDesc desc;
    std::string text;  // what the control shows now
  };

  double ppi = 96;
  std::uint32_t tick = 0;  // what TickCount() says
  std::vector<Call> calls;
  // What exists, by handle, numbered from 0 as made; a deleted window leaves with its controls.
  std::map<WindowHandle, WindowDesc> windows;
  std::map<ControlHandle, Control> controls;

  // The user clicks a control (a button answers), types over an edit box, closes a window.
  void Click(ControlHandle control);
  void Type(ControlHandle control, std::string text);
  void Close(WindowHandle window);

  double ScreenPpi(int, int) override { return ppi; }
  std::uint32_t TickCount() override { return tick; }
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
  void Run() override {}
  void Quit() override;
  void ReportError(std::string_view message, std::optional<WindowHandle> owner) override;

 private:
  WindowDesc& Find(WindowHandle window);
  Control& Find(ControlHandle control);

  std::uint32_t windowsMade_ = 0;
  std::uint32_t controlsMade_ = 0;
};

}  // namespace gui
