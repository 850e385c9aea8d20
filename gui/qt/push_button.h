#pragma once

#include <QPushButton>

#include "gui/widgetset.h"

namespace gui::qt {

// A push button that reports its presses by handle; focused, Enter presses it as Space does,
// as on other desktops (outside a dialog, Qt's own button takes only Space).
class PushButton : public QPushButton {
 public:
  PushButton(const QString& text, QWidget* parent, ControlHandle handle, WidgetEvents* events);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void Report();

  ControlHandle handle_;
  WidgetEvents* events_;
};

}  // namespace gui::qt
