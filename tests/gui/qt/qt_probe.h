#pragma once

// The Qt widget set's test seam: the widgets behind its handles, what its windows keep and
// the font they have selected, for tests and benchmarks that look at what is on screen.

#include <QWidget>
#include <cstdint>
#include <optional>

#include "gui/qt/qt_widgetset.h"
#include "gui/qt/window.h"

namespace gui {

class QtWidgetSetProbe {
 public:
  static qt::Window& Window(WidgetSet& widgets, WindowHandle window) {
    return Qt(widgets).Window(window);
  }
  static QWidget& Control(WidgetSet& widgets, ControlHandle control) {
    return Qt(widgets).Control(control);
  }
  // The font selected for painting on the window, named by how many were selected before it;
  // empty while none is. (Qt tells nothing of a font's creation: the window counts them.)
  static std::optional<std::uint64_t> SelectedFont(WidgetSet& widgets, WindowHandle window) {
    const qt::Window& w = Window(widgets, window);
    if (!w.selected_) return std::nullopt;
    return w.fontSelections_;
  }
  // The bytes of pixels the window keeps beside Qt's backing store.
  static qsizetype KeptBytes(WidgetSet& widgets, WindowHandle window) {
    const qt::Window& w = Window(widgets, window);
    qsizetype bytes = w.old_.sizeInBytes();
    for (const auto& patch : w.patches_) bytes += patch.pixels.sizeInBytes();
    return bytes;
  }
  // How many freed patch images the window keeps for reuse.
  static std::size_t Spares(WidgetSet& widgets, WindowHandle window) {
    return Window(widgets, window).spare_.size();
  }
  // A control's bounds in device pixels.
  static TRect DeviceBounds(WidgetSet& widgets, ControlHandle control) {
    const QWidget& widget = Control(widgets, control);
    const QRect r = static_cast<const qt::Window&>(*widget.window()).ToDevice(widget.geometry());
    return {r.x(), r.y(), r.width(), r.height()};
  }

 private:
  static QtWidgetSet& Qt(WidgetSet& widgets) { return dynamic_cast<QtWidgetSet&>(widgets); }
};

}  // namespace gui
