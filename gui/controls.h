#pragma once

#include <string>
#include <string_view>

#include "gui/object.h"
#include "gui/types.h"
#include "gui/widgetset.h"

namespace gui {

// A control of a form: its bounds may change; its tab order and accessible name may not.
class TControl : public TComponent {
 public:
  const TRect& BoundsRect() const { return bounds_; }
  // Moves and sizes the control on screen (client pixels).
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  int TabOrder() const { return tabOrder_; }
  // What assistive tools call it; empty: its caption.
  const std::string& AccessibleName() const { return accessibleName_; }
  ControlHandle WidgetHandle() const { return handle_; }

 protected:
  friend class TApplication;
  WidgetSet* widgets_ = nullptr;
  ControlHandle handle_{};
  TRect bounds_;
  int tabOrder_ = 0;
  std::string accessibleName_;
};

class TButton : public TControl {
 public:
  const std::string& Caption() const { return caption_; }
  // Shows `caption` on the button.
  void SetCaption(std::string_view caption);
  TNotifyEvent OnClick;

  // What a press does: runs OnClick with the button as the sender.
  void Click();

 private:
  friend class TApplication;
  std::string caption_;
};

// Single-line edit box. The user may type into it; the program only sets its text.
class TEdit : public TControl {
 public:
  void SetText(std::string_view text);
};

}  // namespace gui
