// The real console behind hw::Board: /dev/mem mappings, volatile register access, ARM920T cache
// maintenance, the GPIO and wm97xx device files, /etc/pointercal and gettimeofday. It compiles on
// any Linux (the cache operations are ARM-only and no-ops elsewhere), so the console code is
// kept building on the desktop too.
#pragma once

#include "hw/board.h"

namespace hw {

class Gp2xBoard final : public Board {
 public:
  Gp2xBoard() = default;
  ~Gp2xBoard() override;
  Gp2xBoard(const Gp2xBoard&) = delete;
  Gp2xBoard& operator=(const Gp2xBoard&) = delete;

  bool ensure_mmuhack() override;
  void* map_physical(uint32_t phys, uint32_t size) override;
  void unmap_physical(void* virt, uint32_t size) override;
  uint16_t display_read16(uint32_t offset) override;
  void display_write16(uint32_t offset, uint16_t value) override;
  uint32_t blitter_read32(uint32_t offset) override;
  void blitter_write32(uint32_t offset, uint32_t value) override;
  void clean_data_cache() override;
  int open_device(Device which) override;
  long read_device(int fd, void* buffer, size_t size) override;
  bool button_reads_repeat() const override { return true; }
  void close_device(int fd) override;
  bool read_calibration(std::string& contents) override;
  int64_t time_of_day_us() override;
  void sleep_us(int64_t microseconds) override;
  std::string sd_folder() override;
  const char* board_name() const override { return "gp2x"; }
  bool has_touch_screen() const override;

 private:
  volatile uint16_t* display_regs();
  volatile uint32_t* blitter_regs();

  int mem_fd_ = -1;
  volatile uint16_t* display_ = nullptr;
  volatile uint32_t* blitter_ = nullptr;
  std::string sd_folder_;
};

}  // namespace hw
