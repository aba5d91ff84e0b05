// The hardware seam. Engine code above hw/ reaches the console only through hw::Board: physical
// memory, the display controller and blitter registers, the data cache, the button and touch
// devices, the calibration file, the clock and the SD-card folder. Two implementations exist:
// Gp2xBoard (the real console, /dev/mem and friends) and EmulatedBoard (the desktop, where a
// front-end shows the framebuffer and supplies input). Which one is built is chosen by CMake.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hw {

// Which device file a descriptor stands for.
enum class Device { Buttons, Touch };

class Board {
 public:
  virtual ~Board() = default;

  // --- physical memory ---
  // Loads the mmuhack module when needed; true when /dev/mmuhack is (or became) present.
  virtual bool ensure_mmuhack() = 0;
  // Maps `size` bytes at physical address `phys`; null on failure. Mappings stay until unmap.
  virtual void* map_physical(uint32_t phys, uint32_t size) = 0;
  virtual void unmap_physical(void* virt, uint32_t size) = 0;

  // --- registers (byte offsets into the display controller and blitter register blocks) ---
  virtual uint16_t display_read16(uint32_t offset) = 0;
  virtual void display_write16(uint32_t offset, uint16_t value) = 0;
  virtual uint32_t blitter_read32(uint32_t offset) = 0;
  virtual void blitter_write32(uint32_t offset, uint32_t value) = 0;

  // --- data cache (ARM920T); no-ops where the CPU has coherent caches ---
  virtual void clean_data_cache() = 0;

  // --- input devices: descriptors follow the POSIX convention (negative = absent) ---
  virtual int open_device(Device which) = 0;
  // Reads up to `size` bytes (4 for the button word, 16 for a touch sample).
  virtual long read_device(int fd, void* buffer, size_t size) = 0;
  virtual void close_device(int fd) = 0;
  // True when reads of the button word in quick succession give the same word, so a program
  // that asks about many keys at once may share one read. The console's driver answers with
  // the buttons as they are; the emulated board plays its input read by read, and says no.
  virtual bool button_reads_repeat() const { return false; }
  // The calibration file's bytes; false when there is none.
  virtual bool read_calibration(std::string& contents) = 0;

  // --- time ---
  // Time of day in microseconds since the epoch (gettimeofday on the console).
  virtual int64_t time_of_day_us() = 0;
  virtual void sleep_us(int64_t microseconds) = 0;

  // --- storage ---
  // The folder that stands for the SD card ("/mnt/sd/" on the console), with a trailing '/'.
  virtual std::string sd_folder() = 0;
  // The program's data folder, where the files it writes under relative names go (resolved by
  // files/files.h's data_path_for_writing and data_path_for_reading); empty for the working
  // directory (the program folder), which is where the console keeps them.
  virtual std::string save_folder() { return std::string(); }

  // --- what the program runs on (PLATFORMINFO) ---
  // "gp2x" on the console, "emulated" for a stand-in.
  virtual const char* board_name() const { return "emulated"; }
  // True on the F200, which has the touch screen; the F100 has none.
  virtual bool has_touch_screen() const { return true; }
};

// The board every engine routine uses. Installed once, before the engine starts.
Board& board();
// The board installed (or made by board()) so far; null before. For code that only asks about
// the board and must not make one (a default board opens devices and memory of its own).
Board* installed_board();
void install_board(std::unique_ptr<Board> board);
// The board of this build (Gp2xBoard on the console, EmulatedBoard on the desktop) with defaults.
std::unique_ptr<Board> make_default_board();
// The SD-card folder rule shared by both boards: $QUORVEX_SD when set, else "/mnt/sd/" where it
// exists and is writable, else a private folder (mode 0700) in $TMPDIR or /tmp. Trailing '/'.
std::string default_sd_folder();

}  // namespace hw
