/*
 * Implements the widget-set interface on Qt widgets, which callers reach only through handles. Two
 * tables turn a handle into its widget: the window table owns the windows, while the control table
 * only points at widgets that belong to them. One QApplication is held beside the tables for as
 * long as the object lives.
 */
#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "gui/handle_table.h"
#include "gui/widgetset.h"

class QApplication;

namespace gui {

namespace qt {
class Window;
}

// The Qt 6 widget set, in device pixels: Qt's own high-DPI scaling is off.
class QtWidgetSet : public WidgetSet {
 public:
  QtWidgetSet();
  // Needs a body where QApplication and qt::Window are complete types, since unique_ptr cannot
  // delete a type that is only forward-declared.
  ~QtWidgetSet() override;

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
  friend class QtWidgetSetProbe;  // tests look at the widgets behind the handles

  // The stored pointer is dereferenced unchecked, so the handle must name a live window.
  qt::Window& Window(WindowHandle window) const { return *windows_[window]; }
  QWidget& Control(ControlHandle control) const { return *controls_[control]; }

  // Declared before the tables, so destroyed after them: widgets must not outlive the
  // QApplication.
  std::unique_ptr<QApplication> app_;
  HandleTable<WindowHandle, std::unique_ptr<qt::Window>> windows_;  // each owns its controls
  HandleTable<ControlHandle, QWidget*> controls_;                   // gone with their window
};

}  // namespace gui
