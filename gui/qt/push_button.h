#pragma once

#include <QPushButton>

#include "gui/widgetset.h"

namespace gui::qt {

// A push button that reports its presses by handle; Enter presses it too, as Space does.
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
