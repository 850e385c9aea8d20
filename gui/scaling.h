#pragma once

#include "gui/layout.h"

namespace gui {

// The pixels per inch to scale to: an unknown (NaN), zero or negative report counts as 96.
double EffectivePpi(double reported);

// value × ppi ÷ 96, rounded half to even, within ±kMaxCoordinate.
int ScaleValue(int value, double ppi);

// Pixel height of a font of `points` points at `ppi`: at least 1, at most kMaxCoordinate.
int FontPixels(int points, double ppi);

// Height an edit box gives itself for its font: its frame and margins plus the font's pixels.
int EditHeightForFont(int fontPixels);

// The layout scaled from 96 to `ppi`; the window's Left/Top stay, edit boxes fit their font.
FormLayout ScaleLayout(const FormLayout& layout, double ppi);

}  // namespace gui
