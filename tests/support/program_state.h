#pragma once

// The state a run of the program starts from, for tests that need it clean: the game's
// field (poz, x, y, licznik, x2, y2) zeroed and the class library's switches as main() sets
// them (RequireDerivedFormResource on).

namespace tests {

void ResetProgramState();

}  // namespace tests
