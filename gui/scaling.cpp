#include "gui/scaling.h"

#include <algorithm>
#include <cmath>

namespace gui {

namespace {

// An edit box of the default 9-point font (12 pixels at 96) is 23 pixels tall.
constexpr int kEditFrame = 23 - 12;

// Rounds to nearest, halves to even, saturating at the coordinates the class library holds.
int Saturated(double value) {
  const double limit = kMaxCoordinate;
  return static_cast<int>(std::lrint(std::clamp(value, -limit, limit)));
}

}  // namespace

double EffectivePpi(double reported) {
  return std::isfinite(reported) && reported > 0 ? reported : kDesignPpi;
}

int ScaleValue(int value, double ppi) {
  return Saturated(value * EffectivePpi(ppi) / kDesignPpi);
}

int FontPixels(int points, double ppi) {
  return std::max(1, Saturated(points * EffectivePpi(ppi) / 72.0));
}

int EditHeightForFont(int fontPixels) {
  return std::min(kEditFrame + fontPixels, kMaxCoordinate);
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
