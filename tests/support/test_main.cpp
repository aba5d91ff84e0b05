// The tests' main: the engine's handlers first, so a command that fails without a started engine
// takes the END path as it does in the program (its death tests match those lines).
#include <gtest/gtest.h>

#include "runtime/engine.h"

int main(int argc, char** argv) {
  install_engine_handlers();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
