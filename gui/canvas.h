#pragma once

#include <string_view>

#include "gui/types.h"

namespace gui {

class TFont {
 public:
  int Size = kDefaultFontPoints;  // points
  TColor Color = clBlack;
};

class TBrush {
 public:
  TColor Color = clWhite;
};

class TForm;

// A form's drawing surface: painting is immediate and lasts until the window repaints.
class TCanvas {
 public:
  explicit TCanvas(TForm& owner) : owner_(owner) {}
  TCanvas(const TCanvas&) = delete;
  TCanvas& operator=(const TCanvas&) = delete;

  TFont Font;
  TBrush Brush;

  // Paints `text` opaquely at (X, Y) in Font on Brush's colour, clamped to kMaxCoordinate.
  void TextOut(int X, int Y, std::string_view text);
  // Drops the selected drawing objects; the next paint selects font, brush and pen anew.
  void Refresh();

 private:
  TForm& owner_;
};

}  // namespace gui
