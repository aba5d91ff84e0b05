// The emulated console: the desktop stand-in for the GP2X behind hw::Board.
//
// It holds 32 MB of shared memory standing for upper memory (physical 0x02000000..0x03FFFFFF,
// so the two framebuffers at 0x03101000 and 0x03381000 lie inside it). Each map_physical of a
// part of it is a separate view of the same pages, as /dev/mem gives on the console; the
// register blocks map onto the register file. It also holds a register file for the
// display controller and the blitter, and a blitter model that executes the operation written to
// the blitter's start register from the exact register values. Whatever the display start
// address registers point at is the frame on display.
//
// A front-end (the SDL window or the headless runner in host/) plugs in through `Frontend`:
//   - present() is called each time the display start address is completed (the high half of
//     the start address is written, which the video output does last at every flip). The
//     pointer stays valid until the next present(); copy what you need. The window front-end
//     also uses present() to hold the virtual clock to real time (sleep while
//     board.now_us() runs ahead of the wall clock).
//   - poll() is called before every button or touch read; the front-end fills EmulatedInput.
// Everything runs on the engine's one thread: the engine calls into the board, the board calls
// the front-end. No locks.
//
// Clock: ClockMode::Real reads the wall clock; ClockMode::Virtual starts at a fixed instant and
// advances by `virtual_step_us` at every clock reading and every device read, and by the full
// amount at every sleep. Busy loops therefore move time forward and two runs of the same input
// give the same frames. A front-end may advance it by hand (advance_clock) and read it (now_us)
// without moving it.
//
// Model: F200 has the touch device; F100 has none (opening it fails, as on the console).
// Calibration: none by default (the engine then uses its built-in values); a front-end may give
// the text of a calibration file. raw_from_screen() inverts the built-in calibration, so a
// front-end can turn a mouse position into the raw wm97xx sample the engine expects.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hw/board.h"
#include "hw/gp2x_map.h"

namespace hw {

// What the front-end reports at each poll.
struct EmulatedInput {
  uint32_t buttons = 0;         // the GPIO button word
  bool buttons_present = true;  // false: button reads fail (as a driver error would)
  bool touch_present = true;    // false: touch reads fail (as a driver error would)
  bool pen_down = false;        // stylus on the screen
  uint16_t raw_x = 0;           // raw wm97xx sample (use raw_from_screen)
  uint16_t raw_y = 0;
  uint16_t pressure = 0;  // pressure while the pen is down (0 is sent as 1 when pen_down)
};
// While the pen is up the board sends pressure 0 with the raw position of the last pen-down
// sample, so the engine's pointer stays where the stylus left the screen.

class EmulatedBoard;

class Frontend {
 public:
  virtual ~Frontend() = default;
  // The display now shows this framebuffer (kScreenWidth x kScreenHeight RGB565, no padding).
  virtual void present(const uint16_t* rgb565, int width, int height) = 0;
  // Fill in the current input; called before every device read.
  virtual void poll(EmulatedInput& input) = 0;
};

enum class ClockMode { Real, Virtual };
enum class Model { F100, F200 };

struct EmulatedOptions {
  Model model = Model::F200;
  ClockMode clock = ClockMode::Real;
  // Virtual clock: the start instant (microseconds since the epoch) and the step per reading.
  int64_t virtual_start_us = 1'767'225'600'000'000;  // 2026-01-01 00:00:00 UTC
  int64_t virtual_step_us = 10;
  // Text of a calibration file; none means the engine uses its built-in calibration.
  std::optional<std::string> calibration;
  // The SD-card folder; empty means the default rule (QUORVEX_SD, /mnt/sd/, a private temp folder).
  std::string sd_folder;
  // The folder of the saved game; empty means the program folder, as on the console.
  std::string save_folder;
  // Answer button reads in quick succession as the console's driver does (one word for a
  // walk over the keys). Off by default: the front-end's input then takes effect at the exact
  // read it is due, which is what makes a headless run repeat to the frame.
  bool button_reads_repeat = false;
};

class EmulatedBoard final : public Board {
 public:
  explicit EmulatedBoard(EmulatedOptions options = {});
  ~EmulatedBoard() override;
  EmulatedBoard(const EmulatedBoard&) = delete;
  EmulatedBoard& operator=(const EmulatedBoard&) = delete;

  // --- Board ---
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
  bool button_reads_repeat() const override { return options_.button_reads_repeat; }
  void close_device(int fd) override;
  bool read_calibration(std::string& contents) override;
  int64_t time_of_day_us() override;
  void sleep_us(int64_t microseconds) override;
  std::string sd_folder() override;
  std::string save_folder() override { return options_.save_folder; }
  const char* board_name() const override { return "emulated"; }
  bool has_touch_screen() const override { return options_.model == Model::F200; }

  // --- front-end side ---
  // Not owned; may be null (then input is all released and present() goes nowhere).
  void set_frontend(Frontend* frontend);
  Frontend* frontend() const { return frontend_; }
  const EmulatedOptions& options() const { return options_; }
  void set_model(Model model) { options_.model = model; }
  void set_clock_mode(ClockMode mode) { options_.clock = mode; }
  void set_calibration(std::optional<std::string> text) { options_.calibration = std::move(text); }
  void set_button_reads_repeat(bool on) { options_.button_reads_repeat = on; }
  // The clock as the engine sees it, without advancing it.
  int64_t now_us() const;
  // Moves the virtual clock forward (no effect in real mode).
  void advance_clock(int64_t microseconds);

  // --- inspection (tests, screenshots) ---
  // Physical address the display start registers point at, and that memory (null if it lies
  // outside upper memory).
  uint32_t display_start() const;
  const uint16_t* displayed_frame() const;
  // Pointer into the emulated upper memory for a physical address (null outside it).
  uint8_t* phys_to_host(uint32_t phys);
  // Number of blitter operations executed so far, the register values of the last one, and how
  // many were refused because they reached outside upper memory.
  uint64_t blit_count() const { return blit_count_; }
  uint64_t blit_faults() const { return blit_faults_; }
  const uint32_t* last_blit_registers() const { return last_blit_regs_; }
  // Register writes in order (offset, value), kept only while logging is on (tests); off by
  // default so a long session does not grow them.
  void set_register_logging(bool on) { logging_ = on; }
  struct RegisterWrite {
    uint32_t offset;
    uint32_t value;
    bool operator==(const RegisterWrite&) const = default;
  };
  const std::vector<RegisterWrite>& display_log() const { return display_log_; }
  const std::vector<RegisterWrite>& blitter_log() const { return blitter_log_; }
  void clear_logs();
  // Start of the 32 MB block standing for physical kUpperPhys.
  uint8_t* upper_memory() { return upper_; }

 private:
  void execute_blit();
  void tick();

  struct Mapping {
    void* base;
    size_t length;
    void* virt;
  };

  EmulatedOptions options_;
  Frontend* frontend_ = nullptr;
  int memory_fd_ = -1;
  uint8_t* upper_ = nullptr;
  std::vector<Mapping> mappings_;
  uint16_t display_regs_[kDisplayRegsSize / 2] = {};
  uint32_t blitter_regs_[kBlitterRegsSize / 4] = {};
  uint32_t last_blit_regs_[kBlitterRegsSize / 4] = {};
  uint64_t blit_count_ = 0;
  uint64_t blit_faults_ = 0;
  bool logging_ = false;
  uint16_t last_raw_x_ = 0;
  uint16_t last_raw_y_ = 0;
  std::vector<RegisterWrite> display_log_;
  std::vector<RegisterWrite> blitter_log_;
  int64_t virtual_now_us_ = 0;
  int next_fd_ = 3;
  int buttons_fd_ = -1;
  int touch_fd_ = -1;
  std::string sd_folder_cache_;
};

// Screen pixel -> raw wm97xx sample under the built-in calibration: the raw values that the
// engine's calibration maps back onto (x, y). Values outside the screen are clamped to it.
void raw_from_screen(int x, int y, uint16_t& raw_x, uint16_t& raw_y);

}  // namespace hw
