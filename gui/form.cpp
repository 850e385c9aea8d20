/*
 * Passes window requests to the widget set, doing without it until the form is built, and finds
 * components by name.
 */
#include "gui/form.h"

namespace gui {

void TForm::SetCaption(std::string_view caption) {
  caption_ = caption;
  if (widgets_ != nullptr) widgets_->SetWindowCaption(handle_, caption_);
}

void TForm::Refresh() {
  if (widgets_ != nullptr) widgets_->RefreshWindow(handle_);
}

std::uint32_t TForm::TickCount() const {
  return widgets_ != nullptr ? widgets_->TickCount() : 0;
}

void TForm::Show() {
  if (widgets_ != nullptr) widgets_->ShowWindow(handle_);
}

TComponent* TForm::FindComponent(std::string_view name) const {
  // Names are compared exactly, case included, and the first match wins.
  for (const auto& c : components_) {
    if (c->Name == name) return c.get();
  }
  return nullptr;
}

}  // namespace gui
