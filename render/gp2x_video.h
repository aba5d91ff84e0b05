// The GP2X video output: the two 320 x 240 RGB565 framebuffers, the display start address that
// flips between them at a vertical sync, the 2D blitter, the viewport's clip rectangle and the
// pixel function through which every software drawing loop stores a pixel.
//
// All register access goes through hw::board(), so the same code drives the console and the
// emulated board. Blitter operations take rectangles the caller has already clipped, in screen
// coordinates of the back buffer.
#pragma once

#include <cstdint>

#include "render/memory/upper_memory.h"

namespace gl {
struct Context;
}

// How software drawing stores a pixel: d = f(d, s).
using PixelFunction = void (*)(uint16_t* destination, uint16_t source);

// The three pixel functions. Translucent and additive read the video output's blend level:
// translucent weighs the source by -level / 256, additive adds level / 256 of it, each RGB565
// field on its own (additive saturates the field).
void pixel_plain(uint16_t* destination, uint16_t source);
void pixel_translucent(uint16_t* destination, uint16_t source);
void pixel_additive(uint16_t* destination, uint16_t source);

// Colour value R + G * 256 + B * 65536 to RGB565 (top bits of each channel), and back (shifted,
// low bits left 0).
inline uint16_t rgb565_from_colour(uint32_t c) {
  return uint16_t(((c >> 5) & 0x07E0) + ((c & 0xFFFFFF) >> 19) + ((c & 0xF8) << 8));
}
inline uint32_t colour_from_rgb565(uint16_t p) {
  return uint32_t(p >> 11) << 3 | (uint32_t((p >> 5) & 63) << 2) << 8 |
         (uint32_t(p & 31) << 3) << 16;
}

class Gp2xVideo {
 public:
  Gp2xVideo() = default;
  // The process-exit clean-up: restores the display registers and the clock (only if the output
  // was opened).
  ~Gp2xVideo();
  Gp2xVideo(const Gp2xVideo&) = delete;
  Gp2xVideo& operator=(const Gp2xVideo&) = delete;

  // Maps the hardware, points the display at framebuffer A, clears framebuffer B and creates the
  // GL context on it. The renderer set-up calls it with 0, 320, 240, 0.
  void video_open(int32_t mode_word, int32_t width, int32_t height, int32_t rotated);
  // Shows the back buffer at the next vertical sync and takes the other one as the back buffer;
  // blending is off afterwards.
  void flip_buffers();
  void clear_back_buffer();
  void blit_copy(uint32_t source_phys, int32_t source_x, int32_t source_y, int32_t source_stride,
                 int32_t x, int32_t y, int32_t width, int32_t height);
  // As blit_copy; source pixels equal to `key` leave the destination as it is.
  void blit_copy_keyed(uint32_t source_phys, int32_t source_x, int32_t source_y,
                       int32_t source_stride, int32_t x, int32_t y, int32_t width, int32_t height,
                       uint16_t key);
  void blit_fill(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t colour);
  // Copies 8 pixels of the displayed frame's first line onto themselves: follows every blit.
  void noop_blit();
  // Before the processor reads pixels the blitter wrote.
  void clean_data_cache();

  // Clamps to -255..255, stores, and selects the pixel function (0 plain, negative translucent,
  // positive additive).
  void set_blend_level(int32_t level);

  uint32_t back_physical() const { return back_phys_; }
  uint32_t front_physical() const { return front_phys_; }
  gl::Context* gl_context() const { return gl_context_; }
  bool is_open() const { return opened_; }

  // Fields, in the order the hardware layer has always kept them.
  int32_t mode_word = 0;
  bool rotated = true;
  int32_t blend_level = 0;
  uint16_t* front_virtual = nullptr;
  int32_t spare_descriptor = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t clip_x = 0;
  int32_t clip_y = 0;
  int32_t clip_width = 0;
  int32_t clip_height = 0;
  int32_t pixel_count = 0;
  uint16_t* back_virtual = nullptr;  // the BackBuffer
  PixelFunction pixel_function = pixel_plain;

 private:
  void wait_blitter();
  void start_blitter();
  // The register program shared by the plain and the keyed copy; only the operation differs.
  void copy_to_back(uint32_t source_phys, int32_t sx, int32_t sy, int32_t stride, int32_t x,
                    int32_t y, int32_t w, int32_t h, uint32_t operation);
  void set_display_start(uint32_t phys);
  void release_back_buffer();

  bool opened_ = false;
  uint32_t back_phys_ = 0x03381000;
  uint32_t front_phys_ = 0x03101000;
  bool sync_polarity_ = false;
  uint16_t saved_0904_ = 0;
  uint16_t saved_090a_ = 0;
  void* register_window_ = nullptr;
  void* blitter_window_ = nullptr;
  uint16_t* back_mapping_ = nullptr;  // framebuffer B's mapping, made once per process
  gl::Context* gl_context_ = nullptr;
};

// The one video output, constructed before main and cleaned up at process exit.
Gp2xVideo& gp2x_video();
