#pragma once

#include <cstdint>
#include <string_view>

#include "gui/canvas.h"

namespace game {

inline constexpr int kColumns = 81;
inline constexpr int kRows = 26;
inline constexpr int kCellPixels = 15;  // raw pixels: cells do not follow the screen's DPI
inline constexpr std::string_view kGlyph = "#";

// The field state for the whole run: poz[column][row] is true where an item still lies.
extern bool poz[kColumns][kRows];
extern std::int32_t x;        // marker's column
extern std::int32_t y;        // marker's row
extern std::int32_t licznik;  // items collected since the program started
extern std::int32_t x2;       // cell of the item being placed while a game starts
extern std::int32_t y2;

bool InGrid(std::int32_t column, std::int32_t row);
// False for cells outside the grid.
bool ItemAt(std::int32_t column, std::int32_t row);
// Does nothing for cells outside the grid.
void ClearCell(std::int32_t column, std::int32_t row);

// Paints the glyph in `color` at pixel (15·column, 15·row), for any cell, in the grid or not.
void PaintCell(gui::TCanvas& canvas, gui::TColor color, std::int32_t column, std::int32_t row);

}  // namespace game
