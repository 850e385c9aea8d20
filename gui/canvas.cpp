/*
 * Passes painting on to the owning form's widget set and does nothing until the form has one.
 */
#include "gui/canvas.h"

#include <algorithm>

#include "gui/form.h"
#include "gui/scaling.h"

namespace gui {

void TCanvas::TextOut(int X, int Y, std::string_view text) {
  if (owner_.widgets_ == nullptr) return;
  // The font size is converted on each call, so a changed Font takes effect at the next paint.
  const FontDesc font{FontPixels(Font.Size, owner_.PixelsPerInch()), Font.Color};
  owner_.widgets_->PaintText(owner_.handle_, std::clamp(X, -kMaxCoordinate, kMaxCoordinate),
                             std::clamp(Y, -kMaxCoordinate, kMaxCoordinate), text, font,
                             Brush.Color);
}

void TCanvas::Refresh() {
  if (owner_.widgets_ != nullptr) owner_.widgets_->RefreshCanvas(owner_.handle_);
}

}  // namespace gui
