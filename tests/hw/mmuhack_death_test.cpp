// Without the mmuhack module upper memory cannot be used: the process ends with code 42.
#include <gtest/gtest.h>

#include <memory>

#include "hw/board.h"
#include "render/upper_memory.h"

namespace {

// A console whose module cannot be loaded; nothing else is reached.
struct NoMmuhackBoard : hw::Board {
  bool ensure_mmuhack() override { return false; }
  void* map_physical(uint32_t, uint32_t) override { return nullptr; }
  void unmap_physical(void*, uint32_t) override {}
  uint16_t display_read16(uint32_t) override { return 0; }
  void display_write16(uint32_t, uint16_t) override {}
  uint32_t blitter_read32(uint32_t) override { return 0; }
  void blitter_write32(uint32_t, uint32_t) override {}
  void clean_data_cache() override {}
  int open_device(hw::Device) override { return -1; }
  long read_device(int, void*, size_t) override { return -1; }
  void close_device(int) override {}
  bool read_calibration(std::string&) override { return false; }
  int64_t time_of_day_us() override { return 0; }
  void sleep_us(int64_t) override {}
  std::string sd_folder() override { return "./"; }
};

TEST(MmuhackDeathTest, MissingModuleEndsWithCode42) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The board is replaced only in the child process the death test runs in.
  EXPECT_EXIT(
      {
        hw::install_board(std::make_unique<NoMmuhackBoard>());
        release_upper_memory();
        map_upper_memory();
      },
      ::testing::ExitedWithCode(42), "");
}

}  // namespace
