/*
 * Passes changes to a control on to its widget set; until it has one, bounds and captions are only
 * stored.
 */
#include "gui/controls.h"

#include <algorithm>

namespace gui {

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  bounds_ = {std::clamp(ALeft, -kMaxCoordinate, kMaxCoordinate),
             std::clamp(ATop, -kMaxCoordinate, kMaxCoordinate),
             std::clamp(AWidth, 0, kMaxCoordinate), std::clamp(AHeight, 0, kMaxCoordinate)};
  if (widgets_ != nullptr) widgets_->SetControlBounds(handle_, bounds_);
}

void TButton::SetCaption(std::string_view caption) {
  caption_ = caption;
  if (widgets_ != nullptr) widgets_->SetControlText(handle_, caption_);
}

void TButton::Click() {
  if (OnClick) OnClick(this);
}

void TEdit::SetText(std::string_view text) {
  // No copy is kept here, so text set before the form is built is lost.
  if (widgets_ != nullptr) widgets_->SetControlText(handle_, text);
}

}  // namespace gui
