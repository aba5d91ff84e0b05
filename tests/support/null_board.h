// A board with no hardware behind it: no mmuhack, no mappings, no devices, a stopped clock and
// a chosen SD folder. Tests that need only one corner of the console start from it.
#pragma once

#include <string>
#include <utility>

#include "hw/board.h"

class NullBoard : public hw::Board {
 public:
  explicit NullBoard(std::string sd_folder = "./") : sd_folder_(std::move(sd_folder)) {}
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
  std::string sd_folder() override { return sd_folder_; }

 private:
  std::string sd_folder_;
};
