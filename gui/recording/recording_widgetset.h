#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "gui/application.h"
#include "gui/widgetset.h"

namespace gui {

// A widget set with no display: it records every call made on it, in order, so tests can
// check what would have been painted and shown, and lets tests click and type.
class RecordingWidgetSet : public WidgetSet {
 public:
  enum class Op {
    RefreshWindow,
    RefreshCanvas,
    PaintText,
    SetControlText,
    ShowWindow,
    ReportError
  };

  struct Call {
    Op op = Op::RefreshWindow;
    Handle handle = 0;
    int x = 0;
    int y = 0;
    std::string text{};
    FontDesc font{};
    TColor brush{};
    friend bool operator==(const Call&, const Call&) = default;
  };

  struct Control {
    Handle window = 0;
    ControlDesc desc;
    std::string text;  // what the control shows now
  };

  double ppi = 96;
  std::uint32_t tick = 0;
  std::vector<Call> calls;
  std::vector<WindowDesc> windows;  // indexed by window handle
  std::map<Handle, Control> controls;

  // Starts `app` on a new recording widget set at `ppi` and returns the set, which the
  // application owns from then on.
  static RecordingWidgetSet& StartOn(TApplication& app, double ppi = 96);

  // The user clicks a control (only a button answers) / types over an edit box's text.
  void Click(Handle control);
  void Type(Handle control, std::string text);

  double ScreenPpi(int, int) override { return ppi; }
  std::uint32_t TickCount() override { return tick; }
  Handle NewWindow(const WindowDesc& desc) override;
  Handle NewControl(Handle window, const ControlDesc& desc) override;
  void ShowWindow(Handle window) override;
  void SetControlText(Handle control, std::string_view text) override;
  void PaintText(Handle window, int x, int y, std::string_view text, const FontDesc& font,
                 TColor brush) override;
  void RefreshWindow(Handle window) override;
  void RefreshCanvas(Handle window) override;
  void Run() override {}
  void ReportError(std::string_view message) override;

 private:
  Handle next_ = 0;
};

}  // namespace gui
