#pragma once

// The Qt widget set's test seam: the widgets behind its handles and the counters its
// windows keep, for tests and benchmarks that look at what is on screen.

#include <QWidget>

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
  // How often a font has been selected for painting on the window.
  static int FontSelections(WidgetSet& widgets, WindowHandle window) {
    return Window(widgets, window).fontSelections_;
  }
  // How many of the paintings since the window was last blanked it keeps.
  static std::size_t KeptPaintings(WidgetSet& widgets, WindowHandle window) {
    return Window(widgets, window).record_.Size();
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
