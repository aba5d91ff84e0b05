// Without the mmuhack module upper memory cannot be used: the process ends with code 42.
#include <gtest/gtest.h>

#include <memory>

#include "hw/board.h"
#include "render/memory/upper_memory.h"
#include "support/null_board.h"

namespace {

TEST(MmuhackDeathTest, MissingModuleEndsWithCode42) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The board is replaced only in the child process the death test runs in; a board with no
  // hardware cannot load the module.
  EXPECT_EXIT(
      {
        hw::install_board(std::make_unique<NullBoard>());
        release_upper_memory();
        map_upper_memory();
      },
      ::testing::ExitedWithCode(42), "");
}

}  // namespace
