// The emulated console: memory, register file, blitter model, devices and clock of a GP2X, so
// that the engine's register-level video and input code runs unchanged on a desktop.
#include "hw/emulated_board.h"
#include "hw/touch_calibration.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <vector>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace hw {

namespace {

using namespace reg;

int64_t wall_clock_us() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return int64_t(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

// A ternary raster operation on 16-bit words: bit i of `rop` is the result for the pattern,
// source and destination bits (p << 2 | s << 1 | d) = i.
uint16_t apply_rop(uint8_t rop, uint16_t p, uint16_t s, uint16_t d) {
  uint16_t out = 0;
  for (int i = 0; i < 8; ++i) {
    if (!(rop & (1 << i))) continue;
    uint16_t term = uint16_t((i & 4 ? p : ~p) & (i & 2 ? s : ~s) & (i & 1 ? d : ~d));
    out |= term;
  }
  return out;
}

}  // namespace

// Upper memory is an anonymous shared-memory file, so each mapping of a physical range is a
// distinct virtual alias of the same pages, as with /dev/mem on the console (a framebuffer's
// own mapping is not the upper-memory mapping that UpperMalloc carves).
EmulatedBoard::EmulatedBoard(EmulatedOptions options) : options_(std::move(options)) {
#ifdef __EMSCRIPTEN__
  // The browser has no shared-memory files: the plain block below.
  memory_fd_ = -1;
#else
  memory_fd_ = memfd_create("quorvex-upper", MFD_CLOEXEC);
#endif
  if (memory_fd_ >= 0 && ftruncate(memory_fd_, kUpperSize) == 0) {
    void* p = mmap(nullptr, kUpperSize, PROT_READ | PROT_WRITE, MAP_SHARED, memory_fd_, 0);
    if (p != MAP_FAILED) upper_ = static_cast<uint8_t*>(p);
  }
  if (!upper_) {
    // No shared-memory file: one plain block, every mapping then returns a pointer into it.
    if (memory_fd_ >= 0) close(memory_fd_);
    memory_fd_ = -1;
    upper_ = static_cast<uint8_t*>(std::calloc(kUpperSize, 1));
  }
  virtual_now_us_ = options_.virtual_start_us;
  // The sync status reads as "in the blanking interval" for the polarity the register file
  // reports, so a flip never waits on the desktop.
  display_regs_[kSyncStatus / 2] = kSyncBit;
  display_regs_[kSyncPolarity / 2] = 0;
}

EmulatedBoard::~EmulatedBoard() {
  for (const Mapping& m : mappings_) munmap(m.base, m.length);
  if (memory_fd_ >= 0) {
    munmap(upper_, kUpperSize);
    close(memory_fd_);
  } else {
    std::free(upper_);
  }
}

bool EmulatedBoard::ensure_mmuhack() {
  return true;
}

uint8_t* EmulatedBoard::phys_to_host(uint32_t phys) {
  if (phys < kUpperPhys || phys - kUpperPhys >= kUpperSize) return nullptr;
  return upper_ + (phys - kUpperPhys);
}

// Upper memory maps onto the 32 MB block; the register blocks onto the register file (writes
// through such a pointer change values but start nothing: the engine uses the accessors).
void* EmulatedBoard::map_physical(uint32_t phys, uint32_t size) {
  if (phys >= kUpperPhys && phys - kUpperPhys < kUpperSize &&
      size <= kUpperSize - (phys - kUpperPhys)) {
    const uint32_t offset = phys - kUpperPhys;
    if (memory_fd_ < 0 || size == 0) return upper_ + offset;
    const uint32_t page = uint32_t(sysconf(_SC_PAGESIZE));
    const uint32_t start = offset - offset % page;
    const size_t length = size + (offset - start);
    void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, memory_fd_, off_t(start));
    if (p == MAP_FAILED) return nullptr;
    uint8_t* virt = static_cast<uint8_t*>(p) + (offset - start);
    mappings_.push_back({p, length, virt});
    return virt;
  }
  if (phys == kDisplayRegsPhys && size <= kDisplayRegsSize) return display_regs_;
  if (phys == kBlitterRegsPhys && size <= kBlitterRegsSize) return blitter_regs_;
  return nullptr;
}

void EmulatedBoard::unmap_physical(void* virt, uint32_t) {
  for (size_t i = 0; i < mappings_.size(); ++i) {
    if (mappings_[i].virt == virt) {
      munmap(mappings_[i].base, mappings_[i].length);
      mappings_.erase(mappings_.begin() + long(i));
      return;
    }
  }
}

uint16_t EmulatedBoard::display_read16(uint32_t offset) {
  if (offset >= kDisplayRegsSize) return 0;
  return display_regs_[offset / 2];
}

void EmulatedBoard::display_write16(uint32_t offset, uint16_t value) {
  if (offset >= kDisplayRegsSize) return;
  if (logging_) display_log_.push_back({offset, value});
  display_regs_[offset / 2] = value;
  // The video output writes the high half of the start address last: the new frame is complete.
  if (offset == kStartHighCopy && frontend_) {
    if (const uint16_t* frame = displayed_frame())
      frontend_->present(frame, kScreenWidth, kScreenHeight);
#ifdef __EMSCRIPTEN__
    // In a browser the page gets its turn now and then even under a front-end that never
    // waits (a headless script runs as fast as it can), so it stays responsive and can paint.
    // The virtual clock does not move meanwhile: the frames stay those of the desktop.
    static unsigned frames_since_turn = 0;
    if (++frames_since_turn >= 30) {
      frames_since_turn = 0;
      emscripten_sleep(0);
    }
#endif
  }
}

uint32_t EmulatedBoard::blitter_read32(uint32_t offset) {
  if (offset >= kBlitterRegsSize) return 0;
  // Operations finish inside the start write, so the busy bit always reads 0.
  if (offset == kBlitStart) return 0;
  return blitter_regs_[offset / 4];
}

void EmulatedBoard::blitter_write32(uint32_t offset, uint32_t value) {
  if (offset >= kBlitterRegsSize) return;
  if (logging_) blitter_log_.push_back({offset, value});
  if (offset == kBlitStart) {
    if (value & 1) execute_blit();
    return;
  }
  blitter_regs_[offset / 4] = value;
}

namespace {

// Eight pixels a block in the compiler's portable vectors (one SSE2 or NEON register, plain
// words elsewhere): a lane of `is_key` is all ones where the source pixel is the key, and there
// the destination pixel is kept.
using Pixels8 = uint16_t __attribute__((vector_size(16)));

inline void keyed_copy_block(uint16_t* dp, const uint16_t* sp, Pixels8 keys) {
  Pixels8 sv, dv;
  std::memcpy(&sv, sp, sizeof sv);
  std::memcpy(&dv, dp, sizeof dv);
  const Pixels8 is_key = reinterpret_cast<Pixels8>(sv == keys);
  dv = sv ^ ((sv ^ dv) & is_key);
  std::memcpy(dp, &dv, sizeof dv);
}

// Four independent blocks a step keep the loads of one block from waiting on the store of the
// one before it. Each block is read before it is written, so a destination that lies before
// its source in the same row is safe going forward.
void keyed_copy_forward(uint16_t* dp, const uint16_t* sp, uint32_t width, uint16_t key) {
  const Pixels8 keys = {key, key, key, key, key, key, key, key};
  uint32_t i = 0;
  for (; i + 32 <= width; i += 32) {
    keyed_copy_block(dp + i, sp + i, keys);
    keyed_copy_block(dp + i + 8, sp + i + 8, keys);
    keyed_copy_block(dp + i + 16, sp + i + 16, keys);
    keyed_copy_block(dp + i + 24, sp + i + 24, keys);
  }
  for (; i + 8 <= width; i += 8) keyed_copy_block(dp + i, sp + i, keys);
  for (; i < width; ++i)
    if (sp[i] != key) dp[i] = sp[i];
}

// Each row reads its whole source before it writes, as a plain copy's memmove does. Only a
// destination that starts inside its source row, later in memory, would see its own writes going
// forward; that rare row goes through a copy of its source. Rows follow one another with no
// gap on both sides in a full-frame copy: with no overlap at all they are one long row.
void keyed_copy_rows(uint8_t* d, size_t d_stride, const uint8_t* s, size_t s_stride, uint32_t width,
                     uint32_t height, uint16_t key) {
  const size_t row_bytes = size_t(width) * 2;
  if (d_stride == row_bytes && s_stride == row_bytes &&
      (d >= s + row_bytes * height || s >= d + row_bytes * height)) {
    keyed_copy_forward(reinterpret_cast<uint16_t*>(d), reinterpret_cast<const uint16_t*>(s),
                       width * height, key);
    return;
  }
  std::vector<uint16_t> scratch;
  for (uint32_t row = 0; row < height; ++row) {
    auto* dp = reinterpret_cast<uint16_t*>(d + row * d_stride);
    const uint8_t* sr = s + row * s_stride;
    if (reinterpret_cast<uint8_t*>(dp) > sr && reinterpret_cast<uint8_t*>(dp) < sr + row_bytes) {
      scratch.assign(reinterpret_cast<const uint16_t*>(sr),
                     reinterpret_cast<const uint16_t*>(sr) + width);
      keyed_copy_forward(dp, scratch.data(), width, key);
    } else {
      keyed_copy_forward(dp, reinterpret_cast<const uint16_t*>(sr), width, key);
    }
  }
}

}  // namespace

// Runs the operation the registers describe: a rectangle of `size` pixels at the destination,
// combined from the source (when the raster operation uses it), the foreground colour as a solid
// pattern and the destination itself. Addresses are 4-byte aligned with the half bit of their
// control word adding 2 bytes. An operation that reaches outside upper memory is refused, where
// the console would scribble over whatever memory lies there.
void EmulatedBoard::execute_blit() {
  const uint32_t* r = blitter_regs_;
  std::memcpy(last_blit_regs_, blitter_regs_, sizeof last_blit_regs_);
  ++blit_count_;
  const uint32_t size = r[kBlitSize / 4];
  const uint32_t width = size & 0xFFFF;
  const uint32_t height = size >> 16;
  if (width == 0 || height == 0) return;
  const uint32_t op = r[kBlitOperation / 4];
  const uint8_t rop = uint8_t(op & 0xFF);
  const bool keyed = (op & kKeyedBit) != 0;
  const uint16_t key = uint16_t(op >> 16);
  const uint16_t pattern = uint16_t(r[kBlitForeground / 4]);
  // The source takes part when the operation's result depends on it.
  const bool uses_source = ((rop >> 2) & 0x33) != (rop & 0x33);

  const uint64_t dst =
      uint64_t(r[kBlitDstAddr / 4] & ~3u) + ((r[kBlitDstCtrl / 4] & kHalfBit) ? 2 : 0);
  const uint64_t dst_stride = r[kBlitDstStride / 4];
  const uint64_t src =
      uint64_t(r[kBlitSrcAddr / 4] & ~3u) + ((r[kBlitSrcCtrl / 4] & kHalfBit) ? 2 : 0);
  const uint64_t src_stride = r[kBlitSrcStride / 4];

  auto inside = [](uint64_t start, uint64_t stride, uint32_t w, uint32_t h) {
    const uint64_t end = start + stride * (h - 1) + uint64_t(w) * 2;
    return start >= kUpperPhys && end <= uint64_t(kUpperPhys) + kUpperSize;
  };
  if (!inside(dst, dst_stride, width, height) ||
      (uses_source && !inside(src, src_stride, width, height))) {
    ++blit_faults_;
    return;
  }

  if (rop == kRopSource && keyed) {
    // A sprite, the most frequent operation: its rows go straight to the keyed copy.
    keyed_copy_rows(upper_ + (dst - kUpperPhys), dst_stride, upper_ + (src - kUpperPhys),
                    src_stride, width, height, key);
    return;
  }
  for (uint32_t row = 0; row < height; ++row) {
    uint8_t* d = upper_ + (dst - kUpperPhys + row * dst_stride);
    const uint8_t* s = uses_source ? upper_ + (src - kUpperPhys + row * src_stride) : nullptr;
    if (rop == kRopSource && !keyed) {
      std::memmove(d, s, width * 2);
    } else if (rop == kRopDestination && !keyed) {
      // keep destination
    } else if (rop == kRopPattern && !keyed) {
      // The first row is built pixel by pixel, the others are copies of it.
      if (row == 0)
        std::fill_n(reinterpret_cast<uint16_t*>(d), width, pattern);
      else
        std::memcpy(d, upper_ + (dst - kUpperPhys), width * 2);
    } else {
      for (uint32_t i = 0; i < width; ++i) {
        uint16_t sv = 0, dv;
        if (s) std::memcpy(&sv, s + i * 2, 2);
        if (keyed && sv == key) continue;
        std::memcpy(&dv, d + i * 2, 2);
        dv = apply_rop(rop, pattern, sv, dv);
        std::memcpy(d + i * 2, &dv, 2);
      }
    }
  }
}

void EmulatedBoard::clean_data_cache() {}

int EmulatedBoard::open_device(Device which) {
  tick();
  if (which == Device::Buttons) {
    buttons_fd_ = next_fd_++;
    return buttons_fd_;
  }
  if (options_.model == Model::F100) return -1;
  touch_fd_ = next_fd_++;
  return touch_fd_;
}

// One poll of the front-end per read: a 4-byte button word, or a 16-byte wm97xx sample
// (pressure, raw x, raw y as little-endian half-words, then 10 unused bytes).
long EmulatedBoard::read_device(int fd, void* buffer, size_t size) {
  tick();
  if (fd < 0 || (fd != buttons_fd_ && fd != touch_fd_) || buffer == nullptr) return -1;
  EmulatedInput input;
  input.touch_present = options_.model == Model::F200;
  if (frontend_) frontend_->poll(input);
  if (fd == buttons_fd_) {
    if (!input.buttons_present || size < 4) return -1;
    std::memcpy(buffer, &input.buttons, 4);
    return 4;
  }
  if (!input.touch_present || size < 6) return -1;
  uint16_t pressure = 0;
  if (input.pen_down) {
    last_raw_x_ = input.raw_x;
    last_raw_y_ = input.raw_y;
    pressure = input.pressure ? input.pressure : 1;
  }
  uint8_t sample[16] = {};
  const uint16_t words[3] = {pressure, last_raw_x_, last_raw_y_};
  std::memcpy(sample, words, sizeof words);
  const size_t n = std::min<size_t>(size, sizeof sample);
  std::memcpy(buffer, sample, n);
  return long(n);
}

void EmulatedBoard::close_device(int fd) {
  if (fd == buttons_fd_) buttons_fd_ = -1;
  if (fd == touch_fd_) touch_fd_ = -1;
}

bool EmulatedBoard::read_calibration(std::string& contents) {
  if (!options_.calibration) return false;
  contents = *options_.calibration;
  return true;
}

void EmulatedBoard::tick() {
  if (options_.clock == ClockMode::Virtual) virtual_now_us_ += options_.virtual_step_us;
}

int64_t EmulatedBoard::time_of_day_us() {
  if (options_.clock == ClockMode::Real) return wall_clock_us();
  tick();
  return virtual_now_us_;
}

void EmulatedBoard::sleep_us(int64_t microseconds) {
  if (microseconds <= 0) return;
  if (options_.clock == ClockMode::Virtual) {
    virtual_now_us_ += microseconds;
    return;
  }
  timespec ts{time_t(microseconds / 1000000), long(microseconds % 1000000) * 1000};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

int64_t EmulatedBoard::now_us() const {
  return options_.clock == ClockMode::Real ? wall_clock_us() : virtual_now_us_;
}

void EmulatedBoard::advance_clock(int64_t microseconds) {
  if (options_.clock == ClockMode::Virtual && microseconds > 0) virtual_now_us_ += microseconds;
}

std::string EmulatedBoard::sd_folder() {
  if (!options_.sd_folder.empty()) {
    std::string folder = options_.sd_folder;
    if (folder.back() != '/') folder += '/';
    return folder;
  }
  if (sd_folder_cache_.empty()) sd_folder_cache_ = default_sd_folder();
  return sd_folder_cache_;
}

void EmulatedBoard::set_frontend(Frontend* frontend) {
  frontend_ = frontend;
}

uint32_t EmulatedBoard::display_start() const {
  return uint32_t(display_regs_[kStartHighCopy / 2]) << 16 | display_regs_[kStartLowCopy / 2];
}

const uint16_t* EmulatedBoard::displayed_frame() const {
  const uint32_t phys = display_start();
  const uint32_t bytes = kScreenWidth * kScreenHeight * 2;
  if (phys < kUpperPhys || phys - kUpperPhys > kUpperSize - bytes || (phys & 1)) return nullptr;
  return reinterpret_cast<const uint16_t*>(upper_ + (phys - kUpperPhys));
}

void EmulatedBoard::clear_logs() {
  display_log_.clear();
  blitter_log_.clear();
}

// The built-in calibration (kBuiltinCalibration: a1 = a3 = 0, a6 = 65536) gives
// X = (raw_x * a0 + a2) >> 16 and Y = (raw_y * a4 + a5) >> 16, both rounding toward minus
// infinity, with a0 > 0 and a4 < 0. For each axis take the middle of the raw range that lands on
// the wanted pixel.
void raw_from_screen(int x, int y, uint16_t& raw_x, uint16_t& raw_y) {
  static_assert(kBuiltinCalibration[1] == 0 && kBuiltinCalibration[3] == 0 &&
                kBuiltinCalibration[6] == 65536 && kBuiltinCalibration[0] > 0 &&
                kBuiltinCalibration[4] < 0);
  const int64_t ax = kBuiltinCalibration[0], bx = -int64_t(kBuiltinCalibration[2]);
  const int64_t ay = -int64_t(kBuiltinCalibration[4]), by = kBuiltinCalibration[5];
  const int64_t unit = kBuiltinCalibration[6];
  x = std::clamp(x, 0, kScreenWidth - 1);
  y = std::clamp(y, 0, kScreenHeight - 1);
  // raw_x * ax in [x * unit + bx, (x + 1) * unit + bx)
  const int64_t lo_x = (int64_t(x) * unit + bx + ax - 1) / ax;
  const int64_t hi_x = (int64_t(x + 1) * unit + bx - 1) / ax;
  // raw_y * ay in (by - (y + 1) * unit, by - y * unit]
  const int64_t hi_y = (by - int64_t(y) * unit) / ay;
  const int64_t lo_y = (by - int64_t(y + 1) * unit) / ay + 1;
  raw_x = uint16_t((lo_x + hi_x) / 2);
  raw_y = uint16_t((lo_y + hi_y) / 2);
}

}  // namespace hw
