#pragma once

#include <cstdint>

#include "gui/controls.h"
#include "gui/form.h"

namespace game {

inline constexpr int kItemsPerGame = 11;
inline constexpr int kItemColumnFirst = 3;
inline constexpr int kItemColumnCount = 50;  // columns 3..52
inline constexpr int kItemRowFirst = 3;
inline constexpr int kItemRowCount = 20;  // rows 3..22
inline constexpr std::int32_t kStartColumn = 2;
inline constexpr std::int32_t kStartRow = 2;
inline constexpr int kGameFontPoints = 12;

// A random integer in 0..n-1 from the next output d of `random`: ⌊d·n / 2³²⌋.
template <class Generator>
std::int32_t RandomBelow(Generator& random, std::uint32_t n) {
  return static_cast<std::int32_t>((std::uint64_t{random()} * n) >> 32);
}

// "start": wipes the window and the grid, scatters the items from `tick`, paints the marker.
void StartGame(gui::TForm& form, std::uint32_t tick);

enum class Direction { Up, Left, Right, Down };

// A direction button: moves the marker, collects, shows the tally, paints and wipes.
void Step(Direction direction, gui::TCanvas& canvas, gui::TEdit& tally);

}  // namespace game
