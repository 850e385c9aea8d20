#include "gui/scaling.h"

#include <cmath>

namespace gui {

namespace {
// An edit box of the default 9-point font (12 pixels at 96) is 23 pixels tall.
constexpr int kEditFrame = 23 - 12;
}  // namespace

double EffectivePpi(double reported) {
  return std::isfinite(reported) && reported > 0 ? reported : kDesignPpi;
}

int ScaleValue(int value, double ppi) {
  return static_cast<int>(std::lrint(value * ppi / kDesignPpi));
}

int FontPixels(int points, double ppi) {
  return static_cast<int>(std::lrint(points * ppi / 72.0));
}

int EditHeightForFont(int fontPixels) {
  return kEditFrame + fontPixels;
}

FormLayout ScaleLayout(const FormLayout& layout, double ppi) {
  FormLayout out = layout;
  out.bounds.width = ScaleValue(layout.bounds.width, ppi);
  out.bounds.height = ScaleValue(layout.bounds.height, ppi);
  out.clientWidth = ScaleValue(layout.clientWidth, ppi);
  out.clientHeight = ScaleValue(layout.clientHeight, ppi);
  for (ControlLayout& c : out.controls) {
    c.bounds = {ScaleValue(c.bounds.left, ppi), ScaleValue(c.bounds.top, ppi),
                ScaleValue(c.bounds.width, ppi), ScaleValue(c.bounds.height, ppi)};
    if (c.kind == ControlKind::Edit) {
      c.bounds.height = EditHeightForFont(FontPixels(kDefaultFontPoints, ppi));
    }
  }
  return out;
}

}  // namespace gui
