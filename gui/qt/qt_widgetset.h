#pragma once

#include <QWidget>
#include <memory>
#include <vector>

#include "gui/widgetset.h"

class QApplication;

namespace gui {

namespace qt {
class FieldWindow;
}

// The Qt 6 widget set. Qt's own high-DPI scaling is off: the class library scales layouts
// itself, in device pixels, to the screen's N = logical DPI x device pixel ratio (Xft.dpi on
// X11; 96 x the output scale on Wayland, where Qt still lays out in logical pixels).
class QtWidgetSet : public WidgetSet {
 public:
  QtWidgetSet();
  ~QtWidgetSet() override;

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

  // The Qt widget behind a handle, for tests that look at what is on screen.
  QWidget* Widget(Handle h) const { return widgets_.at(h); }
  // A control's bounds in device pixels.
  TRect DeviceBounds(Handle control) const;
  // How often a font has been selected for painting on a window, for tests.
  int FontSelections(Handle window) const;
  // How many of the paintings since the window was last blanked it keeps.
  std::size_t KeptPaintings(Handle window) const;

 private:
  qt::FieldWindow& Window(Handle h) const;

  std::unique_ptr<QApplication> app_;
  std::vector<QWidget*> widgets_;  // indexed by handle
  std::vector<QWidget*> windows_;  // owned; each owns its controls
};

}  // namespace gui
