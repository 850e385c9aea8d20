/*
 * Keeps the grid of items and the counters as plain globals, and turns cells into pixels when
 * painting. Grid and screen are separate: clearing a cell paints nothing, and painting leaves the
 * grid alone.
 */
#include "game/field.h"

#include <algorithm>
#include <limits>

namespace game {

bool poz[kColumns][kRows] = {};
std::int32_t x = 0;
std::int32_t y = 0;
std::int32_t licznik = 0;
std::int32_t x2 = 0;
std::int32_t y2 = 0;

bool InGrid(std::int32_t column, std::int32_t row) {
  return column >= 0 && column < kColumns && row >= 0 && row < kRows;
}

bool ItemAt(std::int32_t column, std::int32_t row) {
  // The range test comes first, so poz is not indexed out of bounds.
  return InGrid(column, row) && poz[column][row];
}

void ClearCell(std::int32_t column, std::int32_t row) {
  if (InGrid(column, row)) poz[column][row] = false;
}

namespace {
// 15 × any 32-bit cell fits in 64 bits; the canvas clamps it to what a widget set draws.
int CellToPixel(std::int32_t cell) {
  // Cell 200,000,000 gives 3,000,000,000, which a 32-bit int cuts to 2,147,483,647.
  const std::int64_t pixel = std::int64_t{kCellPixels} * cell;
  return static_cast<int>(std::clamp<std::int64_t>(pixel, std::numeric_limits<int>::min(),
                                                   std::numeric_limits<int>::max()));
}
}  // namespace

void PaintCell(gui::TCanvas& canvas, gui::TColor color, std::int32_t column, std::int32_t row) {
  canvas.Font.Color = color;
  canvas.TextOut(CellToPixel(column), CellToPixel(row), kGlyph);
}

}  // namespace game
