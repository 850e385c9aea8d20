#pragma once

#include "gui/layout.h"

namespace gui {

// The pixels per inch to scale to: an unknown (NaN), zero or negative report counts as 96.
double EffectivePpi(double reported);

// value × ppi ÷ 96, rounded to nearest with halves to even, within ±kMaxCoordinate; a ppi
// that EffectivePpi does not take counts as 96.
int ScaleValue(int value, double ppi);

// Pixel height of a font of `points` points at `ppi`: at least 1, at most kMaxCoordinate.
int FontPixels(int points, double ppi);

// Height an edit box gives itself for its font: its frame and margins plus the font's pixels.
int EditHeightForFont(int fontPixels);

// The layout scaled from 96 to `ppi`: window size and control bounds are multiplied, the
// window's Left/Top stay, and edit boxes take their height from the font at `ppi`.
FormLayout ScaleLayout(const FormLayout& layout, double ppi);

}  // namespace gui
