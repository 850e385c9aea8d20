#pragma once

// The fixture of tests that play the program's state: each starts from it as the program
// does and leaves it so.

#include <gtest/gtest.h>

#include "tests/support/program_state.h"

namespace tests {

class ProgramStateTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProgramState(); }
  void TearDown() override { ResetProgramState(); }
};

}  // namespace tests
