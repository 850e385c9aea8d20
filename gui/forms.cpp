/*
 * Connects controls, canvas and form to the widget set that shows them. Each holds or reaches a
 * widget set pointer that is null until the form's window is created, and a call made before then
 * changes stored values at most. Pixel positions and sizes are clamped before they are passed on.
 */
#include "gui/forms.h"

#include <algorithm>

#include "gui/scaling.h"

namespace gui {

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Positions may be negative, sizes may not: a width of -5 becomes 0.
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
  // With no handler bound, a press does nothing.
  if (OnClick) OnClick(this);
}

void TEdit::SetText(std::string_view text) {
  // The text goes straight to the widget set, with no copy kept here.
  if (widgets_ != nullptr) widgets_->SetControlText(handle_, text);
}

void TForm::SetCaption(std::string_view caption) {
  caption_ = caption;
  if (widgets_ != nullptr) widgets_->SetWindowCaption(handle_, caption_);
}

void TCanvas::TextOut(int X, int Y, std::string_view text) {
  if (owner_.widgets_ == nullptr) return;
  const FontDesc font{FontPixels(Font.Size, owner_.PixelsPerInch()), Font.Color};
  owner_.widgets_->PaintText(owner_.handle_, std::clamp(X, -kMaxCoordinate, kMaxCoordinate),
                             std::clamp(Y, -kMaxCoordinate, kMaxCoordinate), text, font,
                             Brush.Color);
}

void TCanvas::Refresh() {
  if (owner_.widgets_ != nullptr) owner_.widgets_->RefreshCanvas(owner_.handle_);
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
  // A linear search by exact name; the first match wins.
  for (const auto& c : components_) {
    if (c->Name == name) return c.get();
  }
  return nullptr;
}

}  // namespace gui
