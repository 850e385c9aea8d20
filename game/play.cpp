/*
 * Plays the game on the field's shared globals, painting each change at once. StartGame resets the
 * grid and marker and scatters items; Step then moves the marker and updates the tally.
 */
#include "game/play.h"

#include <random>
#include <string>

#include "game/field.h"

namespace game {

void StartGame(gui::TForm& form, std::uint32_t tick) {
  form.Refresh();
  form.Canvas.Refresh();
  for (auto& column : poz) {
    for (bool& cell : column) cell = false;
  }
  x = kStartColumn;
  y = kStartRow;
  std::mt19937 random(tick);
  for (int i = 0; i < kItemsPerGame; ++i) {
    x2 = RandomBelow(random, kItemColumnCount) + kItemColumnFirst;
    y2 = RandomBelow(random, kItemRowCount) + kItemRowFirst;
    form.Canvas.Font.Size = kGameFontPoints;
    PaintCell(form.Canvas, gui::clBlue, x2, y2);
    // Columns 3..52 and rows 3..22 lie inside the grid, so no bounds check is needed. A repeated
    // draw leaves fewer than 11 items.
    poz[x2][y2] = true;
  }
  PaintCell(form.Canvas, gui::clBlack, x, y);
}

namespace {
// Narrows to 32 bits, wrapping at the limits as two's complement does.
std::int32_t Wrap(std::int64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}
}  // namespace

void Step(Direction direction, gui::TCanvas& canvas, gui::TEdit& tally) {
  int dx = 0;
  int dy = 0;
  switch (direction) {
    case Direction::Up:
      dy = -1;
      break;
    case Direction::Left:
      dx = -1;
      break;
    case Direction::Right:
      dx = 1;
      break;
    case Direction::Down:
      dy = 1;
      break;
  }
  x = Wrap(std::int64_t{x} + dx);
  y = Wrap(std::int64_t{y} + dy);
  // Must come before ClearCell, or no item would ever count.
  if (ItemAt(x, y)) licznik = Wrap(std::int64_t{licznik} + 1);
  tally.SetText(std::to_string(licznik));
  ClearCell(x, y);
  PaintCell(canvas, gui::clBlack, x, y);
  // Undoes the step to find the cell left: moving right from column 2, x is 3 and column 2 turns
  // white.
  PaintCell(canvas, gui::clWhite, Wrap(std::int64_t{x} - dx), Wrap(std::int64_t{y} - dy));
}

}  // namespace game
