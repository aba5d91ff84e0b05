// The GP2X video output at register level: display controller (16-bit registers) and blitter
// (32-bit registers), reached through the board so the emulated console runs the same writes.
#include "render/gp2x_video.h"

#include <cstdio>
#include <utility>

#include "gl/gl.h"
#include "hw/board.h"
#include "hw/gp2x_map.h"

namespace {

using namespace hw::reg;

constexpr uint32_t kFramebufferBytes = hw::kFramebufferBytes;
constexpr uint32_t kRowBytes = hw::kScreenWidth * 2;
constexpr uint16_t kClockOurs = 0x5904;      // about 238 MHz
constexpr uint16_t kClockRestored = 0x4904;  // about 199 MHz

int32_t g_blend_level = 0;

void reg16(uint32_t offset, uint16_t value) {
  hw::board().display_write16(offset, value);
}
uint16_t reg16(uint32_t offset) {
  return hw::board().display_read16(offset);
}
void blit_reg(uint32_t offset, uint32_t value) {
  hw::board().blitter_write32(offset, value);
}

// Built before main so that its clean-up is registered for process exit.
[[maybe_unused]] Gp2xVideo& g_video_at_start = gp2x_video();

}  // namespace

void pixel_plain(uint16_t* destination, uint16_t source) {
  *destination = source;
}

void pixel_translucent(uint16_t* destination, uint16_t source) {
  const uint32_t w = uint32_t(-g_blend_level);
  const uint32_t s = source, d = *destination;
  uint32_t out = 0;
  for (uint32_t m : {0xF800u, 0x07E0u, 0x001Fu})
    out |= ((((s & m) * w) >> 8) + (((d & m) * (256 - w)) >> 8)) & m;
  *destination = uint16_t(out);
}

void pixel_additive(uint16_t* destination, uint16_t source) {
  const uint32_t a = uint32_t(g_blend_level);
  const uint32_t s = source, d = *destination;
  uint32_t out = 0;
  for (uint32_t m : {0xF800u, 0x07E0u, 0x001Fu}) {
    const uint32_t t = (d & m) + (((s & m) * a) >> 8);
    out |= t > m ? m : (t & m);
  }
  *destination = uint16_t(out);
}

Gp2xVideo& gp2x_video() {
  static Gp2xVideo video;
  return video;
}

void Gp2xVideo::set_blend_level(int32_t level) {
  if (level < -255) level = -255;
  if (level > 255) level = 255;
  blend_level = level;
  g_blend_level = level;
  pixel_function = level == 0 ? pixel_plain : level < 0 ? pixel_translucent : pixel_additive;
}

void Gp2xVideo::wait_blitter() {
  while (hw::board().blitter_read32(kBlitStart) & 1) {
  }
}

// Registers first, then wait for the previous operation, then start: operations never overlap
// while the next one's registers are written as the previous one runs.
void Gp2xVideo::start_blitter() {
  wait_blitter();
  blit_reg(kBlitStart, 1);
}

// Low half into the first pair, high half into the second; the controller latches the address
// when the high copy is written.
void Gp2xVideo::set_display_start(uint32_t phys) {
  reg16(kStartLow, uint16_t(phys & 0xFFFF));
  reg16(kStartLowCopy, reg16(kStartLow));
  reg16(kStartHigh, uint16_t(phys >> 16));
  reg16(kStartHighCopy, reg16(kStartHigh));
}

// The back buffer is a mapping of its own (kept for the next opening), never an upper
// allocation, so it is not handed to UpperFree, which complained about it at every exit.
void Gp2xVideo::release_back_buffer() {
  if (!back_virtual) return;
  if (gl_context_) {
    gl::close_context(gl_context_);
    gl_context_ = nullptr;
  }
  back_virtual = nullptr;
}

void Gp2xVideo::video_open(int32_t mode, int32_t w, int32_t h, int32_t rot) {
  hw::Board& board = hw::board();
  map_upper_memory();
  if (spare_descriptor != 0) {
    board.close_device(spare_descriptor);
    spare_descriptor = 0;
  }
  release_back_buffer();

  mode_word = mode;
  rotated = rot != 0;
  width = w;
  height = h;
  pixel_count = w * h;
  clip_x = clip_y = 0;
  clip_width = w;
  clip_height = h;
  front_virtual = nullptr;

  if (!register_window_)
    register_window_ = board.map_physical(hw::kDisplayRegsPhys, hw::kDisplayRegsSize);
  sync_polarity_ = (reg16(kSyncPolarity) & kPolarityBit) != 0;
  if (!blitter_window_)
    blitter_window_ = board.map_physical(hw::kBlitterRegsPhys, hw::kBlitterRegsSize);
  std::printf("Got blitter at: %p\n", blitter_window_);

  saved_0904_ = reg16(kPower);
  saved_090a_ = reg16(kPower2);
  reg16(kPower2, kPower2Ours);
  reg16(kPower, uint16_t(reg16(kPower) | kPowerOursBit));

  front_virtual =
      static_cast<uint16_t*>(board.map_physical(hw::kFramebufferAPhys, kFramebufferBytes));
  if (!back_mapping_)
    back_mapping_ =
        static_cast<uint16_t*>(board.map_physical(hw::kFramebufferBPhys, kFramebufferBytes));
  back_virtual = back_mapping_;

  reg16(kClock, kClockOurs);
  set_display_start(hw::kFramebufferAPhys);
  back_phys_ = hw::kFramebufferBPhys;
  front_phys_ = hw::kFramebufferAPhys;
  opened_ = true;

  // A do-nothing blit first: the blitter's first operation after power-up is unreliable.
  blit_reg(kBlitDstCtrl, kDstCtrlNoop);
  blit_reg(kBlitDstAddr, front_phys_);
  blit_reg(kBlitSrcCtrl, kSrcCtrlNoop);
  blit_reg(kBlitPatCtrl, 0);
  blit_reg(kBlitSize, kSizeNoop);
  blit_reg(kBlitOperation, kOpNoop);
  blit_reg(kBlitStart, 1);
  std::printf("dummy blit\n");
  wait_blitter();
  std::printf("clear bb\n");
  clear_back_buffer();

  std::printf("BackBuffer is %p (virtual)\n", static_cast<void*>(back_virtual));
  gl_context_ = gl::open_context(width, height, back_virtual);
  clean_data_cache();
}

void Gp2xVideo::flip_buffers() {
  std::swap(back_phys_, front_phys_);
  std::swap(back_virtual, front_virtual);
  // GL output goes where the 2D drawing goes: into the frame being built, never the one shown.
  gl::set_colour_buffer(gl_context_, back_virtual);
  // Polarity 0: the sync bit reads 1 during the blanking interval; otherwise 0.
  if (!sync_polarity_) {
    while (!(reg16(kSyncStatus) & kSyncBit)) {
    }
  } else {
    while (reg16(kSyncStatus) & kSyncBit) {
    }
  }
  set_display_start(front_phys_);
  set_blend_level(0);
}

void Gp2xVideo::clear_back_buffer() {
  blit_reg(kBlitDstCtrl, kDstCtrl);
  blit_reg(kBlitDstAddr, back_phys_);
  blit_reg(kBlitDstStride, kRowBytes);
  blit_reg(kBlitPatCtrl, kPatCtrlSolid);
  blit_reg(kBlitForeground, 0);
  blit_reg(kBlitBackground, 0);
  blit_reg(kBlitSize, blit_size(hw::kScreenWidth, hw::kScreenHeight));
  blit_reg(kBlitOperation, kOpClear);
  start_blitter();
  noop_blit();
}

namespace {

// Addresses go to the blitter rounded down to a word, the dropped half-word in the control
// word's half bit. The half is taken from the exact address: for pictures whose stride is a
// multiple of 4 that is the low bit of x, and for odd-width pictures it still names the right
// first pixel of an odd row.
struct BlitAddress {
  uint32_t word;
  uint32_t half_bit;
};
BlitAddress split_address(uint32_t address) {
  return {address & ~3u, (address & 2) ? kHalfBit : 0};
}

}  // namespace

void Gp2xVideo::copy_to_back(uint32_t source_phys, int32_t sx, int32_t sy, int32_t stride,
                             int32_t x, int32_t y, int32_t w, int32_t h, uint32_t operation) {
  if (w <= 0 || h <= 0) return;
  const BlitAddress dst = split_address(back_phys_ + uint32_t(y) * kRowBytes + uint32_t(x) * 2);
  const BlitAddress src =
      split_address(source_phys + uint32_t(sy) * uint32_t(stride) + uint32_t(sx) * 2);
  blit_reg(kBlitDstCtrl, kDstCtrl | dst.half_bit);
  blit_reg(kBlitDstAddr, dst.word);
  blit_reg(kBlitDstStride, kRowBytes);
  blit_reg(kBlitSrcCtrl, kSrcCtrl | src.half_bit);
  blit_reg(kBlitSrcAddr, src.word);
  blit_reg(kBlitSrcStride, uint32_t(stride));
  blit_reg(kBlitPatCtrl, 0);
  blit_reg(kBlitSize, blit_size(uint32_t(w), uint32_t(h)));
  blit_reg(kBlitOperation, operation);
  start_blitter();
  noop_blit();
}

void Gp2xVideo::blit_copy(uint32_t source_phys, int32_t sx, int32_t sy, int32_t stride, int32_t x,
                          int32_t y, int32_t w, int32_t h) {
  copy_to_back(source_phys, sx, sy, stride, x, y, w, h, kOpCopy);
}

// The key sits in the operation word's high half; the keyed bit makes matching pixels skip.
void Gp2xVideo::blit_copy_keyed(uint32_t source_phys, int32_t sx, int32_t sy, int32_t stride,
                                int32_t x, int32_t y, int32_t w, int32_t h, uint16_t key) {
  copy_to_back(source_phys, sx, sy, stride, x, y, w, h, uint32_t(key) << 16 | kOpCopyKeyed);
}

void Gp2xVideo::blit_fill(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t colour) {
  if (w <= 0 || h <= 0) return;
  const BlitAddress dst = split_address(back_phys_ + uint32_t(y) * kRowBytes + uint32_t(x) * 2);
  blit_reg(kBlitDstCtrl, kDstCtrl | dst.half_bit);
  blit_reg(kBlitDstAddr, dst.word);
  blit_reg(kBlitDstStride, kRowBytes);
  blit_reg(kBlitSrcCtrl, 0);
  blit_reg(kBlitPatCtrl, kPatCtrlSolid);
  blit_reg(kBlitForeground, colour);
  blit_reg(kBlitBackground, colour);
  blit_reg(kBlitSize, blit_size(uint32_t(w), uint32_t(h)));
  blit_reg(kBlitOperation, kOpFill);
  start_blitter();
  noop_blit();
}

void Gp2xVideo::noop_blit() {
  blit_reg(kBlitDstCtrl, kDstCtrlNoop);
  blit_reg(kBlitDstAddr, front_phys_);
  blit_reg(kBlitSrcCtrl, kSrcCtrlNoop);
  blit_reg(kBlitSrcAddr, front_phys_);
  blit_reg(kBlitPatCtrl, 0);
  blit_reg(kBlitSize, kSizeNoop);
  blit_reg(kBlitOperation, kOpNoop);
  start_blitter();
}

void Gp2xVideo::clean_data_cache() {
  hw::board().clean_data_cache();
}

// Runs at process exit, not on the END path (that one replaces the process). Nothing to undo
// when the output was never opened (tools, tests that do not draw).
Gp2xVideo::~Gp2xVideo() {
  if (spare_descriptor != 0) {
    hw::board().close_device(spare_descriptor);
    spare_descriptor = 0;
  }
  if (!opened_) return;
  release_back_buffer();
  std::printf("Cleaning up...\n");
  reg16(kPower, saved_0904_);
  reg16(kPower2, saved_090a_);
  wait_blitter();
  reg16(kClock, kClockRestored);
  release_upper_memory();
  std::fflush(stdout);
}
