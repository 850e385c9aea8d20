/*
 * Overwrites the globals of the game and the class library in place, so one test's values don't
 * reach the next.
 */
#include "tests/support/program_state.h"

#include <algorithm>

#include "game/field.h"
#include "gui/application.h"

namespace tests {

void ResetProgramState() {
  for (auto& column : game::poz) std::fill(std::begin(column), std::end(column), false);
  game::x = game::y = game::licznik = game::x2 = game::y2 = 0;
  gui::RequireDerivedFormResource = true;
}

}  // namespace tests
