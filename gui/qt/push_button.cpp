/*
 * Routes every press, by mouse or key, through Qt's clicked signal to one Clicked call carrying
 * the button's handle.
 */
#include "gui/qt/push_button.h"

#include <QKeyEvent>

namespace gui::qt {

PushButton::PushButton(const QString& text, QWidget* parent, ControlHandle handle,
                       WidgetEvents* events)
    : QPushButton(text, parent), handle_(handle), events_(events) {
  connect(this, &QPushButton::clicked, this, &PushButton::Report);
}

void PushButton::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
    // click() emits clicked, so Report runs before this returns; a disabled button does nothing.
    click();
    return;
  }
  QPushButton::keyPressEvent(e);
}

void PushButton::Report() {
  // Without an events object, presses are dropped.
  if (events_ != nullptr) events_->Clicked(handle_);
}

}  // namespace gui::qt
